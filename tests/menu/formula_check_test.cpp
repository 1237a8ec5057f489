/*
 * Formulas held in the header of a view item are checked, compiled, described in error messages
 * and renumbered here, with no console or files involved. Most tests build the same five-item
 * view, put a formula into item 3 and call the checker with fixed limits. The compiled form has
 * three linked parts: a string of constants, a list of operands pointing at fields or into that
 * string, and groups of tokens pointing at operands or at other groups. Final mode also checks the
 * operands, which typing mode leaves alone.
 */
#include "menu/formula_check.h"

#include <gtest/gtest.h>

namespace lister {
namespace {

// Several expected results depend on these numbers. A group limit of 20 tokens allows 10 operands,
// as each takes two tokens with its operator, and an operator's code is its place in
// formulaOperators, from 1 for + to 7 for >.
FormulaLimits limits() {
  FormulaLimits l;
  l.maxComputedFields = 5;
  l.maxFormulaGroups = 5;
  l.maxGroupTokens = 20;
  l.formulaOperators = "+-*/^<>";
  l.wholeFieldFormatChars = "QI$N";
  return l;
}

// Items 1 and 2 numeric, item 3 numeric and computed, item 4 a caption, item 5 a date field.
std::vector<FormulaItem> view(const std::string& formula, int computedItem = 3) {
  std::vector<FormulaItem> items = {
      {5, "(N", "", "AMOUNT", ""},
      {5, "", "", "PRICE", ""},
      {8, "+Q", "", "TOTAL", ""},
      {0, "", "", "NOTE:", ""},
      {10, "%N$L%N$L'N", "0000000000", "DUE", "NNLNNLNNNN"},
  };
  // Item numbers count from 1, as in the #n references, hence the subtraction.
  items[static_cast<size_t>(computedItem - 1)].header = formula;
  return items;
}

struct Case {
  std::string formula;
  int error;
  std::string operandText;
};

TEST(CheckFormula, FinalModeErrorsAndValidFormulas) {
  // Limits are crossed by one: the long sum has 11 operands against 10, and the nested case has 6
  // sets of parentheses against 5. A leading sign before a field is a construction error, while an
  // empty or incomplete group gives 15.
  const Case cases[] = {
      {"COMPUTE #1+#2", 0, ""},
      {"COMPUTE (#1+#2", 13, ""},
      {"COMPUTE #1+()", 15, ""},
      {"COMPUTE #1+", 15, ""},
      {"COMPUTE -#1", 14, ""},
      {"COMPUTE #9", 17, "#9"},
      {"COMPUTE #4+1", 17, "#4"},
      {"COMPUTE #1+1x", 17, "1x"},
      {"COMPUTE (*5)+#2", 15, ""},
      {"COMPUTE (#1)(#2)", 15, ""},
      {"COMPUTE #5+30", 0, ""},
      {"COMPUTE 12345678901234567+#1", 17, "12345678901234567"},
      {"COMPUTE #1+#2+#1+#2+#1+#2+#1+#2+#1+#2+#1", 14, ""},
      {"COMPUTE ((((((#1))))))", 13, ""},
      {"COMPUTE ", 15, ""},
  };
  for (const Case& c : cases) {
    // The arguments after the items are the number of the item being checked, 3, and the count of
    // computed fields, 1, which stays below the limit of 5.
    FormulaResult r = checkFormula(view(c.formula), 3, 1, FormulaMode::Final, limits());
    EXPECT_EQ(r.error, c.error) << c.formula;
    if (c.error == 17) {
      EXPECT_EQ(r.operandText, c.operandText) << c.formula;
    }
  }
}

TEST(CheckFormula, DateConstants) {
  // The rejected constants are a day that February lacks, a month 13 and a mix of two separators.
  // The letter patterns pass without being real dates.
  const Case cases[] = {
      {"COMPUTE-DATE '02/30/90'", 17, "'02/30/90'"},
      {"COMPUTE-DATE '13/01/90'", 17, "'13/01/90'"},
      {"COMPUTE-DATE '12/31-1999'", 17, "'12/31-1999'"},
      {"COMPUTE-DATE '12-31-1999'", 0, ""},
      {"COMPUTE-DATE 'MM/DD/YY'", 0, ""},
      {"COMPUTE-DATE 'MM/DD/YYYY'+7", 0, ""},
  };
  for (const Case& c : cases) {
    auto items = view(c.formula);
    // Item 3 is replaced as a whole, because a date result needs a different length and format
    // from the numeric TOTAL.
    items[2] = {10, "+*", c.formula, "WHEN", ""};
    FormulaResult r = checkFormula(items, 3, 1, FormulaMode::Final, limits());
    EXPECT_EQ(r.error, c.error) << c.formula;
    if (c.error == 17) {
      EXPECT_EQ(r.operandText, c.operandText) << c.formula;
    }
  }
}

TEST(CheckFormula, CompilesOneGroupForASimpleSum) {
  FormulaResult r = checkFormula(view("COMPUTE #1+#2"), 3, 1, FormulaMode::Final, limits());
  ASSERT_EQ(r.error, 0);
  // An operand with a second number of 0 is a field reference, so {1, 0} is #1.
  EXPECT_EQ(r.compiled.operands, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}}));
  // Tokens alternate between operand and operator: operand 1, operator 1 (+), operand 2.
  EXPECT_EQ(r.compiled.groups, (std::vector<std::vector<int>>{{1, 1, 2}}));
  EXPECT_FALSE(r.compiled.selfReference);
}

