#include "evaluate/query_evaluation.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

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

std::string_view QueryEvaluator::operandView(int kind, int index, int length) const {
  if (kind == querycode::kOperandLiteral) return mid(state_.query.queryLiterals, index, length);
  const Table1<std::string>& values = state_.fields.fieldValue;
  // A field outside the table holds no text, like an empty one.
  if (index >= 1 && index <= values.size()) return mid(values.at(index), 1, length);
  return {};
}

void QueryEvaluator::operandText(int kind, int index, int length, bool translated,
                                 std::string& out) const {
  out.assign(operandView(kind, index, length));
  if (translated) translate(out);
}

std::string_view QueryEvaluator::numberOperand(int kind, int index, int length, bool translated,
                                               std::string& out) const {
  if (!translated || !keyMapChanges_) return operandView(kind, index, length);
  operandText(kind, index, length, true, out);
  return out;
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
      : slots(setState.raw().data()),
        tokens(setProgram.raw().data()),
        slotStride(static_cast<size_t>(setState.cols())),
        tokenStride(static_cast<size_t>(setProgram.cols())),
        tokenRows(setProgram.rows()),
        sets(setCount) {}

  std::int32_t& slot(int j, int s) const {
    return slots[static_cast<size_t>(j - 1) * slotStride + static_cast<size_t>(s - 1)];
  }
  std::int32_t& position() const { return slot(setslot::kPosition, set); }
  std::int32_t& result() const { return slot(setslot::kResult, set); }
  int tokenCount() const { return slot(setslot::kTokenCount, set); }
  // Token p of the current set; 0 past the rows of setProgram.
  int token(int p) const {
    return p >= 1 && p <= tokenRows
               ? tokens[static_cast<size_t>(p - 1) * tokenStride + static_cast<size_t>(set - 1)]
               : 0;
  }

  std::int32_t* const slots;
  const std::int32_t* const tokens;
  const size_t slotStride;
  const size_t tokenStride;
  const int tokenRows;
  const int sets;
  int set = 1;    // the set being walked
  int count = 0;  // its tokens
  int at = 0;     // the token being worked on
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
  w.set = nested;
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
  while (parent >= 1 && w.slot(setslot::kResult, parent) != -w.set) --parent;
  if (parent < 1) return brokenWalk(w.set);
  w.slot(setslot::kResult, parent) = w.result();
  w.set = parent;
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
  SetWalk w(setState, setProgram, sets);
  // Every set's work slots cleared; the walk starts with the whole query, set 1.
  for (int s = 1; s <= sets; ++s) {
    w.slot(setslot::kPosition, s) = 0;
    w.slot(setslot::kResult, s) = 0;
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
  const Table2<std::int32_t>& cond = state_.query.queryCondition;
  if (c > cond.cols() || cond.rows() < 7) return 0;
  const int leftKind = cond.at(conditionslot::kLeftKind, c),
            leftIndex = cond.at(conditionslot::kLeftIndex, c),
            leftLength = cond.at(conditionslot::kLeftLength, c);
  const int op = cond.at(conditionslot::kComparison, c);
  const int rightKind = cond.at(conditionslot::kRightKind, c),
            rightIndex = cond.at(conditionslot::kRightIndex, c),
            rightLength = cond.at(conditionslot::kRightLength, c);
  const bool rightField =
      rightKind == querycode::kOperandText || rightKind == querycode::kOperandNumber;

  bool numeric = false;
  bool translated = true;
  int literalSide = 0;
  if (leftKind == querycode::kOperandText &&
      (rightField || rightKind == querycode::kOperandLiteral)) {
    operandText(leftKind, leftIndex, leftLength, true, a_);
    operandText(rightKind, rightIndex, rightLength, rightField, b_);
    if (rightKind == querycode::kOperandLiteral) literalSide = 2;
  } else if (leftKind == querycode::kOperandNumber &&
             (rightField || rightKind == querycode::kOperandLiteral)) {
    numeric = true;
    translated = false;
  } else if (leftKind == querycode::kOperandLiteral && rightKind == querycode::kOperandText) {
    operandText(leftKind, leftIndex, leftLength, true, a_);
    operandText(rightKind, rightIndex, rightLength, true, b_);
    literalSide = 1;
  } else if (leftKind == querycode::kOperandLiteral && rightKind == querycode::kOperandNumber) {
    numeric = true;
  } else {
    return 0;  // a kind pair no compiled query holds
  }

  if (numeric) {
    const double x = basicVal(numberOperand(leftKind, leftIndex, leftLength, translated, a_));
    const double y = basicVal(numberOperand(rightKind, rightIndex, rightLength, translated, b_));
    const double epsilon = state_.capacity.numericTolerance;
    switch (op) {
      case querycode::kEqual:
        return std::fabs(x - y) < epsilon ? 1 : 0;
      case querycode::kLess:
        return x < y ? 1 : 0;
      case querycode::kLessEqual:
        return x <= y ? 1 : 0;
      case querycode::kGreater:
        return x > y ? 1 : 0;
      case querycode::kGreaterEqual:
        return x >= y ? 1 : 0;
      case querycode::kNotEqual:
        return std::fabs(x - y) >= epsilon ? 1 : 0;
      default:
        return 0;
    }
  }
  return compareTexts(c, op, literalSide) ? 1 : 0;
}

bool QueryEvaluator::compareTexts(int c, int op, int literalSide) {
  const Table1<std::int32_t>& scanFlags = state_.query.scanFlag;
  const bool scan = c <= scanFlags.size() && scanFlags.at(c) == 1;
  compareLength_ = std::min(a_.size(), b_.size());
  // A "*" of the literal matches any one character in its place.
  if (literalSide == 1) {
    for (size_t i = 0; i < compareLength_; ++i)
      if (a_[i] == '*') a_[i] = b_[i];
  } else if (literalSide == 2) {
    for (size_t i = 0; i < compareLength_; ++i)
      if (b_[i] == '*') b_[i] = a_[i];
  }
  // Dates compare as year, month, day.
  if (!scan && (compareLength_ == 8 || compareLength_ == 10)) applyDateRule();
  const std::string_view whole(a_);
  const std::string_view left = whole.substr(0, compareLength_);
  const std::string_view right = std::string_view(b_).substr(0, compareLength_);
  const int order = left.compare(right);
  switch (op) {
    case querycode::kEqual:
      return scan ? whole.find(right) != std::string_view::npos : order == 0;
    case querycode::kLess:
      return order < 0;
    case querycode::kLessEqual:
      return order <= 0;
    case querycode::kGreater:
      return order > 0;
    case querycode::kGreaterEqual:
      return order >= 0;
    case querycode::kNotEqual:
      return scan ? whole.find(right) == std::string_view::npos : order != 0;
    default:
      return false;
  }
}

void QueryEvaluator::applyDateRule() {
  std::string* operands[2] = {&a_, &b_};
  size_t yearLength[2] = {0, 0};
  // Separators "/" or "-" at positions 3 and 6, the same in both places of an operand.
  for (const std::string* o : operands) {
    if (o->size() < 6 || !isDateSeparator((*o)[2]) || (*o)[5] != (*o)[2]) return;
  }
  // A month, or the placeholder "MM"; the year length follows from the operand's length.
  for (int i = 0; i < 2; ++i) {
    const std::string_view month = std::string_view(*operands[i]).substr(0, 2);
    if (!((month >= "01" && month <= "12") || month == "MM")) return;
    yearLength[i] = operands[i]->size() == 10 ? 4 : 2;
  }
  // A day, or the placeholder "DD".
  for (const std::string* o : operands) {
    const std::string_view day = std::string_view(*o).substr(3, 2);
    if (!((day >= "01" && day <= "31") || day == "DD")) return;
  }
  // Both dates with the same year length.
  if (yearLength[0] != yearLength[1]) return;
  // Year, month, day - right operand first; the placeholder date becomes today.
  const size_t length = yearLength[0];
  for (int i = 1; i >= 0; --i) {
    std::string& o = *operands[i];
    const std::string_view text(o);
    std::string ymd(text.substr(6, length));
    ymd += text.substr(0, 2);
    ymd += text.substr(3, 2);
    if (ymd.size() >= 6 && std::string_view(ymd).substr(ymd.size() - 6) == "YYMMDD")
      ymd = length == 4 ? todayYmd4_ : todayYmd2_;
    o = std::move(ymd);
  }
  // The whole rearranged dates are compared.
  compareLength_ = length + 4;
}

}  // namespace lister
