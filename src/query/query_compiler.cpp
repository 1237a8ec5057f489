/*
 * Turns a typed query such as #1=5 AND (#2=3 OR #3=1) into numeric tables: a column of operands
 * for each condition, a column of entries for each set, and a pool of constants. A set is the
 * whole query or one pair of parentheses. Compiler works in five passes, each building on the ones
 * before, and the first failure ends the run with an error code and number. compileQuery only
 * returns the result; storeCompiledQuery puts it into the shared state, clearCompiledQuery empties
 * it there, and compiledQueryIsSound checks that the stored entries stay within bounds. Text
 * positions, items, conditions and sets count from 1.
 */
#include "query/query_compiler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/query_tokens.h"
#include "foundation/table_slots.h"
#include "platform/basic_num.h"

namespace lister {
namespace {

constexpr std::string_view kOr = " OR ";
constexpr std::string_view kAnd = " AND ";
constexpr std::string_view kScan = "[SCAN]";
constexpr char kHiddenOpen = '\x01';   // "(" inside a constant while grouping is worked out
constexpr char kHiddenClose = '\x02';  // ")" likewise
constexpr int kMaxNumericLength = 16;

bool isComparison(char c) { return c == '=' || c == '<' || c == '>'; }

// 1-based character access with blanks outside the text, so scans need no end tests.
char charAt(const std::string& s, int pos) {
  return pos >= 1 && pos <= static_cast<int>(s.size()) ? s[static_cast<size_t>(pos - 1)] : ' ';
}
bool textAt(const std::string& s, int pos, std::string_view what) {
  // A text that would run past the end does not match. pos may be at most one past the end,
  // because std::string::compare throws beyond that.
  return pos >= 1 && s.compare(static_cast<size_t>(pos - 1), what.size(), what) == 0;
}
// Ends outside the text are pulled in and a reversed range is empty: in ABCDE, 2 to 4 is BCD, 4 to
// 9 is DE and 5 to 4 is nothing.
std::string slice(const std::string& s, int first, int last) {  // 1-based, inclusive
  if (first < 1) first = 1;
  if (last > static_cast<int>(s.size())) last = static_cast<int>(s.size());
  if (last < first) return "";
  return s.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}
int countOf(const std::string& s, std::string_view what) {
  int n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size())) ++n;
  return n;
}

struct Operand {
  int type = 0;    // querycode::kOperandText, kOperandNumber or kOperandLiteral
  int value = 0;   // item number or pool position
  int length = 0;  // item length or constant length
  std::string constant;
};

// One object compiles one query, because query_, pool_ and the literals grow and are not reset.
// The text is held as a view and the state by reference, so both must outlive run.
class Compiler {
 public:
  Compiler(std::string_view text, const SharedState& state) : text_(text), state_(state) {
    // A negative capacity counts as 0. With no sets, a query that is not empty is refused, because
    // the whole query is itself set 1.
    sets_ = std::max(state.capacity.setCapacity, 0);
    conditionCapacity_ = std::max(state.capacity.maxQueryConditions, 0);
    auto& c = result_.compiled;
    c.queryCondition = Table2<std::int32_t>(SharedState::kConditionValues, conditionCapacity_);
    c.scanFlag = Table1<std::int32_t>(conditionCapacity_);
    c.setProgram = Table2<std::int32_t>(SharedState::kSetEntries, sets_);
    c.setState = Table2<std::int32_t>(SharedState::kSetValues, sets_);
  }

  QueryResult run() {
    if (!normalize()) return rejected();
    if (query_.empty()) {
      result_.outcome = QueryOutcome::Empty;
      return result_;
    }
    // The order is fixed: count sizes the lists of groupAndPair, whose extents and positions the
    // last two passes read.
    if (!count() || !groupAndPair() || !buildSetProgram() || !readConditions()) return rejected();
    result_.outcome = QueryOutcome::Compiled;
    result_.compiled.conditionCount = conditions_;
    result_.compiled.setCount = setCount_;
    return result_;
  }

