#include "evaluate/query_evaluation.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/table_slots.h"
#include "platform/basic_num.h"

namespace lister {

namespace {

bool isDateSeparator(char c) { return c == '/' || c == '-'; }

// Characters from..from+count-1 (1-based) of text, as far as the text reaches.
std::string_view mid(std::string_view text, int from, int count) {
  if (from < 1 || count <= 0 || static_cast<size_t>(from) > text.size()) return {};
  return text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count));
}

}  // namespace

QueryEvaluator::QueryEvaluator(SharedState& state, EvaluationReporter& reporter, const Date& today)
    : state_(state), reporter_(reporter) {
  for (size_t c = 0; c < keyMap_.size(); ++c) keyMap_[c] = static_cast<unsigned char>(c);
  const std::string& from = state_.screen.keyMapFrom;
  const std::string& to = state_.screen.keyMapTo;
  // The first occurrence in keyMapFrom decides, so fill from the back.
  for (size_t i = std::min(from.size(), to.size()); i-- > 0;)
    keyMap_[static_cast<unsigned char>(from[i])] = static_cast<unsigned char>(to[i]);
  for (size_t c = 0; c < keyMap_.size(); ++c)
    if (keyMap_[c] != c) keyMapChanges_ = true;
  todayYmd4_ = fmt::format("{:04}{:02}{:02}", today.year % 10000, today.month, today.day);
  todayYmd2_ = todayYmd4_.substr(2);
}

void QueryEvaluator::translate(std::string& text) const {
  if (!keyMapChanges_) return;
  for (char& ch : text) ch = static_cast<char>(keyMap_[static_cast<unsigned char>(ch)]);
}

// The conditions are decoded when the tables they come from differ from those they were
// decoded from: the condition cells, the scan flags and the literal pool.
inline bool QueryEvaluator::conditionsCurrent() const {
  const SharedState::Query& q = state_.query;
  return q.queryCondition.rows() == decodedFrom_.rows &&
         q.queryCondition.raw() == decodedFrom_.cells &&
         q.scanFlag.raw() == decodedFrom_.scanFlags && q.queryLiterals == decodedFrom_.literals;
}

void QueryEvaluator::decodeConditions() {
  const SharedState::Query& q = state_.query;
  decodedFrom_ = {q.queryCondition.rows(), q.queryCondition.raw(), q.scanFlag.raw(),
                  q.queryLiterals};
  // Without all seven cells no condition can be tested.
  const bool complete = q.queryCondition.rows() >= SharedState::kConditionValues;
  conditions_.clear();
  for (int c = 1; complete && c <= q.queryCondition.cols(); ++c)
    conditions_.push_back(decodeCondition(c));
}

QueryEvaluator::Condition QueryEvaluator::decodeCondition(int c) const {
  const SharedState::Query& q = state_.query;
  const auto cell = [&q, c](int slot) { return q.queryCondition.at(slot, c); };
  const int leftKind = cell(conditionslot::kLeftKind);
  const int rightKind = cell(conditionslot::kRightKind);
  const bool rightField =
      rightKind == querycode::kOperandText || rightKind == querycode::kOperandNumber;
  // The kind pair decides the comparison and which operands are translated.
  Condition::Test test = Condition::Test::kNever;
  bool leftTranslated = false, rightTranslated = false;
  if (leftKind == querycode::kOperandText &&
      (rightField || rightKind == querycode::kOperandLiteral)) {
    test = Condition::Test::kText;
    leftTranslated = true;
    rightTranslated = rightField;
  } else if (leftKind == querycode::kOperandNumber &&
             (rightField || rightKind == querycode::kOperandLiteral)) {
    test = Condition::Test::kNumber;
  } else if (leftKind == querycode::kOperandLiteral && rightKind == querycode::kOperandText) {
    test = Condition::Test::kText;
    leftTranslated = rightTranslated = true;
  } else if (leftKind == querycode::kOperandLiteral && rightKind == querycode::kOperandNumber) {
    test = Condition::Test::kNumber;
    leftTranslated = rightTranslated = true;
  }
  Condition condition;
  const int op = cell(conditionslot::kComparison);
  if (op < querycode::kEqual || op > querycode::kNotEqual) return condition;  // never true
  condition.test = test;
  condition.op = op;
  condition.scan = c <= q.scanFlag.size() && q.scanFlag.at(c) == 1;
  condition.left = decodeOperand(leftKind, cell(conditionslot::kLeftIndex),
                                 cell(conditionslot::kLeftLength), leftTranslated);
  condition.right = decodeOperand(rightKind, cell(conditionslot::kRightIndex),
                                  cell(conditionslot::kRightLength), rightTranslated);
  for (Operand* o : {&condition.left, &condition.right}) {
    if (!o->literal) continue;
    if (test == Condition::Test::kNumber)
      o->value = basicVal(o->text);
    else
      o->wildcard = o->text.find('*') != std::string::npos;
  }
  return condition;
}

