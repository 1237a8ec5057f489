/*
 * Checks the evaluation of computed fields: formulas over numbers and dates, their totals, their
 * printed text and their date errors. The fixture writes one compiled formula straight into the
 * tables of the shared state, as operands, groups of tokens and a link from the computed field,
 * and the evaluator reads these tables at each evaluation. A test therefore sets up fields and
 * formula first, evaluates, and then asks for the value or date of group 1, the outermost group,
 * or for the field's text. Date errors go to a recording reporter and are counted per copy of the
 * report, which startCopy begins anew.
 */
#include "evaluate/formula_evaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "evaluate/recording_reporter.h"
#include "foundation/report_codes.h"
#include "foundation/table_slots.h"
#include "foundation/usage_codes.h"

namespace lister {
namespace {

using lister::testing::RecordingReporter;

// Usage code that makes field() set up a date; with the default 0 the text is read as a number.
constexpr int kDateField = 11;
using usagecode::kCompute;
using usagecode::kTally;
constexpr int kResult = 9;  // the computed field of every formula below

// Formula 1, compiled by hand as the view's formula check leaves it, on field kResult.
class FormulaTest : public ::testing::Test {
 protected:
  FormulaTest() {
    state.sizeTables();
    // With this status date errors reach the reporter; with status 0 they are merely recorded, as
    // a test below shows.
    state.handover.statusCode = 6;
    computed(kCompute, 10, "+Q");
  }

  void computed(int usage, int length, const char* format) {
    state.fields.fieldAttr.at(kResult, attr::kUsageCode) = usage;
    state.fields.fieldAttr.at(kResult, attr::kLength) = length;
    state.fields.fieldFormat.at(kResult) = format;
    // The link is an offset from kFormulaLinkBase, so base + 1 selects formula 1, the one that the
    // helpers below fill. A link of 0 means that the field has no formula.
    state.formula.formulaLink.at(linkslot::kRow, linkslot::kColumn, kResult) = kFormulaLinkBase + 1;
  }
  void field(int n, const char* text, int usage = 0) {
    state.fields.fieldValue.at(n) = text;
    state.fields.fieldAttr.at(n, attr::kUsageCode) = usage;
  }
  void fieldOperand(int k, int n) {
    state.formula.formulaOperands.at(1, k, operandslot::kStartOrItem) = n;
    // Length 0 marks the operand as a field, and the other slot then holds the field number
    // instead of a position.
    state.formula.formulaOperands.at(1, k, operandslot::kLength) = 0;
  }
  void constantOperand(int k, const std::string& text) {
    std::string& constants = state.formula.formulaConstants.at(1);
    // The start counts from 1 and must be taken before the text is appended: after "'12/31/1999'",
    // which is 12 characters long, the next constant starts at 13.
    state.formula.formulaOperands.at(1, k, operandslot::kStartOrItem) =
        static_cast<int>(constants.size()) + 1;
    state.formula.formulaOperands.at(1, k, operandslot::kLength) = static_cast<int>(text.size());
    constants += text;
  }
  void group(int g, std::initializer_list<int> tokens) {
    int k = 1;
    // Tokens alternate between operands and operators. A positive operand token is the number of
    // an operand, a negative one that of a subgroup, so -2 takes the result of group 2.
    for (int t : tokens) state.formula.formulaTokens.at(1, g, k++) = t;
    // The count has its indices the other way round, group before formula. It has to be written
    // with the tokens, because those of a longer earlier formula stay in the table behind the new
    // ones.
    state.formula.formulaTokenCount.at(g, 1) = static_cast<int>(tokens.size());
  }
  // #1 op #2 with two field operands.
  void binary(int op) {
    fieldOperand(1, 1);
    fieldOperand(2, 2);
    group(1, {1, op, 2});
  }

  double value() {
    // Evaluation comes first: groupValue hands out what the last evaluateFormula left behind.
    evaluator.evaluateFormula(kResult);
    return evaluator.groupValue(1).toDouble();
  }
  std::string date() {
    evaluator.evaluateFormula(kResult);
    return evaluator.groupDate(1);
  }