 private:
  bool fail(QueryError e, double number = 0) {
    result_.error = e;
    result_.errorNumber = number;
    return false;
  }
  // A fresh result is built so that conditions compiled before the error do not get out; the
  // tables keep the dimensions of a compiled query.
  QueryResult rejected() {
    QueryResult r;
    r.outcome = QueryOutcome::Rejected;
    r.error = result_.error;
    r.errorNumber = result_.errorNumber;
    r.compiled = CompiledQuery{};
    auto& c = r.compiled;
    c.queryCondition = Table2<std::int32_t>(SharedState::kConditionValues, conditionCapacity_);
    c.scanFlag = Table1<std::int32_t>(conditionCapacity_);
    c.setProgram = Table2<std::int32_t>(SharedState::kSetEntries, sets_);
    c.setState = Table2<std::int32_t>(SharedState::kSetValues, sets_);
    return r;
  }

  // Pass 1: blanks outside constants go, except around the connectors; constants are kept
  // whole with their quotes.
  bool normalize() {
    // The added blank lets a connector at the very end be recognised. #1=5 AND then counts as two
    // conditions with one comparison and is refused, instead of being read as the constant 5AND.
    std::string in(text_);
    in += ' ';
    // This comes before the search for constants, so an underscore inside quotes becomes a blank
    // too.
    for (char& ch : in)
      if (ch == '_' || ch == '\xFF') ch = ' ';
    const int n = static_cast<int>(in.size());
    int pending = 0;  // start of the pending token, 0 = none
    auto flush = [&](int upTo) {
      if (pending > 0) query_ += slice(in, pending, upTo - 1);
      pending = 0;
    };
    for (int i = 1; i <= n;) {
      // Connectors are tested before blanks because they begin with one. They need a blank on both
      // sides, so the AND in (#1=5)AND(#2=3) is not taken as a connector.
      if (textAt(in, i, kOr) || textAt(in, i, kAnd)) {
        const std::string_view conn = textAt(in, i, kOr) ? kOr : kAnd;
        flush(i);
        query_ += conn;
        i += static_cast<int>(conn.size());
      } else if (in[static_cast<size_t>(i - 1)] == '\'') {
        flush(i);
        // i counts from 1, so index i is the character after the opening quote. A missing closing
        // quote is an error, and so is an empty constant, where the closing quote stands at i + 1.
        const size_t close = in.find('\'', static_cast<size_t>(i));
        if (close == std::string::npos || static_cast<int>(close) + 1 == i + 1)
          return fail(QueryError::Quotes);
        const int closePos = static_cast<int>(close) + 1;
        query_ += slice(in, i, closePos);
        i = closePos + 1;
      } else if (in[static_cast<size_t>(i - 1)] == ' ') {
        flush(i);
        ++i;
      } else {
        if (pending == 0) pending = i;
        ++i;
      }
    }
    flush(n + 1);
    if (query_.empty()) return true;
    std::replace(query_.begin(), query_.end(), '"', '`');
    // Parentheses inside a constant are not grouping: the first of each kind is hidden (only
    // the first, as stored queries have always been read).
    for (size_t open = query_.find('\''); open != std::string::npos;) {
      // One character replaces one, so no position shifts; readConditions puts the parentheses
      // back once the constants are in the pool.
      const size_t close = query_.find('\'', open + 1);
      const size_t end = close == std::string::npos ? query_.size() : close;
      const size_t lp = query_.find('(', open + 1);
      if (lp != std::string::npos && lp < end) query_[lp] = kHiddenOpen;
      const size_t rp = query_.find(')', open + 1);
      if (rp != std::string::npos && rp < end) query_[rp] = kHiddenClose;
      if (close == std::string::npos) break;
      open = query_.find('\'', close + 1);
    }
    return true;
  }