QueryEvaluator::Operand QueryEvaluator::decodeOperand(int kind, int index, int length,
                                                      bool translated) const {
  Operand o;
  if (kind == querycode::kOperandLiteral) {
    o.literal = true;
    o.text = mid(state_.query.queryLiterals, index, length);
    if (translated) translate(o.text);
  } else {
    o.translated = translated && keyMapChanges_;
    o.field = index;
    o.length = static_cast<size_t>(std::max(length, 0));
  }
  return o;
}

inline std::string_view QueryEvaluator::operandText(const Operand& o, std::string& buffer) const {
  if (o.literal) return o.text;
  const Table1<std::string>& values = state_.fields.fieldValue;
  // A field outside the table holds no text, like an empty one.
  if (o.field < 1 || o.field > values.size()) return {};
  const std::string& value = values.at(o.field);
  const std::string_view text(value.data(), std::min(value.size(), o.length));
  if (!o.translated) return text;
  const auto changes = [this](char ch) {
    return keyMap_[static_cast<unsigned char>(ch)] != static_cast<unsigned char>(ch);
  };
  if (std::none_of(text.begin(), text.end(), changes)) return text;
  buffer.assign(text);
  translate(buffer);
  return buffer;
}

double QueryEvaluator::number(const Operand& o, std::string& buffer) const {
  return o.literal ? o.value : basicVal(operandText(o, buffer));
}

bool QueryEvaluator::malformed(int set) {
  evaluationError_ = 1;
  // A record judged on damaged tables never qualifies; one message per run is enough.
  queryResult_ = 0;
  if (!bugReported_) {
    bugReported_ = true;
    reporter_.showError("47-QUERY BUG " + basicPrint(set));
  }
  return false;
}

// The walk of the sets for one record: where it stands and the two tables it reads.  The tables'
// shapes are checked once before the walk: it only ever names slots 1-3 of sets 1..sets (a
// nested set is checked against sets before it is entered) and tokens of rows it has checked, so
// it reads the rows directly.
struct QueryEvaluator::SetWalk {
  SetWalk(Table2<std::int32_t>& setState, const Table2<std::int32_t>& setProgram, int setCount)
      : positions(slotRow(setState, setslot::kPosition)),
        counts(slotRow(setState, setslot::kTokenCount)),
        results(slotRow(setState, setslot::kResult)),
        tokens(setProgram.raw().data()),
        tokenStride(static_cast<size_t>(setProgram.cols())),
        tokenRows(setProgram.rows()),
        sets(setCount) {}