  SharedState state;
  RecordingReporter reporter;
  // Declared after state and reporter, which it is built from, and it sees later changes to both.
  // The final true lets date errors be shown; an evaluator made with false keeps them to itself.
  FormulaEvaluator evaluator{state, reporter, Date{1993, 6, 15}, true};
};

TEST_F(FormulaTest, SubgroupsFirstThenStrictlyLeftToRight) {
  // COMPUTE #2-(#3+10)
  field(2, "50");
  field(3, "15");
  fieldOperand(1, 2);
  fieldOperand(2, 3);
  constantOperand(3, "10");
  // Group 2 has to be worked out first: 15 + 10 = 25, then 50 - 25 = 25.
  group(1, {1, kSubtract, -2});
  group(2, {2, kAdd, 3});
  EXPECT_DOUBLE_EQ(value(), 25);
  // COMPUTE #2+#3*10: the sum is multiplied
  group(1, {1, kAdd, 2, kMultiply, 3});
  // Group 2 is emptied since group 1 no longer refers to it. Without operator precedence the
  // result is (50 + 15) * 10 = 650, not 200.
  group(2, {});
  EXPECT_DOUBLE_EQ(value(), 650);
}

TEST_F(FormulaTest, OperatorsOnNumbers) {
  struct Case {
    const char* a;
    const char* b;
    int op;
    double expected;
  };
  // A division by 0, or by a value within the tolerance of 0, gives 0 and not an error, and a text
  // that is no number, such as "abc", counts as 0.
  const Case cases[] = {
      {"7", "9", kLarger, 9},     {"9", "7", kLarger, 9},       {"7", "9", kSmaller, 7},
      {"9", "7", kSmaller, 7},    {"10", "4", kDivide, 2.5},    {"10", "0", kDivide, 0},
      {"10", "1E-9", kDivide, 0},  // closer to 0 than the tolerance
      {"2", "10", kPower, 1024},  {" 12.5", "abc", kAdd, 12.5}, {"-3", "4", kMultiply, -12},
  };
  // Sets the two field operands; the operator is replaced in each case below.
  binary(kAdd);
  for (const Case& c : cases) {
    field(1, c.a);
    field(2, c.b);
    group(1, {1, c.op, 2});
    EXPECT_DOUBLE_EQ(value(), c.expected) << c.a << " op " << c.op << " " << c.b;
  }
}

TEST_F(FormulaTest, DatesMovedComparedAndSubtracted) {
  struct Case {
    const char* a;
    int op;
    const char* b;  // a date field, or a number
    bool bIsDate;
    int usage;
    const char* expectedDate;  // COMPUTE-DATE result
    double expectedNumber;     // COMPUTE result
  };
  // The usage decides which kind of result is wanted. Where the formula yields the other kind,
  // COMPUTE gives 0 and COMPUTE-DATE gives kNoDate, and neither counts as a date error, which the
  // check after the loop confirms.
  const Case cases[] = {
      {"01/15/1990", kAdd, "30", false, usagecode::kComputeDate, "02/14/1990", 0},
      {"01/15/1990", kSubtract, "15", false, usagecode::kComputeDate, "12/31/1989", 0},
      {"01/15/90", kAdd, "30", false, usagecode::kComputeDate, "02/14/1990", 0},  // century window
      {"03/01/1992", kSubtract, "02/28/1992", true, kCompute, "", 2},
      {"03/01/1992", kSubtract, "02/28/1992", true, usagecode::kComputeDate, kNoDate, 0},
      {"01/15/1990", kAdd, "30", false, kCompute, "", 0},  // a date where a number belongs
      {"03/01/1992", kLarger, "02/28/1993", true, usagecode::kComputeDate, "02/28/1993", 0},
      {"03/01/1992", kSmaller, "02/28/1993", true, usagecode::kComputeDate, "03/01/1992", 0},
  };
  for (const Case& c : cases) {
    computed(c.usage, 10, c.usage == usagecode::kComputeDate ? "+*" : "+Q");
    field(1, c.a, kDateField);
    field(2, c.b, c.bIsDate ? kDateField : 0);
    binary(c.op);
    evaluator.evaluateFormula(kResult);
    if (c.usage == usagecode::kComputeDate) {
      EXPECT_EQ(evaluator.groupDate(1), c.expectedDate) << c.a << " op " << c.op << " " << c.b;
    } else {
      EXPECT_DOUBLE_EQ(evaluator.groupValue(1).toDouble(), c.expectedNumber)
          << c.a << " op " << c.op << " " << c.b;
    }
  }
  EXPECT_TRUE(reporter.dateErrors.empty());
}

TEST_F(FormulaTest, NumberBeforeADateAndDateConstants) {
  computed(usagecode::kComputeDate, 10, "+*");
  // COMPUTE-DATE 30+#1: the date moved by the running number of days
  constantOperand(1, "30");
  fieldOperand(2, 1);
  field(1, "01/15/1990", kDateField);
  group(1, {1, kAdd, 2});
  EXPECT_EQ(date(), "02/14/1990");
  // COMPUTE-DATE '12/31/1999'+1 and the placeholder date 'MM/DD/YY'+0
  state.formula.formulaConstants.at(1).clear();
  // The quotes belong to the stored constant and mark it as a date. The constants were cleared
  // just before, so this one starts at position 1 again.
  constantOperand(1, "'12/31/1999'");
  constantOperand(2, "1");
  group(1, {1, kAdd, 2});
  EXPECT_EQ(date(), "01/01/2000");
  state.formula.formulaConstants.at(1).clear();
  constantOperand(1, "'MM/DD/YY'");
  constantOperand(2, "0");
  // The group still reads operand 1 plus operand 2. The placeholder becomes today's date, and
  // moving it by 0 days keeps its "-" separators.
  EXPECT_EQ(date(), "06-15-1993");
  // COMPUTE-DATE (#1+7)-2: a subgroup's date is taken by its parent
  state.formula.formulaConstants.at(1).clear();
  fieldOperand(1, 1);
  constantOperand(2, "7");
  constantOperand(3, "2");
  // The subgroup moves 01/15 to 01/22, and the parent takes 2 days off again.
  group(1, {-2, kSubtract, 3});
  group(2, {1, kAdd, 2});
  EXPECT_EQ(date(), "01/20/1990");
}

TEST_F(FormulaTest, FirstDateErrorOfACopyIsShownAndMayEndTheReport) {
  computed(usagecode::kComputeDate, 10, "+*");
  field(1, "01/15/1990", kDateField);
  field(2, "2");
  binary(kMultiply);
  EXPECT_EQ(date(), kNoDate);
  // The second evaluation fails in the same way but must not add a second message.
  EXPECT_EQ(date(), kNoDate);
  ASSERT_EQ(reporter.dateErrors.size(), 1u);  // later errors of the copy pass silently
  EXPECT_EQ(reporter.dateErrors[0], "125-OPERATION ON DATE AND NUMBER OTHER THAN +,- ");
  EXPECT_FALSE(evaluator.interruptRequested());

  // A new copy may show its first error again, so the next failure is reported although one was
  // shown before.
  evaluator.startCopy();
  // The reporter now answers an error with a request to stop, which the evaluator has to remember
  // until the next copy starts.
  reporter.interrupt = true;
  field(1, "          ", kDateField);  // a blank date moved by days
  binary(kAdd);
  EXPECT_EQ(date(), kNoDate);
  ASSERT_EQ(reporter.dateErrors.size(), 2u);
  EXPECT_EQ(reporter.dateErrors[1], "127-COMPUTED DATE OUTSIDE LIMITS OF 1800-2200");
  EXPECT_TRUE(evaluator.interruptRequested());

  evaluator.startCopy();
  EXPECT_FALSE(evaluator.interruptRequested());
  // The operands are still #1+#2, so the bad month is met while the date is being moved.
  field(1, "13/01/1990", kDateField);
  EXPECT_EQ(date(), kNoDate);
  EXPECT_EQ(reporter.dateErrors.back(), "124-DATE VALUE ERROR 13/01/1990");
}

TEST_F(FormulaTest, DateErrorsAreOnlyRecordedInSelectionOrPlainMode) {
  RecordingReporter quiet;
  // Shares the state but has its own reporter, so a message from either evaluator can be traced to
  // it.
  FormulaEvaluator sift(state, quiet, Date{1993, 6, 15}, false);
  computed(usagecode::kComputeDate, 10, "+*");
  field(1, "01/15/1990", kDateField);
  field(2, "01/15/1990", kDateField);
  binary(kAdd);  // error 4
  sift.evaluateFormula(kResult);
  EXPECT_EQ(sift.groupDate(1), kNoDate);
  // The error state tells the two silent cases apart: 2 for an evaluator that may not show errors,
  // 1 for status 0 below.
  EXPECT_EQ(sift.dateErrorState(), 2);

  state.handover.statusCode = 0;
  evaluator.evaluateFormula(kResult);
  EXPECT_EQ(evaluator.dateErrorState(), 1);
  EXPECT_TRUE(quiet.dateErrors.empty());
  EXPECT_TRUE(reporter.dateErrors.empty());
}

TEST_F(FormulaTest, TotalsModeComputesFromTheTotalsOfTheLevel) {
  // COMPUTE #2/#3 over totals: the quotient of the totals, not a total of quotients
  fieldOperand(1, 2);
  fieldOperand(2, 3);
  constantOperand(3, "'01/01/1990'");  // a date constant reads as 0 here
  group(1, {1, kDivide, 2, kAdd, 3});
  // One row more than the highest field number used, so that row kResult exists; the columns are
  // the total levels.
  Table2<Decimal> totals(kResult + 1, 3);
  totals.at(2, 2) = Decimal(30);
  totals.at(3, 2) = Decimal(12);
  // Level 1 holds other figures: read by mistake, it would give 1 / 0, which counts 0, and not 30
  // / 12 = 2.5.
  totals.at(2, 1) = Decimal(1);
  evaluator.evaluateFormulaTotals(kResult, totals, 2);
  EXPECT_DOUBLE_EQ(totals.at(kResult, 2).toDouble(), 2.5);
  EXPECT_DOUBLE_EQ(totals.at(kResult, 1).toDouble(), 0);
  // a total that is not a finite number counts 0
  constantOperand(4, "-1");
  // 0 to the power -1 is not finite. Stored as it is, it would spoil whatever is computed from
  // this total later.
  group(1, {1, kPower, 4});
  totals.at(2, 2) = Decimal(0);
  evaluator.evaluateFormulaTotals(kResult, totals, 2);
  EXPECT_DOUBLE_EQ(totals.at(kResult, 2).toDouble(), 0);
}

TEST_F(FormulaTest, QuotientTimesItsDivisorGivesTheDividendBack) {
  // COMPUTE #2/#3*#3 over totals of 1 and 3: 1, not the .999... that a cut prints as .99
  fieldOperand(1, 2);
  fieldOperand(2, 3);
  fieldOperand(3, 3);
  group(1, {1, kDivide, 2, kMultiply, 3});
  Table2<Decimal> totals(kResult + 1, 1);
  totals.at(2, 1) = Decimal(1);
  totals.at(3, 1) = Decimal(3);
  evaluator.evaluateFormulaTotals(kResult, totals, 1);
  // The comparison has to be exact: as a double, 34 nines after the point would round to 1 and
  // pass too.
  EXPECT_EQ(totals.at(kResult, 1), Decimal(1));
  // without a tolerance a division by 0 still gives 0
  state.capacity.numericTolerance = 0;
  // With tolerance 0 no divisor is merely close to zero, so zero itself has to be caught
  // separately.
  totals.at(3, 1) = Decimal();
  evaluator.evaluateFormulaTotals(kResult, totals, 1);
  EXPECT_TRUE(totals.at(kResult, 1).isZero());
}

TEST_F(FormulaTest, ComputedFieldText) {
  struct Case {
    const char* a;
    int op;
    const char* b;
    int length;
    const char* format;
    bool signPosition;
    const char* expected;
  };
  // The text is cut or padded to the field length. Decimals may be lost, but whole digits may not:
  // 12345.5 fits 5 places as "12345", while 123456 becomes asterisks. A sign position keeps the
  // first place free, which moves 12.5 one place to the right. Format "+I" takes the next lower
  // whole number, so -2.5 prints as -3.
  const Case cases[] = {
      {"12.5", kAdd, "0", 6, "+Q", false, "12.5  "},
      {"12.5", kAdd, "0", 6, "+Q", true, " 12.5 "},
      {"-.75", kAdd, "0", 6, "+Q", false, "-.75  "},
      {"12.5", kAdd, "0", 6, "+I", false, "12    "},
      {"-2.5", kAdd, "0", 6, "+I", false, "-3    "},
      {"10", kDivide, "3", 6, "+Q", false, "3.3333"},   // decimals cut from the right
      {"12345", kAdd, "0.5", 5, "+Q", false, "12345"},  // the point just past the end
      {"123456", kAdd, "0", 5, "+Q", false, "*****"},
      {"123456", kAdd, "0.5", 5, "+Q", false, "*****"},
      {"0", kPower, "-1", 4, "+Q", false, "****"},  // not a finite number
      {"-8", kPower, ".5", 4, "+Q", false, "****"},
      // A decimal product keeps its decimal digits, not the binary tail that cutting keeps.
      {"15", kMultiply, "368.64", 10, "+Q", false, "5529.6    "},
      {"15", kMultiply, "368.64", 10, "+Q", true, " 5529.6   "},
      {"12.345", kAdd, "0", 5, "+Q", false, "12.34"},
  };
  for (const Case& c : cases) {
    computed(kCompute, c.length, c.format);
    field(1, c.a);
    field(2, c.b);
    binary(c.op);
    evaluator.evaluateFormula(kResult);
    EXPECT_EQ(evaluator.computedFieldText(kResult, c.signPosition), c.expected)
        << c.a << " op " << c.op << " " << c.b;
  }
  // Length 8 leaves room for a two-digit year only.
  computed(usagecode::kComputeDate, 8, "&*");
  field(1, "01/15/1990", kDateField);
  field(2, "30");
  binary(kAdd);
  evaluator.evaluateFormula(kResult);
  EXPECT_EQ(evaluator.computedFieldText(kResult, false), "02/14/90");
  // The operator is still an addition, and two dates cannot be added; the failed date prints as
  // asterisks in the shape of a date.
  field(2, "01/15/1990", kDateField);
  evaluator.evaluateFormula(kResult);
  EXPECT_EQ(evaluator.computedFieldText(kResult, false), "**/**/**");
}

TEST_F(FormulaTest, NoFormulaGivesZeroNotAStaleValue) {
  binary(kAdd);
  // The 11 is computed first so that a result left over from it would show once the link is gone.
  field(1, "5");
  field(2, "6");
  EXPECT_DOUBLE_EQ(value(), 11);
  state.formula.formulaLink.at(3, 1, kResult) = 0;
  EXPECT_DOUBLE_EQ(value(), 0);
}

}  // namespace
}  // namespace lister