  // Pass 2: counts of sets and conditions against the capacities.
  bool count() {
    // Set 1 is the whole query and each opening parenthesis adds one: (#1=5 OR #2=3) AND #3=1 has
    // 2 sets and, with its two connectors, 3 conditions.
    setCount_ = 1 + static_cast<int>(std::count(query_.begin(), query_.end(), '('));
    const int closing = 1 + static_cast<int>(std::count(query_.begin(), query_.end(), ')'));
    if (setCount_ != closing || setCount_ > sets_) return fail(QueryError::Parentheses);
    conditions_ = 1 + countOf(query_, kAnd) + countOf(query_, kOr);
    // Each pair of parentheses must hold at least one condition of its own or enclose a
    // constant's text; a query is not refused for having more sets than conditions when the
    // whole-query set is not counted.
    if (setCount_ - 1 > conditions_ || conditions_ > conditionCapacity_)
      return fail(QueryError::Connectors);
    return true;
  }

  // Pass 3: the extent of every set, the comparison of every condition and the connectors.
  bool groupAndPair() {
    const int len = static_cast<int>(query_.size());
    setOpen_.assign(static_cast<size_t>(setCount_ + 1), 0);
    setClose_.assign(static_cast<size_t>(setCount_ + 1), 0);
    setOpen_[1] = 0;
    // Set 1 reaches one position beyond the text at each end, so it contains every position and a
    // search for an enclosing set finds it at the latest.
    setClose_[1] = len + 1;
    std::vector<int> open;
    int next = 1;
    for (int i = 1; i <= len; ++i) {
      const char ch = charAt(query_, i);
      if (ch == '(') {
        // Sets are numbered as they open, so an inner set has a higher number than the one around
        // it. enclosing and buildSetProgram depend on this: searching downwards meets the
        // innermost set first.
        ++next;
        setOpen_[static_cast<size_t>(next)] = i;
        open.push_back(next);
      } else if (ch == ')') {
        if (open.empty()) return fail(QueryError::Grouping);
        setClose_[static_cast<size_t>(open.back())] = i;
        open.pop_back();
      }
    }
    // An empty pair is refused: () gives 1 + 1 < 2, which is false.
    for (int s = 2; s <= setCount_; ++s)
      if (!(setOpen_[static_cast<size_t>(s)] + 1 < setClose_[static_cast<size_t>(s)]))
        return fail(QueryError::Grouping);

    operatorPos_.assign(static_cast<size_t>(conditions_ + 1), 0);
    int found = 0;
    for (int i = 1; i <= len;) {
      if (!isComparison(charAt(query_, i))) {
        ++i;
        continue;
      }
      if (++found > conditions_) return fail(QueryError::Construction);
      operatorPos_[static_cast<size_t>(found)] = i;
      // Steps over a possible second comparison character and the one after it, so #1>=5 counts
      // once: found at 3, the scan resumes at 6.
      i += 3;
    }
    if (found != conditions_) return fail(QueryError::Construction);

    connectorCode_.assign(static_cast<size_t>(conditions_ + 1), 0);
    connectorPos_.assign(static_cast<size_t>(conditions_ + 1), 0);
    connectorLen_.assign(static_cast<size_t>(conditions_ + 1), 0);
    int connectors = 0;
    for (int i = 1; i <= len;) {
      const bool isAnd = textAt(query_, i, kAnd);
      if (!isAnd && !textAt(query_, i, kOr)) {
        ++i;
        continue;
      }
      if (++connectors > conditions_ - 1) return fail(QueryError::Construction);
      // A connector is filed under the condition that follows it. Index 1 therefore keeps code 0,
      // which buildSetProgram relies on for a query that opens with a parenthesis.
      const auto c = static_cast<size_t>(connectors + 1);
      connectorCode_[c] = isAnd ? querycode::kTokenAnd : querycode::kTokenOr;
      connectorPos_[c] = i;
      connectorLen_[c] = static_cast<int>(isAnd ? kAnd.size() : kOr.size());
      i += connectorLen_[c];
    }
    if (connectors != conditions_ - 1) return fail(QueryError::Construction);
    return true;
  }