  // Slots 1, 2 and 3 of set s.
  std::int32_t& position(int s) const { return positions[s - 1]; }
  int tokenCount(int s) const { return counts[s - 1]; }
  std::int32_t& result(int s) const { return results[s - 1]; }
  std::int32_t& position() const { return position(set); }
  std::int32_t& result() const { return result(set); }
  int tokenCount() const { return tokenCount(set); }
  // Token p of the current set; 0 past the rows of setProgram.
  int token(int p) const {
    return p >= 1 && p <= tokenRows ? tokens[static_cast<size_t>(p - 1) * tokenStride + column] : 0;
  }
  void walkSet(int s) {
    set = s;
    column = static_cast<size_t>(s - 1);
  }

  // Row j of setState: slot j of every set.
  static std::int32_t* slotRow(Table2<std::int32_t>& setState, int j) {
    return setState.raw().data() +
           static_cast<size_t>(j - 1) * static_cast<size_t>(setState.cols());
  }
  std::int32_t* const positions;
  const std::int32_t* const counts;
  std::int32_t* const results;
  const std::int32_t* const tokens;
  const size_t tokenStride;
  const int tokenRows;
  const int sets;
  int set = 1;        // the set being walked
  size_t column = 0;  // its column of setProgram
  int count = 0;      // its tokens
  int at = 0;         // the token being worked on
};

// The steps of the walk, each the member function of the same name.
enum class QueryEvaluator::WalkStep {
  kEnterSet,
  kResumeSet,
  kTakeToken,
  kSkipTerm,
  kFinishSet,
  kDone
};

inline QueryEvaluator::WalkStep QueryEvaluator::brokenWalk(int set) {
  malformed(set);
  return WalkStep::kDone;
}

inline QueryEvaluator::WalkStep QueryEvaluator::enterSet(SetWalk& w) {
  w.position() = 1;
  w.result() = 0;
  return WalkStep::kResumeSet;
}

inline QueryEvaluator::WalkStep QueryEvaluator::resumeSet(SetWalk& w) {
  w.count = w.tokenCount();
  w.at = w.position();
  if (w.count < w.at || w.at > w.tokenRows) return brokenWalk(w.set);
  return WalkStep::kTakeToken;
}

inline QueryEvaluator::WalkStep QueryEvaluator::takeToken(SetWalk& w) {
  const int t = w.token(w.at);
  return t > 0 ? takeCondition(w, t) : enterNestedSet(w, -t);
}

// A condition: its outcome and the connector after it decide whether the walk tests the next
// condition, skips the rest of a false AND term, or knows the set's result.
inline QueryEvaluator::WalkStep QueryEvaluator::takeCondition(SetWalk& w, int condition) {
  const int r = testCondition(condition);
  if (w.at == w.count) {
    w.result() = r;
    return WalkStep::kFinishSet;
  }
  w.at += 1;
  const int connector = w.token(w.at);
  if (r == 0 && connector == querycode::kTokenAnd) return WalkStep::kSkipTerm;
  if ((r == 1 && connector == querycode::kTokenAnd) ||
      (r == 0 && connector == querycode::kTokenOr)) {
    w.at += 1;
    if (w.count < w.at) return brokenWalk(w.set);
    return WalkStep::kTakeToken;
  }
  if (r == 1 && connector == querycode::kTokenOr) {
    w.result() = 1;
    return WalkStep::kFinishSet;
  }
  return brokenWalk(w.set);
}

// A nested set: the parent keeps its place and -nested in its result slot, and the walk enters
// the nested set.  A nested set always has a higher number than its parent; anything else would
// loop for ever.
inline QueryEvaluator::WalkStep QueryEvaluator::enterNestedSet(SetWalk& w, int nested) {
  if (nested <= w.set || nested > w.sets) return brokenWalk(w.set);
  w.position() = w.at;
  w.result() = -nested;
  w.walkSet(nested);
  return WalkStep::kEnterSet;
}

// A false AND term: its remaining conditions are passed over up to the next OR, or to the end
// of the set, which is then false.
inline QueryEvaluator::WalkStep QueryEvaluator::skipTerm(SetWalk& w) {
  w.count = w.tokenCount();
  w.result() = 0;
  w.at += 2;
  if (w.count < w.at) return WalkStep::kFinishSet;
  if (w.token(w.at) != querycode::kTokenOr) return WalkStep::kSkipTerm;
  w.at += 1;
  if (w.count < w.at) return brokenWalk(w.set);
  return WalkStep::kTakeToken;
}

