// Values of computed fields (TALLY, COMPUTE, COMPUTE-DATE) from their compiled formulas.
//
// A formula is a set of groups, each a token list element, operator, element, ...; a group is
// numbered above its parent, so the groups are evaluated from the highest number down and every
// subgroup result is ready when its parent needs it.  Within a group the operators apply
// strictly from left to right.  In record mode the elements are the current record's field
// texts and dates take part (a date moved by days, the days between two dates, the later or
// earlier date); in totals mode the elements are the totals of one break level.
#pragma once

#include <string>
#include <vector>

#include "evaluate/date_arithmetic.h"
#include "evaluate/decimal_number.h"
#include "evaluate/evaluation_reporter.h"
#include "foundation/shared_state.h"
#include "platform/clock.h"

namespace lister {

// Operator numbers: positions in formulaOperators.
enum FormulaOperator : int {
  kAdd = 1,
  kSubtract = 2,
  kMultiply = 3,
  kDivide = 4,
  kPower = 5,
  kLarger = 6,
  kSmaller = 7,
};

inline constexpr const char* kNoDate = "**/**/****";

// The number of the formula of computed item c (formulaLink), 0 when it has none.
int formulaNumber(const SharedState& state, int c);

class FormulaEvaluator {
 public:
  // One evaluator per run.  showDateErrors: LISTPRNT shows the first date error of a report
  // copy and offers to end the report there; LISTSIFT never shows them.
  FormulaEvaluator(SharedState& state, EvaluationReporter& reporter, const Date& today,
                   bool showDateErrors);

  // LISTPRNT, at the start of every copy of a report: the next date error is shown again, and
  // an interruption of the copy before is forgotten.
  void startCopy() {
    dateErrorState_ = 2;
    interruptRequested_ = false;
  }

  // Record mode for computed field c (formulaLink names its formula): the result is left in
  // groupValue(1) and, for a date, groupDate(1).
  void evaluateFormula(int c);
  // Totals mode for field c at level totalLevel: the formula over the totals of that level;
  // the result goes to totals(c, totalLevel).  A result that is not a finite number counts 0.
  void evaluateFormulaTotals(int c, Table2<Decimal>& totals, int totalLevel);

  // The text of computed field c from the last record-mode result, `length`(c) characters:
  // a COMPUTE-DATE field its date (an 8-character field the short form); otherwise the number
  // (reduced to its whole part for the format letter "I") left-aligned - as plainNumberText in
  // report output, or with its sign position (selection and sort) - or cut after decimals
  // when only those do not fit, and asterisks when the whole part does not fit or the result
  // is not a finite number.
  std::string computedFieldText(int c, bool withSignPosition) const;

  const Decimal& groupValue(int g) const { return groupValue_.at(static_cast<size_t>(g - 1)); }
  bool groupIsDate(int g) const { return groupIsDate_.at(static_cast<size_t>(g - 1)); }
  const std::string& groupDate(int g) const { return groupDate_.at(static_cast<size_t>(g - 1)); }
  int dateErrorState() const { return dateErrorState_; }
  // True once the operator ended the report at a shown date error (F1, F2 or F3).
  bool interruptRequested() const { return interruptRequested_; }

 private:
  struct Element {
    bool isDate = false;
    std::string date;  // normalised, when isDate
    Decimal number;
  };

  void evaluate(int f, Table2<Decimal>* totals, int totalLevel);
  Element element(int f, int e, const Table2<Decimal>* totals, int totalLevel);
  void apply(int j, int op, Element& e, bool recordMode);
  void applyNumber(int j, int op, const Decimal& x);
  void dateError(int j, const DateError& error);
  void reportDateError(const DateError& error);

  SharedState& state_;
  EvaluationReporter& reporter_;
  std::string today_;  // "MM-DD-YYYY"
  bool showDateErrors_;
  int dateErrorState_ = 2;
  bool interruptRequested_ = false;
  std::vector<Decimal> groupValue_;
  std::vector<char> groupIsDate_;
  std::vector<std::string> groupDate_;
};

}  // namespace lister