  bool contains(int s, int pos) const {
    return setOpen_[static_cast<size_t>(s)] <= pos && pos <= setClose_[static_cast<size_t>(s)];
  }
  // The innermost set numbered below `below` that contains pos, 0 when none.
  int enclosing(int below, int pos) const {
    for (int t = below - 1; t >= 1; --t)
      if (contains(t, pos)) return t;
    return 0;
  }
  bool append(int s, int entry) {
    auto& count = entryCount_[static_cast<size_t>(s)];
    if (count >= SharedState::kSetEntries) return fail(QueryError::Connectors);
    result_.compiled.setProgram.at(++count, s) = entry;
    return true;
  }

  // Pass 4: the entries of every set, in the order of the text.
  bool buildSetProgram() {
    // Operands and connectors alternate in a set, with n for condition n and -n for set n. In #1=5
    // AND (#2=3 OR #3=1), set 1 becomes 1, AND, -2 and set 2 becomes 2, OR, 3.
    entryCount_.assign(static_cast<size_t>(setCount_ + 1), 0);
    int previous = 1;
    for (int c = 1; c <= conditions_; ++c) {
      const int op = operatorPos_[static_cast<size_t>(c)];
      int candidate = 1;
      // Takes the last set opened before the comparison; the loop after it steps back over sets
      // that have already closed.
      for (int s = setCount_; s >= 1; --s)
        if (setOpen_[static_cast<size_t>(s)] < op) {
          candidate = s;
          break;
        }
      int s = candidate;
      while (s >= 1 && !contains(s, op)) --s;
      if (s < 1) return fail(QueryError::Internal);

      // No set was entered since the previous condition, so this one lies in the same set or
      // further out. Only the first entry of set 1 goes without a connector.
      if (s <= previous) {
        if ((s > 1 || entryCount_[1] > 0) && !append(s, connectorCode_[static_cast<size_t>(c)]))
          return false;
        if (!append(s, c)) return false;
        previous = s;
        continue;
      }
      // The condition lies in a set entered since the previous condition: every set opened on
      // the way in is entered into its parent, the outermost new one with the connector.
      const int target = s;
      int t = 0;
      for (;;) {
        t = enclosing(s, op);
        if (t == 0) return fail(QueryError::Internal);
        // A parent numbered above previous is new as well and takes its child as first entry,
        // without a connector. In ((#1=5 OR #2=3) AND #3=1) the first condition puts -3 into set
        // 2, then moves out to set 1.
        if (!(previous < t)) break;
        if (!append(t, -s)) return false;
        s = t;
      }
      // Set t was there before and needs the connector to join its new entry; target is new and
      // starts with the condition itself.
      if (!append(t, connectorCode_[static_cast<size_t>(c)]) || !append(t, -s) ||
          !append(target, c))
        return false;
      previous = target;
    }
    // A query that begins with a parenthesis left set 1's first connector slot empty.
    auto& program = result_.compiled.setProgram;
    // The first condition's connector code is 0, so set 1 holds 0, -2 here. Moving the entries up
    // one slot leaves -2, and the set starts with an operand as the others do.
    if (entryCount_[1] > 0 && program.at(1, 1) == 0) {
      for (int k = 1; k < entryCount_[1]; ++k) program.at(k, 1) = program.at(k + 1, 1);
      program.at(entryCount_[1], 1) = 0;
      --entryCount_[1];
    }
    return true;
  }