TEST(CheckFormula, CompilesNestedGroupsWithConstants) {
  FormulaResult r =
      checkFormula(view("COMPUTE #2 - ( #3 + 10 )"), 3, 1, FormulaMode::Final, limits());
  ASSERT_EQ(r.error, 0);
  EXPECT_EQ(r.compiled.constants, "10");
  // A constant is stored as its start, counted from 1, and its length in the constants string: {1,
  // 2} is the "10".
  EXPECT_EQ(r.compiled.operands, (std::vector<std::pair<int, int>>{{2, 0}, {3, 0}, {1, 2}}));
  // A negative token names a group, so -2 stands for the parentheses, compiled as group 2: operand
  // 2 plus operand 3.
  EXPECT_EQ(r.compiled.groups, (std::vector<std::vector<int>>{{1, 2, -2}, {2, 1, 3}}));
  EXPECT_TRUE(r.compiled.selfReference);  // #3 inside the formula of item 3
}

TEST(CheckFormula, SignAfterOpeningBelongsToTheConstant) {
  FormulaResult r = checkFormula(view("COMPUTE (-5)+#2"), 3, 1, FormulaMode::Final, limits());
  ASSERT_EQ(r.error, 0);
  EXPECT_EQ(r.compiled.constants, "-5");
  EXPECT_EQ(r.compiled.operands, (std::vector<std::pair<int, int>>{{1, 2}, {2, 0}}));
  // Operands are numbered in reading order, so the constant inside the parentheses is operand 1
  // although its group comes second.
  EXPECT_EQ(r.compiled.groups, (std::vector<std::vector<int>>{{-2, 1, 2}, {1}}));
}

TEST(CheckFormula, DateConstantKeepsQuotesAndSeparators) {
  auto items = view("");
  items[2] = {10, "+*", "COMPUTE-DATE '12/31/1999'", "WHEN", ""};
  FormulaResult r = checkFormula(items, 3, 1, FormulaMode::Final, limits());
  ASSERT_EQ(r.error, 0);
  EXPECT_EQ(r.compiled.constants, "'12/31/1999'");
  // The length 12 is the ten characters of the date plus both quotes.
  EXPECT_EQ(r.compiled.operands, (std::vector<std::pair<int, int>>{{1, 12}}));
}

TEST(CheckFormula, TallyOnItselfMarksTheItem) {
  FormulaResult r = checkFormula(view("TALLY #3+1"), 3, 1, FormulaMode::Final, limits());
  ASSERT_EQ(r.error, 0);
  EXPECT_TRUE(r.compiled.selfReference);
}

TEST(CheckFormula, FormatAndCountErrors) {
  auto items = view("COMPUTE #1");
  items[2].format = "+X";
  EXPECT_EQ(checkFormula(items, 3, 1, FormulaMode::Final, limits()).error, 12);
  // A count of 6 computed fields exceeds the limit of 5. Final mode also reports the header as
  // emptied; typing mode does not.
  FormulaResult over = checkFormula(view("COMPUTE #1"), 3, 6, FormulaMode::Final, limits());
  EXPECT_EQ(over.error, 11);
  EXPECT_TRUE(over.headerEmptied);
  EXPECT_FALSE(checkFormula(view("COMPUTE #1"), 3, 6, FormulaMode::Typing, limits()).headerEmptied);
}

TEST(CheckFormula, TypingModeSkipsOperandChecks) {
  // A reference to a missing field is only found by the final check.
  EXPECT_EQ(checkFormula(view("COMPUTE #9"), 3, 1, FormulaMode::Typing, limits()).error, 0);
  // Parentheses are still checked while typing, and the missing field 9 goes unreported.
  EXPECT_EQ(checkFormula(view("COMPUTE (#9"), 3, 1, FormulaMode::Typing, limits()).error, 13);
}

TEST(CheckFormula, OperationLimitFollowsGroupTokens) {
  FormulaLimits l = limits();
  l.maxGroupTokens = 6;  // three operands
  EXPECT_EQ(checkFormula(view("COMPUTE #1+(#2*#1)"), 3, 1, FormulaMode::Final, l).error, 0);
  EXPECT_EQ(checkFormula(view("COMPUTE #1+#2+#1+#2"), 3, 1, FormulaMode::Final, l).error, 14);
}

