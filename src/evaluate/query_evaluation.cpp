#include "evaluate/query_evaluation.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "foundation/table_slots.h"
#include "platform/basic_num.h"

namespace lister {

namespace {

// The walk's steps; each case of evaluateQuery is the step of the same name.
enum class Step { kEnter, kContinue, kToken, kSkip, kFinished };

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

bool QueryEvaluator::evaluateQuery() {
  Table2<std::int32_t>& setState = state_.query.setState;
  const Table2<std::int32_t>& setProgram = state_.query.setProgram;
  const int sets = std::min({state_.capacity.setCapacity, setState.cols(), setProgram.cols()});
  if (sets < 1 || setState.rows() < 3) return malformed(1);
  // The tables' shapes are checked here once: the walk only ever names slots 1-3 of sets
  // 1..sets (a nested set is checked against sets before it is entered) and tokens of rows it
  // has checked, so it reads the rows directly.
  std::int32_t* const slots = setState.raw().data();
  const std::int32_t* const tokens = setProgram.raw().data();
  const size_t slotStride = static_cast<size_t>(setState.cols());
  const size_t tokenStride = static_cast<size_t>(setProgram.cols());
  const int tokenRows = setProgram.rows();
  auto slot = [&](int j, int s) -> std::int32_t& {
    return slots[static_cast<size_t>(j - 1) * slotStride + static_cast<size_t>(s - 1)];
  };
  auto token = [&](int p, int s) {
    return p >= 1 && p <= tokenRows
               ? tokens[static_cast<size_t>(p - 1) * tokenStride + static_cast<size_t>(s - 1)]
               : 0;
  };

  // 1. Clear the work slots of every set; start with the whole query.
  for (int s = 1; s <= sets; ++s) {
    slot(setslot::kPosition, s) = 0;
    slot(setslot::kResult, s) = 0;
  }
  int g = 1;
  int n = 0, p = 0;
  Step step = Step::kEnter;
  for (;;) {
    switch (step) {
      case Step::kEnter:  // 2.
        slot(setslot::kPosition, g) = 1;
        slot(setslot::kResult, g) = 0;
        step = Step::kContinue;
        break;

      case Step::kContinue:  // 3.
        n = slot(setslot::kTokenCount, g);
        p = slot(setslot::kPosition, g);
        if (n < p || p > setProgram.rows()) return malformed(g);
        step = Step::kToken;
        break;

      case Step::kToken: {  // 4.
        const int t = token(p, g);
        if (t > 0) {
          const int r = testCondition(t);
          if (p == n) {
            slot(setslot::kResult, g) = r;
            step = Step::kFinished;
            break;
          }
          p += 1;
          const int connector = token(p, g);
          if (r == 0 && connector == querycode::kTokenAnd) {
            step = Step::kSkip;
          } else if ((r == 1 && connector == querycode::kTokenAnd) ||
                     (r == 0 && connector == querycode::kTokenOr)) {
            p += 1;
            if (n < p) return malformed(g);
          } else if (r == 1 && connector == querycode::kTokenOr) {
            slot(setslot::kResult, g) = 1;
            step = Step::kFinished;
          } else {
            return malformed(g);
          }
        } else {
          // A nested set always has a higher number than its parent; anything else would
          // loop for ever.
          const int nested = -t;
          if (nested <= g || nested > sets) return malformed(g);
          slot(setslot::kPosition, g) = p;
          slot(setslot::kResult, g) = t;
          g = nested;
          step = Step::kEnter;
        }
        break;
      }

      case Step::kSkip:  // 5.
        n = slot(setslot::kTokenCount, g);
        slot(setslot::kResult, g) = 0;
        p += 2;
        if (n < p) {
          step = Step::kFinished;
        } else if (token(p, g) == querycode::kTokenOr) {
          p += 1;
          if (n < p) return malformed(g);
          step = Step::kToken;
        }
        break;

      case Step::kFinished: {  // 6.
        if (g == 1) {
          queryResult_ = slot(setslot::kResult, 1);
          return queryResult_ != 0;
        }
        // 7. Back to the parent, found by the -g it keeps in slot 3.
        int j = g - 1;
        while (j >= 1 && slot(setslot::kResult, j) != -g) --j;
        if (j < 1) return malformed(g);
        slot(setslot::kResult, j) = slot(setslot::kResult, g);
        g = j;
        if (slot(setslot::kTokenCount, g) == slot(setslot::kPosition, g))
          break;  // the nested set was the last token: step 6
        slot(setslot::kPosition, g) += 1;
        p = slot(setslot::kPosition, g);
        const int r = slot(setslot::kResult, g);
        const int connector = token(p, g);
        if (r == 1 && connector == querycode::kTokenAnd) {
          slot(setslot::kPosition, g) += 1;
          slot(setslot::kResult, g) = 0;
          step = Step::kContinue;
        } else if (r == 0 && connector == querycode::kTokenAnd) {
          step = Step::kSkip;
        } else if (r == 1 && connector == querycode::kTokenOr) {
          // step 6 again: the set is true
        } else if (connector != querycode::kTokenOr) {
          return malformed(g);
        } else {
          slot(setslot::kPosition, g) += 1;
          slot(setslot::kResult, g) = 0;
          step = Step::kContinue;
        }
        break;
      }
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
      case 1:
        return std::fabs(x - y) < epsilon ? 1 : 0;
      case 2:
        return x < y ? 1 : 0;
      case 3:
        return x <= y ? 1 : 0;
      case 4:
        return x > y ? 1 : 0;
      case 5:
        return x >= y ? 1 : 0;
      case 6:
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
  // 1.
  compareLength_ = std::min(a_.size(), b_.size());
  // 2. A "*" of the literal matches any one character in its place.
  if (literalSide == 1) {
    for (size_t i = 0; i < compareLength_; ++i)
      if (a_[i] == '*') a_[i] = b_[i];
  } else if (literalSide == 2) {
    for (size_t i = 0; i < compareLength_; ++i)
      if (b_[i] == '*') b_[i] = a_[i];
  }
  // 3.
  if (!scan && (compareLength_ == 8 || compareLength_ == 10)) applyDateRule();
  // 4.
  const std::string_view whole(a_);
  const std::string_view left = whole.substr(0, compareLength_);
  const std::string_view right = std::string_view(b_).substr(0, compareLength_);
  const int order = left.compare(right);
  switch (op) {
    case 1:
      return scan ? whole.find(right) != std::string_view::npos : order == 0;
    case 2:
      return order < 0;
    case 3:
      return order <= 0;
    case 4:
      return order > 0;
    case 5:
      return order >= 0;
    case 6:
      return scan ? whole.find(right) == std::string_view::npos : order != 0;
    default:
      return false;
  }
}

void QueryEvaluator::applyDateRule() {
  std::string* operands[2] = {&a_, &b_};
  size_t yearLength[2] = {0, 0};
  // 1. Separators "/" or "-" at positions 3 and 6, the same in both places of an operand.
  for (const std::string* o : operands) {
    if (o->size() < 6 || !isDateSeparator((*o)[2]) || (*o)[5] != (*o)[2]) return;
  }
  // 2. A month, or the placeholder "MM"; the year length follows from the operand's length.
  for (int i = 0; i < 2; ++i) {
    const std::string_view month = std::string_view(*operands[i]).substr(0, 2);
    if (!((month >= "01" && month <= "12") || month == "MM")) return;
    yearLength[i] = operands[i]->size() == 10 ? 4 : 2;
  }
  // 3. A day, or the placeholder "DD".
  for (const std::string* o : operands) {
    const std::string_view day = std::string_view(*o).substr(3, 2);
    if (!((day >= "01" && day <= "31") || day == "DD")) return;
  }
  // 4.
  if (yearLength[0] != yearLength[1]) return;
  // 5. Year, month, day - right operand first; the placeholder date becomes today.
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
  // 6.
  compareLength_ = length + 4;
}

}  // namespace lister