  bool readItem(const std::string& textAfterHash, Operand& out) {
    const double v = basicVal(textAfterHash);
    const int fieldCount = state_.fields.fieldCount;
    // A value beyond 32767 in size becomes 0, which the range test refuses; the error still
    // carries the number as read.
    const int n = std::fabs(v) <= 32767 ? cintRound(v) : 0;
    const auto& f = state_.fields;
    if (n < 1 || n > fieldCount || n > f.fieldAttr.rows() ||
        f.fieldAttr.at(n, attr::kLength) <= 0 || state_.hiddenAndExcluded(n))
      return fail(QueryError::InvalidField, v);
    const std::string& format = f.fieldFormat.at(n);
    // An item is numeric when its format is a single character or has a second character listed in
    // wholeFieldFormatChars. An empty format makes it text.
    const bool numeric = format.size() == 1 ||
                         (format.size() >= 2 &&
                          state_.screen.wholeFieldFormatChars.find(format[1]) != std::string::npos);
    out.type = numeric ? querycode::kOperandNumber : querycode::kOperandText;
    out.value = n;
    out.length = f.fieldAttr.at(n, attr::kLength);
    return true;
  }

  bool readOperand(const std::string& text, Operand& out) {
    if (text.size() >= 2 && text[0] == '\'') {
      const size_t close = text.find('\'', 1);
      out.constant = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    } else if (!text.empty() && text[0] == '#') {
      return readItem(text.substr(1), out);
    } else {
      out.constant = text;
    }
    out.type = querycode::kOperandLiteral;
    // Constants lie end to end in the pool and are found by start and length: after ABC at 1, XY
    // starts at 4. The start must be taken before pool_ moves on.
    out.value = pool_;
    out.length = static_cast<int>(out.constant.size());
    result_.compiled.queryLiterals += out.constant;
    pool_ += out.length;
    return true;
  }