// The set's result is known: for the whole query it is the query's; a nested set hands it to
// its parent, found by the -set it keeps in its result slot, and the parent goes on after it.
inline QueryEvaluator::WalkStep QueryEvaluator::finishSet(SetWalk& w) {
  if (w.set == 1) {
    queryResult_ = w.result();
    return WalkStep::kDone;
  }
  int parent = w.set - 1;
  while (parent >= 1 && w.result(parent) != -w.set) --parent;
  if (parent < 1) return brokenWalk(w.set);
  w.result(parent) = w.result();
  w.walkSet(parent);
  // The nested set was the parent's last token: the parent is finished too.
  if (w.tokenCount() == w.position()) return WalkStep::kFinishSet;
  return resumeAfterNestedSet(w);
}

// The connector after a finished nested set, as after a condition.
inline QueryEvaluator::WalkStep QueryEvaluator::resumeAfterNestedSet(SetWalk& w) {
  w.position() += 1;
  w.at = w.position();
  const int r = w.result();
  const int connector = w.token(w.at);
  if (r == 1 && connector == querycode::kTokenAnd) return nextTerm(w);
  if (r == 0 && connector == querycode::kTokenAnd) return WalkStep::kSkipTerm;
  if (r == 1 && connector == querycode::kTokenOr) return WalkStep::kFinishSet;
  if (connector != querycode::kTokenOr) return brokenWalk(w.set);
  return nextTerm(w);
}

// Past the connector: the walk goes on with the token after it.
inline QueryEvaluator::WalkStep QueryEvaluator::nextTerm(SetWalk& w) {
  w.position() += 1;
  w.result() = 0;
  return WalkStep::kResumeSet;
}

bool QueryEvaluator::evaluateQuery() {
  Table2<std::int32_t>& setState = state_.query.setState;
  const Table2<std::int32_t>& setProgram = state_.query.setProgram;
  const int sets = std::min({state_.capacity.setCapacity, setState.cols(), setProgram.cols()});
  if (sets < 1 || setState.rows() < 3) return malformed(1);
  if (!conditionsCurrent()) [[unlikely]]
    decodeConditions();
  SetWalk w(setState, setProgram, sets);
  // Every set's work slots cleared; the walk starts with the whole query, set 1.
  for (int s = 1; s <= sets; ++s) {
    w.position(s) = 0;
    w.result(s) = 0;
  }
  for (WalkStep step = WalkStep::kEnterSet;;) {
    switch (step) {
      case WalkStep::kEnterSet:
        step = enterSet(w);
        break;
      case WalkStep::kResumeSet:
        step = resumeSet(w);
        break;
      case WalkStep::kTakeToken:
        step = takeToken(w);
        break;
      case WalkStep::kSkipTerm:
        step = skipTerm(w);
        break;
      case WalkStep::kFinishSet:
        step = finishSet(w);
        break;
      case WalkStep::kDone:
        return queryResult_ != 0;
    }
  }
}

int QueryEvaluator::testCondition(int c) {
  if (c > static_cast<int>(conditions_.size())) return 0;
  const Condition& tested = conditions_[static_cast<size_t>(c - 1)];
  switch (tested.test) {
    case Condition::Test::kText:
      return compareTexts(tested) ? 1 : 0;
    case Condition::Test::kNumber:
      return compareNumbers(tested) ? 1 : 0;
    case Condition::Test::kNever:
      break;
  }
  return 0;
}

