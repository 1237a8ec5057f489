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

// The order of the first length characters of a and b by character code, as memcmp gives it;
// the short texts of most conditions are compared without a library call.
int compareCodes(const char* a, const char* b, size_t length) {
  if (length > 16) return std::memcmp(a, b, length);
  for (size_t i = 0; i < length; ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// Whether two texts in the given order (below, at or above 0, as compareCodes gives it) stand in
// the comparison op.
bool ordered(int op, int order) {
  switch (op) {
    case querycode::kEqual:
      return order == 0;
    case querycode::kLess:
      return order < 0;
    case querycode::kLessEqual:
      return order <= 0;
    case querycode::kGreater:
      return order > 0;
    case querycode::kGreaterEqual:
      return order >= 0;
    case querycode::kNotEqual:
      return order != 0;
    default:
      return false;
  }
}

}  // namespace

QueryEvaluator::QueryEvaluator(SharedState& state, EvaluationReporter& reporter, const Date& today)
    : state_(state), reporter_(reporter), keyMap_(state) {
  todayYmd4_ = fmt::format("{:04}{:02}{:02}", today.year % 10000, today.month, today.day);
  todayYmd2_ = todayYmd4_.substr(2);
  holdConditions();
}

void QueryEvaluator::holdConditions() {
  const SharedState::Query& q = state_.query;
  // Without all seven cells no condition can be tested.
  const bool complete = q.queryCondition.rows() >= SharedState::kConditionValues;
  conditions_.clear();
  for (int c = 1; complete && c <= q.queryCondition.cols(); ++c)
    conditions_.push_back(decodeCondition(c));
  walks_.clear();
  ends_.clear();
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
  condition.reshaped = condition.scan || condition.left.wildcard || condition.right.wildcard;
  return condition;
}

QueryEvaluator::Operand QueryEvaluator::decodeOperand(int kind, int index, int length,
                                                      bool translated) const {
  Operand o;
  if (kind == querycode::kOperandLiteral) {
    o.literal = true;
    o.text = mid(state_.query.queryLiterals, index, length);
    if (translated) keyMap_.apply(o.text);
  } else {
    o.translated = translated && keyMap_.changesAny();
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
  const std::string& value = values.raw()[static_cast<size_t>(o.field - 1)];
  const std::string_view text(value.data(), std::min(value.size(), o.length));
  if (!o.translated) return text;
  if (std::none_of(text.begin(), text.end(), [this](char ch) { return keyMap_.changes(ch); }))
    return text;
  return translated(text, buffer);
}

std::string_view QueryEvaluator::translated(std::string_view text, std::string& buffer) const {
  buffer.assign(text);
  keyMap_.apply(buffer);
  return buffer;
}

double QueryEvaluator::number(const Operand& o, std::string& buffer) const {
  return o.literal ? o.value : basicVal(operandText(o, buffer));
}

bool QueryEvaluator::malformed(int set) {
  evaluationError_ = 1;
  malformedSet_ = set;
  // A record judged on damaged tables never qualifies; one message per run is enough.
  queryResult_ = 0;
  if (!bugReported_) {
    bugReported_ = true;
    reporter_.showError("47-QUERY BUG " + basicPrint(set));
  }
  return false;
}

// The tables' shapes are checked before: the walk only ever names slots 1-3 of sets 1..sets (a
// nested set is checked against sets before it is entered) and reads tokens through token(),
// which gives 0 past the rows of setProgram, so it reads the rows directly.  Slot j of set s
// lies at (j - 1) x cols + (s - 1), token p of set s at (p - 1) x cols + (s - 1).
std::int32_t* QueryEvaluator::slotRow(int j) {
  Table2<std::int32_t>& setState = state_.query.setState;
  return setState.raw().data() + static_cast<size_t>(j - 1) * static_cast<size_t>(setState.cols()) -
         1;
}

bool QueryEvaluator::evaluateQuery() {
  const int sets = std::min(
      {state_.capacity.setCapacity, state_.query.setState.cols(), state_.query.setProgram.cols()});
  if (sets < 1 || state_.query.setState.rows() < 3) return malformed(1);
  // A record whose conditions give the outcomes of a walk already made ends as that walk did.
  int step = walks_.empty() ? -1 : 0;
  while (step >= 0 && walks_[static_cast<size_t>(step)].end < 0) {
    const WalkStep& w = walks_[static_cast<size_t>(step)];
    step = w.next[testCondition(*w.tested)];
  }
  if (step >= 0) return endAgain(ends_[static_cast<size_t>(walks_[static_cast<size_t>(step)].end)]);
  const bool qualifies = walk(sets);
  remember(sets);
  return qualifies;
}

void QueryEvaluator::remember(int sets) {
  if (walks_.size() >= kMaxWalkSteps) return;
  if (walks_.empty()) walks_.emplace_back();
  size_t step = 0;
  for (const auto& [tested, outcome] : trail_) {
    walks_[step].tested = tested;
    if (walks_[step].next[outcome] < 0) {
      walks_[step].next[outcome] = static_cast<int>(walks_.size());
      walks_.emplace_back();
    }
    step = static_cast<size_t>(walks_[step].next[outcome]);
  }
  walks_[step].end = static_cast<int>(ends_.size());
  const std::int32_t* const positions = slotRow(setslot::kPosition);
  const std::int32_t* const results = slotRow(setslot::kResult);
  ends_.push_back({malformedSet_, std::vector<std::int32_t>(positions + 1, positions + 1 + sets),
                   std::vector<std::int32_t>(results + 1, results + 1 + sets)});
}

bool QueryEvaluator::endAgain(const WalkEnd& end) {
  std::copy(end.positions.begin(), end.positions.end(), slotRow(setslot::kPosition) + 1);
  std::copy(end.results.begin(), end.results.end(), slotRow(setslot::kResult) + 1);
  if (end.malformedSet != 0) return malformed(end.malformedSet);
  // A walk that ends well leaves the query's result in set 1's result slot.
  queryResult_ = end.results[0];
  return queryResult_ != 0;
}

int QueryEvaluator::testedCondition(int c) {
  const Condition& tested = conditionNamed(c);
  const int outcome = testCondition(tested);
  trail_.emplace_back(&tested, outcome);
  return outcome;
}

bool QueryEvaluator::walk(int sets) {
  trail_.clear();
  malformedSet_ = 0;
  std::int32_t* const positions = slotRow(setslot::kPosition);  // positions[s]: of set s
  const std::int32_t* const counts = slotRow(setslot::kTokenCount);
  std::int32_t* const results = slotRow(setslot::kResult);
  const Table2<std::int32_t>& setProgram = state_.query.setProgram;
  const std::int32_t* const tokens = setProgram.raw().data();
  const size_t stride = static_cast<size_t>(setProgram.cols());
  const int rows = setProgram.rows();
  // Every set's work slots cleared (slots already clear are not written); the walk starts with
  // the whole query, set 1.
  for (int s = 1; s <= sets; ++s)
    if ((positions[s] | results[s]) != 0) positions[s] = results[s] = 0;

  int set = 1;                          // the set being walked
  const std::int32_t* column = tokens;  // its column of setProgram
  int count = counts[1];                // its tokens
  int at = positions[1] = 1;            // the token being worked on
  const auto walkSet = [&](int s) {
    set = s;
    column = tokens + (s - 1);
    count = counts[s];
  };
  const auto token = [&](int p) {
    return static_cast<unsigned>(p - 1) < static_cast<unsigned>(rows)
               ? column[static_cast<size_t>(p - 1) * stride]
               : 0;
  };
  enum class Step { kResumeSet, kTakeToken, kSkipTerm, kFinishSet };
  for (Step step = Step::kResumeSet;;) {
    switch (step) {
      case Step::kResumeSet:
        // A set goes on at the token its position names.
        if (count < at || at > rows) return malformed(set);
        [[fallthrough]];
      case Step::kTakeToken: {
        const int t = token(at);
        if (t <= 0) {
          // A nested set: the parent keeps its place and -nested in its result slot.  A nested
          // set always has a higher number than its parent; anything else would loop for ever.
          const int nested = -t;
          if (nested <= set || nested > sets) return malformed(set);
          positions[set] = at;
          results[set] = -nested;
          walkSet(nested);
          at = positions[set] = 1;
          results[set] = 0;
          step = Step::kResumeSet;
          break;
        }
        // A condition: its outcome and the connector after it decide whether the walk tests
        // the next condition, skips the rest of a false AND term, or knows the set's result.
        const int r = testedCondition(t);
        if (at == count) {
          results[set] = r;
          step = Step::kFinishSet;
          break;
        }
        const int connector = token(++at);
        if (r == 0 && connector == querycode::kTokenAnd) {
          step = Step::kSkipTerm;
        } else if ((r == 1 && connector == querycode::kTokenAnd) ||
                   (r == 0 && connector == querycode::kTokenOr)) {
          if (count < ++at) return malformed(set);
        } else if (r == 1 && connector == querycode::kTokenOr) {
          results[set] = 1;
          step = Step::kFinishSet;
        } else {
          return malformed(set);
        }
        break;
      }
      case Step::kSkipTerm:
        // A false AND term: its remaining conditions are passed over up to the next OR, or to
        // the end of the set, which is then false.  Past the rows of setProgram no OR follows.
        results[set] = 0;
        do at += 2;
        while (at <= count && at <= rows && token(at) != querycode::kTokenOr);
        if (count < at || at > rows) {
          step = Step::kFinishSet;
        } else {
          if (count < ++at) return malformed(set);
          step = Step::kTakeToken;
        }
        break;
      case Step::kFinishSet: {
        // The set's result is known: for the whole query it is the query's; a nested set hands
        // it to its parent, found by the -set it keeps in its result slot.
        if (set == 1) {
          queryResult_ = results[1];
          return queryResult_ != 0;
        }
        int parent = set - 1;
        while (parent >= 1 && results[parent] != -set) --parent;
        if (parent < 1) return malformed(set);
        results[parent] = results[set];
        walkSet(parent);
        // The nested set was the parent's last token: the parent is finished too.
        if (count == positions[set]) break;
        // The connector after the nested set, as after a condition; past it the walk goes on
        // with the token after it.
        at = ++positions[set];
        const int r = results[set];
        const int connector = token(at);
        if (r == 0 && connector == querycode::kTokenAnd) {
          step = Step::kSkipTerm;
        } else if (r == 1 && connector == querycode::kTokenOr) {
          break;
        } else if ((r == 1 && connector == querycode::kTokenAnd) ||
                   connector == querycode::kTokenOr) {
          at = ++positions[set];
          results[set] = 0;
          step = Step::kResumeSet;
        } else {
          return malformed(set);
        }
        break;
      }
    }
  }
}

const QueryEvaluator::Condition& QueryEvaluator::conditionNamed(int c) const {
  return c <= static_cast<int>(conditions_.size()) ? conditions_[static_cast<size_t>(c - 1)]
                                                   : never_;
}

int QueryEvaluator::testCondition(const Condition& tested) {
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
  const std::string_view a = operandText(c.left, a_);
  const std::string_view b = operandText(c.right, b_);
  const size_t length = std::min(a.size(), b.size());
  // Most conditions compare the first length characters of the two texts as they stand.
  if (c.reshaped || length == 8 || length == 10) [[unlikely]]
    return compareReshaped(c, a, b, length);
  return ordered(c.op, compareCodes(a.data(), b.data(), length));
}

bool QueryEvaluator::compareReshaped(const Condition& c, std::string_view a, std::string_view b,
                                     size_t length) {
  if (c.left.wildcard)
    a = fillWildcards(a, b, length, a_);
  else if (c.right.wildcard)
    b = fillWildcards(b, a, length, b_);
  // Dates compare as year, month, day.
  if (!c.scan && (length == 8 || length == 10)) applyDateRule(a, b, length);
  // With [SCAN] "=" and "<>" look for the right operand's characters in the whole of the left
  // operand.
  if (c.scan && (c.op == querycode::kEqual || c.op == querycode::kNotEqual))
    return (a.find(b.substr(0, length)) != std::string_view::npos) == (c.op == querycode::kEqual);
  return ordered(c.op, compareCodes(a.data(), b.data(), length));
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