  static bool isNumberText(const std::string& s) {
    // Only the characters are checked, not their order: -12.5 passes and 1E5 does not.
    return std::all_of(s.begin(), s.end(), [](char ch) {
      return (ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == '+' || ch == ' ';
    });
  }

  // Pass 5: the operands and comparison of every condition.
  bool readConditions() {
    auto& compiled = result_.compiled;
    const int len = static_cast<int>(query_.size());
    for (int c = 1; c <= conditions_; ++c) {
      const auto cs = static_cast<size_t>(c);
      int pos = c == 1 ? 1 : connectorPos_[cs] + connectorLen_[cs];
      const int end = c == conditions_ ? len : connectorPos_[cs + 1] - 1;
      const int op = operatorPos_[cs];
      // The totals can agree while the comparisons are spread unevenly: #1=55=3 AND #2 has two for
      // two conditions, but the second lies before the second condition begins.
      if (op < pos || op > end) return fail(QueryError::Construction);
      // Opening parentheses and [SCAN] may come in any order before the left operand; the
      // parentheses were already dealt with in groupAndPair.
      for (;;) {
        if (charAt(query_, pos) == '(') {
          ++pos;
        } else if (pos < op && textAt(query_, pos, kScan)) {
          compiled.scanFlag.at(c) = 1;
          pos += static_cast<int>(kScan.size());
        } else {
          break;
        }
      }
      if (pos > op) return fail(QueryError::Construction);
      const std::string leftText = slice(query_, pos, op - 1);
      if (leftText.empty()) return fail(QueryError::TypeOrLength, c);
      Operand left;
      if (!readOperand(leftText, left)) return false;

      int comparison = 0;
      pos = op;
      // The code is the sum of one or two characters, so <= and =< mean the same, and a repeated
      // character as in == counts once.
      for (int k = 0; k < 2 && pos <= end && isComparison(charAt(query_, pos)); ++k, ++pos) {
        const char ch = charAt(query_, pos);
        const int own = ch == '='   ? querycode::kEqual
                        : ch == '<' ? querycode::kLess
                                    : querycode::kGreater;
        if (comparison != own) comparison += own;
      }

      std::string rightText = slice(query_, pos, end);
      // An unquoted operand loses its closing parentheses here, so 3) becomes 3. A quoted one is
      // left to readOperand, which stops at the closing quote.
      if (rightText.empty() || rightText[0] != '\'') {
        const size_t rp = rightText.find(')');
        if (rp != std::string::npos) rightText.resize(rp);
      }
      if (rightText.empty()) return fail(QueryError::TypeOrLength, c);
      Operand right;
      if (!readOperand(rightText, right)) return false;

      const bool leftNumeric = left.type == querycode::kOperandNumber;
      const bool rightNumeric = right.type == querycode::kOperandNumber;
      bool ok = true;
      // The partner of a numeric item may have at most 16 characters and, if it is a constant,
      // must be made of number characters. Without a numeric item, two constants are refused.
      if (leftNumeric)
        ok = right.length <= kMaxNumericLength &&
             (right.type != querycode::kOperandLiteral || isNumberText(right.constant));
      else if (rightNumeric)
        ok = left.length <= kMaxNumericLength &&
             (left.type != querycode::kOperandLiteral || isNumberText(left.constant));
      else
        ok = !(left.type == querycode::kOperandLiteral && right.type == querycode::kOperandLiteral);
      if (!ok) return fail(QueryError::TypeOrLength, c);

      auto& q = compiled.queryCondition;
      q.at(conditionslot::kLeftKind, c) = left.type;
      q.at(conditionslot::kLeftIndex, c) = left.value;
      q.at(conditionslot::kLeftLength, c) = left.length;
      q.at(conditionslot::kComparison, c) = comparison;
      q.at(conditionslot::kRightKind, c) = right.type;
      q.at(conditionslot::kRightIndex, c) = right.value;
      q.at(conditionslot::kRightLength, c) = right.length;
    }
    // The lengths do not change, so the pool positions stored above stay right.
    for (char& ch : compiled.queryLiterals) {
      if (ch == kHiddenOpen) ch = '(';
      if (ch == kHiddenClose) ch = ')';
    }
    for (int s = 1; s <= setCount_; ++s)
      compiled.setState.at(setslot::kTokenCount, s) = entryCount_[static_cast<size_t>(s)];
    return true;
  }

  std::string_view text_;
  const SharedState& state_;
  QueryResult result_;
  int sets_ = 0;
  int conditionCapacity_ = 0;
  std::string query_;  // the normalised line
  int setCount_ = 0;
  int conditions_ = 0;
  // Next free position in queryLiterals, counted from 1.
  int pool_ = 1;
  std::vector<int> setOpen_, setClose_, operatorPos_, connectorCode_, connectorPos_, connectorLen_,
      entryCount_;
};

}  // namespace

QueryResult compileQuery(std::string_view queryText, const SharedState& state) {
  return Compiler(queryText, state).run();
}

// errorNumber is the item number as typed in message 48 and the number of the condition in 49. The
// limits in 43 and 44 come from state, so pass the one the query was compiled with.
std::string queryErrorText(const QueryResult& result, const SharedState& state) {
  switch (result.error) {
    case QueryError::None:
      return "";
    case QueryError::Quotes:
      return "42-QUERY CONSTRUCTION (QUOTES) ERROR";
    case QueryError::Parentheses:
      return "43-PARENTHESIS INEQUALITY, OR MORE THAN " + basicPrint(state.capacity.setCapacity) +
             " SETS";
    case QueryError::Connectors:
      return "44-AND/OR DEFINITION ERROR, OR MORE THAN " +
             basicPrint(state.capacity.maxQueryConditions) + " CONDITIONS";
    case QueryError::Grouping:
      return "45-INCORRECT GROUPING ";
    case QueryError::Construction:
      return "46-QUERY CONSTRUCTION ERROR";
    case QueryError::Internal:
      return "47-PROGRAM TERMINATED";
    case QueryError::InvalidField:
      return "48- #" + basicPrint(result.errorNumber) + " IS AN INVALID FIELD NUMBER ";
    case QueryError::TypeOrLength:
      return "49-ERROR- TYPE/LENGTH/MORE THAN 16 DIGITS IN CONDITION " +
             basicPrint(result.errorNumber);
  }
  return "";
}

