/*
 * Computes the value of a formula field, from the texts of one record or from the totals of one
 * level, and turns it into field text. A formula is a set of numbered token groups: evaluate works
 * from the highest down to group 1, element fetches each operand and apply combines it with the
 * group's running value. The result stays in the first slot of the group arrays, so
 * computedFieldText must be called before another evaluation overwrites it. Date errors do not
 * stop a formula.
 */
#include "evaluate/formula_evaluation.h"

#include <fmt/format.h>

#include <algorithm>

#include "evaluate/number_format.h"
#include "foundation/report_codes.h"
#include "foundation/status_codes.h"
#include "foundation/table_slots.h"
#include "foundation/usage_codes.h"

namespace lister {

namespace {

const std::string kBlankDate(10, ' ');

// A result keeps 32 significant digits: the last two of a Decimal absorb the rounding of
// quotients and powers, so that #1/#2*#2 gives #1 back (1/3*3 is 1, not .999...).
constexpr int kResultDigits = 32;

}  // namespace

FormulaEvaluator::FormulaEvaluator(SharedState& state, EvaluationReporter& reporter,
                                   const Date& today, bool showDateErrors)
    : state_(state),
      reporter_(reporter),
      today_(fmt::format("{:02}-{:02}-{:04}", today.month, today.day, today.year)),
      showDateErrors_(showDateErrors) {
  const size_t groups = static_cast<size_t>(std::max(1, state_.capacity.maxFormulaGroups));
  groupValue_.assign(groups, Decimal());
  groupIsDate_.assign(groups, 0);
  groupDate_.assign(groups, kBlankDate);
}

int formulaNumber(const SharedState& state, int c) {
  const Table3<std::int32_t>& link = state.formula.formulaLink;
  if (c < 1 || c > link.size3() || link.size1() < 3 || link.size2() < 1) return 0;
  // The link table stores formula f as kFormulaLinkBase + f; a value outside the range of formulas
  // gives 0, which evaluate treats as no formula and answers with 0.
  const int f = link.at(linkslot::kRow, linkslot::kColumn, c) - kFormulaLinkBase;
  return f >= 1 && f <= state.formula.formulaConstants.size() ? f : 0;
}

void FormulaEvaluator::evaluateFormula(int c) {
  evaluate(formulaNumber(state_, c), nullptr, 0);
  // The result must be of the field's kind.
  const Table2<std::int32_t>& attrs = state_.fields.fieldAttr;
  const int usage = c >= 1 && c <= attrs.rows() ? attrs.at(c, attr::kUsageCode) : 0;
  bool mismatch = false;
  // Only the value is replaced and groupIsDate_ stays as it was; computedFieldText chooses between
  // date and number by the usage code, so it picks up the replacement.
  if (usage == usagecode::kComputeDate && !groupIsDate_[0]) {
    groupDate_[0] = kNoDate;
    mismatch = true;
  } else if (usage != usagecode::kComputeDate && groupIsDate_[0]) {
    groupValue_[0] = Decimal();
    mismatch = true;
  }
  if (mismatch && state_.handover.statusCode == statuscode::kPlainMode) dateErrorState_ = 1;
}

// The result goes into the totals row of c itself, so a formula that uses field c must be
// evaluated after it at the same level. A non-finite value is stored there as 0 but stays in
// groupValue_[0], so computedFieldText still gives asterisks for a number field.
void FormulaEvaluator::evaluateFormulaTotals(int c, Table2<Decimal>& totals, int totalLevel) {
  evaluate(formulaNumber(state_, c), &totals, totalLevel);
  // The formula's value goes into the totals; 0 when it is not a finite number.
  if (c >= 1 && c <= totals.rows() && totalLevel >= 1 && totalLevel <= totals.cols())
    totals.at(c, totalLevel) = groupValue_[0].isFinite() ? groupValue_[0] : Decimal();
}

void FormulaEvaluator::evaluate(int f, Table2<Decimal>* totals, int totalLevel) {
  const SharedState::Formula& formula = state_.formula;
  const int groups = std::min({static_cast<int>(groupValue_.size()),
                               formula.formulaTokenCount.rows(), formula.formulaTokens.size2()});
  // Every group starts as a blank date and 0.
  std::fill(groupIsDate_.begin(), groupIsDate_.end(), 0);
  std::fill(groupDate_.begin(), groupDate_.end(), kBlankDate);
  // Without a formula the result is 0, never a value left from another field.
  int highest = 0;
  if (f >= 1 && f <= formula.formulaTokenCount.cols() && f <= formula.formulaTokens.size1())
    for (int g = groups; g >= 1 && highest == 0; --g)
      if (formula.formulaTokenCount.at(g, f) != 0) highest = g;
  std::fill(groupValue_.begin(), groupValue_.end(), Decimal());
  if (highest == 0) return;

  // Groups from the highest down; tokens in order, element after operator.
  const bool recordMode = totals == nullptr;
  // An element names another group by its negated number, and only higher groups have their value
  // by then. For #1*(#2+#3), group 2 can hold the sum and group 1 the product with element -2.
  for (int j = highest; j >= 1; --j) {
    const int count = std::min(formula.formulaTokenCount.at(j, f), formula.formulaTokens.size3());
    for (int k = 1; k <= count; k += 2) {
      // Elements sit at odd positions, each with its operator at the even position before it.
      // There is no precedence within a group: 2 + 3 * 4 held in one group comes to 20. The first
      // element is added to the starting 0.
      const int op = k == 1 ? kAdd : formula.formulaTokens.at(f, j, k - 1);
      Element e = element(f, formula.formulaTokens.at(f, j, k), totals, totalLevel);
      apply(j, op, e, recordMode);
    }
  }
  groupValue_[0] = groupValue_[0].rounded(kResultDigits);
}

FormulaEvaluator::Element FormulaEvaluator::element(int f, int e, const Table2<Decimal>* totals,
                                                    int totalLevel) {
  Element out;
  const bool recordMode = totals == nullptr;
  if (e < 0) {
    const size_t h = static_cast<size_t>(-e);
    if (h > groupValue_.size()) return out;
    if (recordMode && groupIsDate_[h - 1]) {
      out.isDate = true;
      out.date = std::move(groupDate_[h - 1]);
      groupDate_[h - 1] = kBlankDate;
    } else {
      out.number = groupValue_[h - 1];
    }
    return out;
  }
  const Table3<std::int32_t>& operands = state_.formula.formulaOperands;
  if (e == 0 || e > operands.size2() || operands.size3() < 2) return out;
  // An operand with a length is a constant, and first is its 1-based start in the formula's
  // constants; with length 0, first is a field number.
  const int first = operands.at(f, e, 1), length = operands.at(f, e, 2);
  if (length > 0) {
    const std::string& constants = state_.formula.formulaConstants.at(f);
    const size_t start = static_cast<size_t>(std::max(first, 1) - 1);
    const std::string_view text = std::string_view(constants).substr(
        std::min(start, constants.size()), static_cast<size_t>(length));
    if (recordMode && !text.empty() && text[0] == '\'') {
      out.isDate = true;
      out.date = normaliseDate(readDateConstant(constants, first), today_);
    } else {
      out.number = Decimal::fromText(text);  // a date constant reads as 0 in totals mode
    }
    return out;
  }
  const int n = first;
  if (!recordMode) {
    if (n >= 1 && n <= totals->rows() && totalLevel >= 1 && totalLevel <= totals->cols())
      out.number = totals->at(n, totalLevel);
    return out;
  }
  const Table1<std::string>& values = state_.fields.fieldValue;
  if (n < 1 || n > values.size()) return out;
  const Table2<std::int32_t>& attrs = state_.fields.fieldAttr;
  if (n <= attrs.rows() && usagecode::isDateUsage(attrs.at(n, attr::kUsageCode))) {
    out.isDate = true;
    out.date = normaliseDate(values.at(n), today_);
  } else {
    out.number = Decimal::fromText(values.at(n));
  }
  return out;
}

// In totals mode every element is combined as a number. In record mode a date may meet a number
// from either side, or two dates may meet; a group that holds a date keeps its number at 0.
void FormulaEvaluator::apply(int j, int op, Element& e, bool recordMode) {
  const size_t g = static_cast<size_t>(j - 1);
  if (!recordMode || (!groupIsDate_[g] && !e.isDate)) {
    applyNumber(j, op, e.number);
    return;
  }
  if (groupIsDate_[g] && !e.isDate) {  // date and number
    if (op != kAdd && op != kSubtract) return dateError(j, {kDateNumberOperation, {}});
    DateResult moved = shiftDate(groupDate_[g], op, e.number.toDouble());
    if (moved.error) return dateError(j, moved.error);
    groupDate_[g] = std::move(moved.date);
    groupValue_[g] = Decimal();
    return;
  }
  // A date that opens a group also arrives here, with kAdd and 0 running days, and turns the group
  // into a date.
  if (!groupIsDate_[g]) {  // number and date: the element's date moved by the running days
    if (op != kAdd && op != kSubtract) return dateError(j, {kDateNumberOperation, {}});
    DateResult moved = shiftDate(e.date, op, groupValue_[g].toDouble());
    if (moved.error) return dateError(j, moved.error);
    groupIsDate_[g] = 1;
    groupDate_[g] = std::move(moved.date);
    groupValue_[g] = Decimal();
    return;
  }
  switch (op) {  // two dates
    case kSubtract: {
      const DayDifference d = dateDifference(groupDate_[g], e.date, kSubtract);
      if (d.error) return dateError(j, d.error);
      // The difference is a plain number of days, so the group stops being a date and a following
      // multiplication by a number, for instance, is allowed.
      groupIsDate_[g] = 0;
      groupDate_[g] = kBlankDate;
      groupValue_[g] = Decimal(d.days);
      return;
    }
    case kLarger:
      groupDate_[g] = laterDate(groupDate_[g], e.date);
      return;
    case kSmaller:
      groupDate_[g] = earlierDate(groupDate_[g], e.date);
      return;
    default:
      return dateError(j, {kTwoDateOperation, {}});
  }
}

void FormulaEvaluator::applyNumber(int j, int op, const Decimal& x) {
  Decimal& value = groupValue_[static_cast<size_t>(j - 1)];
  switch (op) {
    case kAdd:
      value += x;
      break;
    case kSubtract:
      value -= x;
      break;
    case kMultiply:
      value = value * x;
      break;
    case kDivide:
      // A divisor that is 0 or smaller in size than numericTolerance gives 0. isZero is tested
      // separately because with a tolerance of 0 the comparison would let a zero divisor through.
      value = x.isZero() || x.abs().toDouble() < state_.capacity.numericTolerance ? Decimal()
                                                                                  : value / x;
      break;
    case kPower:
      value = power(value, x);
      break;
    case kLarger:
      if (value < x) value = x;
      break;
    case kSmaller:
      if (value > x) value = x;
      break;
    default:
      break;
  }
}

// A failed date operation leaves its group without a value, so that a COMPUTE-DATE field
// shows "**/**/****" instead of a date that was never computed; the formula goes on.
void FormulaEvaluator::dateError(int j, const DateError& error) {
  const size_t g = static_cast<size_t>(j - 1);
  groupIsDate_[g] = 0;
  groupDate_[g] = kBlankDate;
  groupValue_[g] = Decimal();
  reportDateError(error);
}

void FormulaEvaluator::reportDateError(const DateError& error) {
  // In plain mode the error is only noted.
  if (state_.handover.statusCode == statuscode::kPlainMode) {
    dateErrorState_ = 1;
    return;
  }
  // Selection and sort never show date errors.
  if (!showDateErrors_) return;
  // Only the first error of a report copy is shown.
  if (dateErrorState_ < 2) return;
  // Set before asking, so that later errors fail the test above and stay silent until
  // dateErrorState_ is raised to 2 or more again.
  dateErrorState_ = 1;
  if (reporter_.askInterruptAfterDateError(dateErrorMessage(error))) interruptRequested_ = true;
}

std::string FormulaEvaluator::computedFieldText(int c, bool withSignPosition) const {
  const Table2<std::int32_t>& attrs = state_.fields.fieldAttr;
  if (c < 1 || c > attrs.rows()) return {};
  const size_t length = static_cast<size_t>(std::max(0, attrs.at(c, attr::kLength)));
  std::string text;
  if (attrs.at(c, attr::kUsageCode) == usagecode::kComputeDate) {
    text = groupDate_[0];
    // An 8-character field loses the century: 03-15-1987 becomes 03-15-87.
    if (length == 8 && text.size() == 10) text = text.substr(0, 6) + text.substr(8);
  } else {
    Decimal value = groupValue_[0];
    if (!value.isFinite()) return std::string(length, '*');
    const std::string& format = state_.fields.fieldFormat.at(c);
    if (format.size() >= 2 && format[1] == 'I') value = value.wholePart();
    text = withSignPosition ? printedNumber(value) : plainNumberText(value);
    // Decimals may be cut off, without rounding, but digits before the point may not. At length 5,
    // 123.456 gives 123.4 and 12345.6 gives 12345, while 123456.7 becomes five asterisks.
    if (text.size() > length) {
      const size_t point = text.find('.');
      if (point == std::string::npos || point + 1 > length + 1) return std::string(length, '*');
    }
  }
  text.resize(length, ' ');
  return text;
}

}  // namespace lister