TEST(FormulaErrorText, NumbersHaveBlanksOnBothSides) {
  FormulaLimits l = limits();
  FormulaResult r;
  r.error = 11;
  EXPECT_EQ(formulaErrorText(r, 3, "TOTAL", FormulaMode::Final, l),
            "11-MAXIMUM FIELDS ( 5 ) EXCEEDED");
  r.error = 12;
  EXPECT_EQ(formulaErrorText(r, 3, "TOTAL", FormulaMode::Final, l),
            "12-FORMAT ERROR IN FIELD= 3 ,TOTAL");
  EXPECT_EQ(formulaErrorText(r, 3, "TOTAL", FormulaMode::Typing, l), "12-FORMAT ERROR ");
  r.error = 13;
  EXPECT_EQ(formulaErrorText(r, 3, "", FormulaMode::Final, l),
            "13-PARENTHESIS INEQUALITY, OR MORE THAN 5  SETS");
  r.error = 14;
  // The 10 is half of maxGroupTokens, 20.
  EXPECT_EQ(formulaErrorText(r, 3, "", FormulaMode::Final, l),
            "14-WRONG CONSTRUCTION,OR MORE THAN 10  OPERATIONS");
}

TEST(RenumberFormula, MovesReferencesAtOrAfterThePosition) {
  struct R {
    std::string formula;
    int position;
    bool inserted;
    std::string expected;
  };
  // References at or after the position go up by one on insertion and down by one on removal. A #
  // without a number replaces the whole formula with a zero one, and digits inside a quoted date
  // stay untouched.
  const R cases[] = {
      {"COMPUTE #1+#4", 2, false, "COMPUTE #1+#3"},
      {"TALLY #1+1", 1, false, "TALLY #0+1"},
      {"COMPUTE #3 + #5", 3, false, "COMPUTE #2+ #4"},  // "3 " shrinks to "2"
      {"COMPUTE #9+#2", 2, true, "COMPUTE #10+#3"},
      {"COMPUTE #10+#2", 3, false, "COMPUTE #9+#2"},
      {"COMPUTE #2 +1", 1, true, "COMPUTE #3+1"},  // the blank was part of the number field
      {"TALLY #+1", 1, true, "TALLY 0"},
      {"COMPUTE-DATE #+1", 1, true, "COMPUTE 0"},
      {"COMPUTE #+1", 1, true, "COMPUTE 0"},
      {"COMPUTE-DATE '12/31/1999'+#2", 2, true, "COMPUTE-DATE '12/31/1999'+#3"},
  };
  for (const R& c : cases)
    EXPECT_EQ(renumberFormula(c.formula, c.position, c.inserted), c.expected) << c.formula;
}

TEST(RenumberFormula, GrownFormulaIsCutAt70) {
  // The loop adds 20 references to reach 68 characters and the last one makes 70. Each of the 21
  // grows from #9 to #10, so the full result would be 91 characters.
  std::string formula = "COMPUTE ";
  while (formula.size() < 68) formula += "#9+";
  formula += "#9";
  std::string out = renumberFormula(formula, 1, true);
  EXPECT_EQ(out.size(), 70u);
  EXPECT_EQ(out.substr(0, 12), "COMPUTE #10+");
}

}  // namespace
}  // namespace lister

namespace lister {
namespace {

// Formulas stored in a view definition are file content: any text must give an error or a
// consistent compiled form, never a crash.
TEST(CheckFormula, AnyTextGivesAnErrorOrAConsistentCompiledForm) {
  const std::string alphabet = "#0123456789.+-*/^<>()'_ MDY";
  // A fixed seed makes each run produce the same formulas, so a failure can be repeated.
  unsigned seed = 12345;
  auto next = [&]() { return seed = seed * 1103515245u + 12345u; };
  for (int n = 0; n < 20000; ++n) {
    std::string body;
    const int length = static_cast<int>(next() % 24);
    // The shift drops the low bits, which repeat in short cycles in a generator of this kind.
    for (int i = 0; i < length; ++i) body += alphabet[(next() >> 8) % alphabet.size()];
    const std::string formula = (n % 3 == 0   ? "COMPUTE-DATE "
                                 : n % 3 == 1 ? "TALLY "
                                              : "COMPUTE ") +
                                body;
    auto items = view(formula);
    for (FormulaMode mode : {FormulaMode::Typing, FormulaMode::Final}) {
      FormulaResult r = checkFormula(items, 3, 1, mode, limits());
      // Typing mode is run only to show that it returns; the structure is checked for error-free
      // final results.
      if (r.error != 0 || mode == FormulaMode::Typing) continue;
      const int operands = static_cast<int>(r.compiled.operands.size());
      const int groups = static_cast<int>(r.compiled.groups.size());
      for (int g = 1; g <= groups; ++g) {
        const auto& group = r.compiled.groups[static_cast<size_t>(g - 1)];
        // An odd size means that a group is never empty and never ends in an operator.
        ASSERT_EQ(group.size() % 2, 1u) << formula;
        // Even indexes hold operands or subgroups, odd ones operators. As a subgroup's number is
        // above its parent's, groups cannot refer to each other in a circle.
        for (size_t t = 0; t < group.size(); t += 2) {
          // An operand, or a subgroup numbered above its parent.
          ASSERT_TRUE(group[t] > 0 ? group[t] <= operands : -group[t] > g && -group[t] <= groups)
              << formula;
          if (t + 1 < group.size()) {
            ASSERT_TRUE(group[t + 1] >= 1 && group[t + 1] <= 7) << formula;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace lister