bool QueryEvaluator::compareNumbers(const Condition& c) {
  const double x = number(c.left, a_);
  const double y = number(c.right, b_);
  const double epsilon = state_.capacity.numericTolerance;
  switch (c.op) {
    case querycode::kEqual:
      return std::fabs(x - y) < epsilon;
    case querycode::kLess:
      return x < y;
    case querycode::kLessEqual:
      return x <= y;
    case querycode::kGreater:
      return x > y;
    case querycode::kGreaterEqual:
      return x >= y;
    case querycode::kNotEqual:
      return std::fabs(x - y) >= epsilon;
    default:
      return false;
  }
}

// The literal with each "*" among its first length characters replaced by the other operand's
// character in that place: a "*" matches any one character.
std::string_view QueryEvaluator::fillWildcards(std::string_view literal, std::string_view other,
                                               size_t length, std::string& buffer) {
  buffer.assign(literal);
  for (size_t i = 0; i < length; ++i)
    if (buffer[i] == '*') buffer[i] = other[i];
  return buffer;
}

bool QueryEvaluator::compareTexts(const Condition& c) {
  std::string_view a = operandText(c.left, a_);
  std::string_view b = operandText(c.right, b_);
  size_t length = std::min(a.size(), b.size());
  if (c.left.wildcard) [[unlikely]]
    a = fillWildcards(a, b, length, a_);
  else if (c.right.wildcard) [[unlikely]]
    b = fillWildcards(b, a, length, b_);
  // Dates compare as year, month, day.
  if (!c.scan && (length == 8 || length == 10)) applyDateRule(a, b, length);
  // The first length characters by character code; with [SCAN] "=" and "<>" look for the
  // right operand's in the whole of the left operand.
  const int order = length == 0 ? 0 : std::memcmp(a.data(), b.data(), length);
  const auto contained = [&] { return a.find(b.substr(0, length)) != std::string_view::npos; };
  switch (c.op) {
    case querycode::kEqual:
      return c.scan ? contained() : order == 0;
    case querycode::kLess:
      return order < 0;
    case querycode::kLessEqual:
      return order <= 0;
    case querycode::kGreater:
      return order > 0;
    case querycode::kGreaterEqual:
      return order >= 0;
    case querycode::kNotEqual:
      return c.scan ? !contained() : order != 0;
    default:
      return false;
  }
}

void QueryEvaluator::applyDateRule(std::string_view& a, std::string_view& b, size_t& length) {
  const std::string_view operands[2] = {a, b};
  size_t yearLength[2] = {0, 0};
  // Separators "/" or "-" at positions 3 and 6, the same in both places of an operand.
  for (std::string_view o : operands) {
    if (o.size() < 6 || !isDateSeparator(o[2]) || o[5] != o[2]) return;
  }
  // A month, or the placeholder "MM"; the year length follows from the operand's length.
  for (int i = 0; i < 2; ++i) {
    const std::string_view month = operands[i].substr(0, 2);
    if (!((month >= "01" && month <= "12") || month == "MM")) return;
    yearLength[i] = operands[i].size() == 10 ? 4 : 2;
  }
  // A day, or the placeholder "DD".
  for (std::string_view o : operands) {
    const std::string_view day = o.substr(3, 2);
    if (!((day >= "01" && day <= "31") || day == "DD")) return;
  }
  // Both dates with the same year length.
  if (yearLength[0] != yearLength[1]) return;
  // Year, month, day; the placeholder date becomes today.
  const size_t year = yearLength[0];
  const auto rearranged = [&](std::string_view text, std::string& ymd) {
    ymd.assign(text.substr(6, year));
    ymd += text.substr(0, 2);
    ymd += text.substr(3, 2);
    if (ymd.size() >= 6 && std::string_view(ymd).substr(ymd.size() - 6) == "YYMMDD")
      ymd = year == 4 ? todayYmd4_ : todayYmd2_;
    return std::string_view(ymd);
  };
  a = rearranged(a, aDate_);
  b = rearranged(b, bDate_);
  // The whole rearranged dates are compared.
  length = year + 4;
}

}  // namespace lister