// The tables keep their dimensions and queryText is left alone. Operand kinds and token counts of
// 0 are what compiledQueryIsSound passes over as unused.
void clearCompiledQuery(SharedState& state) {
  auto& q = state.query;
  q.queryCondition.fill(0);
  q.scanFlag.fill(0);
  q.setProgram.fill(0);
  q.setState.fill(0);
  q.queryLiterals.clear();
}

// The five parts must be stored together, because set entries point at conditions and conditions
// at positions in the literals.
void storeCompiledQuery(SharedState& state, const CompiledQuery& compiled) {
  auto& q = state.query;
  q.queryLiterals = compiled.queryLiterals;
  q.queryCondition = compiled.queryCondition;
  q.scanFlag = compiled.scanFlag;
  q.setProgram = compiled.setProgram;
  q.setState = compiled.setState;
}

bool compiledQueryIsSound(const SharedState& state) {
  const auto& q = state.query;
  const int sets = q.setProgram.cols();
  if (q.setState.cols() != sets || q.setState.rows() < 2 ||
      q.setProgram.rows() < SharedState::kSetEntries ||
      q.queryCondition.rows() < conditionslot::kRightLength ||
      q.scanFlag.size() != q.queryCondition.cols())
    return false;
  const int literals = static_cast<int>(q.queryLiterals.size());
  // An item number must exist, and a constant must end within the pool: start 4 with length 2
  // needs at least 5 characters.
  auto operandOk = [&](int type, int value, int length) {
    if (type == querycode::kOperandText || type == querycode::kOperandNumber)
      return value >= 1 && value <= state.fields.fieldCount &&
             value <= state.fields.fieldAttr.rows() && length >= 1 && length <= 32767;
    if (type == querycode::kOperandLiteral)
      return value >= 1 && length >= 1 && value + length - 1 <= literals;
    return false;
  };
  for (int c = 1; c <= q.queryCondition.cols(); ++c) {
    if (q.queryCondition.at(conditionslot::kLeftKind, c) == 0 &&
        q.queryCondition.at(conditionslot::kRightKind, c) == 0)
      continue;
    if (!operandOk(q.queryCondition.at(conditionslot::kLeftKind, c),
                   q.queryCondition.at(conditionslot::kLeftIndex, c),
                   q.queryCondition.at(conditionslot::kLeftLength, c)) ||
        !operandOk(q.queryCondition.at(conditionslot::kRightKind, c),
                   q.queryCondition.at(conditionslot::kRightIndex, c),
                   q.queryCondition.at(conditionslot::kRightLength, c)) ||
        q.queryCondition.at(conditionslot::kComparison, c) < querycode::kEqual ||
        q.queryCondition.at(conditionslot::kComparison, c) > querycode::kNotEqual ||
        q.scanFlag.at(c) < 0 || q.scanFlag.at(c) > 1)
      return false;
  }
  for (int s = 1; s <= sets; ++s) {
    const int count = q.setState.at(setslot::kTokenCount, s);
    if (count < 0 || count > SharedState::kSetEntries) return false;
    // n operands need n - 1 connectors, so a used set has an odd count: 1, AND, -2 has 3.
    if (count > 0 && count % 2 == 0) return false;
    for (int k = 1; k <= count; ++k) {
      // Even places hold a connector, odd ones a condition or a negated set. A set may point only
      // to higher-numbered sets, so following the references cannot run in a circle; an entry of 0
      // in an odd place is refused too.
      const int entry = q.setProgram.at(k, s);
      if (k % 2 == 0) {
        if (entry != querycode::kTokenAnd && entry != querycode::kTokenOr) return false;
      } else if (entry > 0) {
        if (entry > q.queryCondition.cols() ||
            q.queryCondition.at(conditionslot::kLeftKind, entry) == 0)
          return false;
      } else if (!(-entry > s && -entry <= sets)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace lister
