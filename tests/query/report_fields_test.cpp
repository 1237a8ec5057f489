/*
 * Checks how the report settings of each item are derived and changed: usage codes from header and
 * format, a fresh specification from the captions, the default selection, decimals and totals. The
 * tests build a small field table, call one function on the shared state and read the changed
 * tables back. Usage codes link several of them, since they mark an item as numeric, a date or
 * computed and decide which totals options it accepts.
 */
#include "query/report_fields.h"

#include <gtest/gtest.h>

#include "query/ask_menus.h"
#include "query_fixture.h"

namespace lister {
namespace {

using testing::Item;

TEST(ReportFields, UsageCodesFollowFormulaThenDateThenFormat) {
  // Date mask "NNLNNLNNNN" coded as pairs: 2 N, 1 L, 2 N, 1 L, 4 N.
  const std::string date10 = "%N$L%N$L'N";
  // The order of the checks matters: item A also contains the word COMPUTE but must become 12, not
  // 2. Item B needs both the ten-character mask and a header of at least 8 characters to become
  // 11. F and G differ only in the mask character, and only 9 makes the item numeric, code 4.
  SharedState s = testing::stateWithItems({
      Item("A", 10, "", 1, "X COMPUTE-DATE #1+3"),
      Item("B", 10, date10, 1, "MM/DD/YYYY"),
      Item("C", 10, date10, 1, "SHORT"),  // header under 8: not a date
      Item("D", 7, "", 1, "TALLY #1"),
      Item("E", 7, "", 1, "COMPUTE #1*2"),
      Item("F", 7, "&9"),
      Item("G", 7, "&X"),
  });
  deriveUsageCodes(s);
  const int expected[] = {12, 11, 0, 1, 2, 4, 0};
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(usageCodeOf(s, i), expected[i - 1]) << "item " << i;
}

TEST(ReportFields, FreshStartTakesHeadersFromCaptionsWithoutTheColon) {
  SharedState s = testing::stateWithItems({Item("NAME:", 10), Item(":", 3), Item("CITY", 8)});
  s.report.fieldSelected.at(1) = 1;
  s.report.sortKeys.at(1, 1) = 2;
  s.report.sortKeyLength = 8;
  s.query.queryText = "#1=A";
  // Row 61 lies one past the 60 items the table allows and holds the report title, so a fresh
  // start has to clear it too.
  s.fields.fieldHeader.at(61) = "OLD TITLE";
  startFreshSpecification(s);
  EXPECT_EQ(s.report.columnHeader.at(1), "NAME");
  EXPECT_EQ(s.report.columnHeader.at(2), "");
  EXPECT_EQ(s.report.columnHeader.at(3), "CITY");
  EXPECT_EQ(s.report.fieldSelected.at(1), 0);
  EXPECT_EQ(s.report.printLength.at(3), 8);
  EXPECT_EQ(s.report.sortKeys.at(1, 1), 0);
  EXPECT_EQ(s.report.sortKeyLength, 0);
  EXPECT_EQ(s.query.queryText, "");
  EXPECT_EQ(s.fields.fieldHeader.at(61), "");
  EXPECT_EQ(s.report.reportStyle, 2);
  // Both names are made from the screen file B:CUSTOMER.SCR, keeping drive and name and changing
  // the extension.
  EXPECT_EQ(s.report.selectionFileName, "B:CUSTOMER.SEL");
  EXPECT_EQ(s.report.formFileName, "B:CUSTOMER.FRM");
}

TEST(ReportFields, DefaultSelectionSkipsCaptionsAndExcludedHiddenItems) {
  SharedState s = testing::itemState();
  s.fields.hiddenItemsExcluded = 1;
  // A leftover 1 with no item marked does not count as a choice. The defaults are still set and
  // the flag returns to 0, which tells a default selection from one the user made.
  s.report.fieldsSelected = 1;
  applyDefaultSelection(s);
  EXPECT_EQ(s.report.fieldsSelected, 0);
  for (int i = 1; i <= 10; ++i)
    EXPECT_EQ(s.report.fieldSelected.at(i), (i == 7 || i == 9) ? 0 : 1) << "item " << i;

  SharedState chosen = testing::itemState();
  chosen.report.fieldSelected.at(3) = 1;
  chosen.report.fieldsSelected = 1;
  // Item 3 was chosen, so nothing may be added to the selection.
  applyDefaultSelection(chosen);
  EXPECT_EQ(chosen.report.fieldsSelected, 1);
  EXPECT_EQ(chosen.report.fieldSelected.at(1), 0);
}

TEST(ReportFields, DecimalsFollowTheEditedMask) {
  SharedState s = testing::stateWithItems({Item("AMOUNT", 7, "*9")});  // '*' = 35+7: none
  EXPECT_TRUE(hasDecimals(s, 1));
  EXPECT_EQ(displayMask(s, 1), "9999999");
  // Two places after the point give 2 decimals. The shown mask keeps the item's length of 7, so
  // the point takes the place of one digit.
  setDecimalsFromMask(s, 1, "NNNN.NN");
  EXPECT_EQ(decimalsOf(s, 1), 2);
  EXPECT_EQ(displayMask(s, 1), "9999.99");
  setDecimalsFromMask(s, 1, "NNNNNNN");
  // A count equal to the item's length stands for no decimals, hence 7 and not 0.
  EXPECT_EQ(decimalsOf(s, 1), 7);
  EXPECT_EQ(displayMask(s, 1), "9999999");
  setDecimalsFromMask(s, 1, "NNNNNN.");  // a point in the last place is no decimal point
  EXPECT_EQ(decimalsOf(s, 1), 7);
  SharedState text = testing::stateWithItems({Item("CODE", 4, "'X")});
  EXPECT_FALSE(hasDecimals(text, 1));
  setDecimalsFromMask(text, 1, "X.XX");
  EXPECT_EQ(text.fields.fieldFormat.at(1), "'X");
}

TEST(ReportFields, TotalsOptionsKeepTheAverageAndRefuseOtherItems) {
  SharedState s = testing::itemState();
  struct Case {
    int code, position, after;  // position: the option's place on the totals menu
    bool ok;
  };
  // Positions 1 and 2 set the code to 1 or 2 but keep an added 4, so 6 becomes 5 and 5 becomes 6.
  // Position 3 adds the 4: 1 becomes 5 and 4 becomes 8, while 8 and 12 stay as they are. Plain
  // numeric (4) and date (11) items refuse the first two positions and keep their code.
  const Case cases[] = {{2, 1, 1, true}, {6, 1, 5, true}, {1, 1, 1, true},    {4, 1, 4, false},
                        {1, 2, 2, true}, {5, 2, 6, true}, {11, 2, 11, false}, {1, 3, 5, true},
                        {4, 3, 8, true}, {8, 3, 8, true}, {12, 3, 12, true}};
  for (const Case& c : cases) {
    setUsageCode(s, 1, c.code);
    const int option = askmenu::kTotalsOptions[c.position - 1];
    EXPECT_EQ(applyTotalsOption(s, 1, option), c.ok) << c.code << " " << c.position;
    EXPECT_EQ(usageCodeOf(s, 1), c.after) << c.code << " " << c.position;
  }
}

}  // namespace
}  // namespace lister