namespace lister {
namespace {

TEST_F(FormulaTest, DamagedFormulaTablesNeverCrash) {
  // A fixed seed, so that a round that fails can be repeated.
  std::uint32_t seed = 777;
  // Returns a number from lo to hi, both included. The product wraps round, which is well defined
  // for unsigned numbers, and the low 8 bits are dropped because in such a generator they repeat
  // after a short cycle.
  auto next = [&seed](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
  };
  field(1, "01/15/1990", kDateField);
  field(2, "12");
  // The last quote opens a date that never closes. The text is 12 characters long, so the starts
  // and lengths drawn below often point before or past it.
  state.formula.formulaConstants.at(1) = "'12/31/99'7'";
  Table2<Decimal> totals(kResult + 1, 2);
  SharedState::Formula& formula = state.formula;
  for (int round = 0; round < 500; ++round) {
    computed(next(0, 12), next(0, 12), next(0, 1) ? "+*" : "+I");
    // Counts may be negative or have nothing to do with the tokens present, and a negative token
    // may name its own group or close a circle of groups, so the evaluation must end by itself
    // whatever the tables say.
    for (int g = 1; g <= formula.formulaTokens.size2(); ++g) {
      formula.formulaTokenCount.at(g, 1) = next(-1, 25);
      for (int k = 1; k <= formula.formulaTokens.size3(); ++k)
        formula.formulaTokens.at(1, g, k) = next(-12, 12);
    }
    for (int k = 1; k <= formula.formulaOperands.size2(); ++k) {
      formula.formulaOperands.at(1, k, operandslot::kStartOrItem) = next(-3, 15);
      formula.formulaOperands.at(1, k, operandslot::kLength) = next(-1, 12);
    }
    evaluator.evaluateFormula(kResult);
    // However damaged the formula, the text must be exactly as long as the field, a length of 0
    // included, because it is placed into a line of fixed columns.
    EXPECT_EQ(evaluator.computedFieldText(kResult, round % 2 == 0).size(),
              static_cast<size_t>(state.fields.fieldAttr.at(kResult, attr::kLength)));
    // Levels 0 to 3 are asked of a table that has two, so a level outside it must be tolerated
    // too.
    evaluator.evaluateFormulaTotals(kResult, totals, next(0, 3));
  }
}

}  // namespace
}  // namespace lister
