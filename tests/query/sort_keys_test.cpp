/*
 * Checks the sort key and break tables kept in SharedState.report. Keys are named with nameSortKey
 * and breaks marked with markBreak, some rows are then edited by hand, and finishSortKeys brings
 * both tables into their final form. A key row holds the item (negative for descending), the start
 * and the length; a break row holds item, start, length and type. selectionCurrent is the shared
 * flag that drops to 0 when a key change makes the earlier sort stale.
 */
#include "query/sort_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "query_fixture.h"

namespace lister {
namespace {

// Reads only as many rows as sortKeyCount reports, because cleared rows keep their old start and
// length.
std::vector<std::array<int, 3>> keysOf(const SharedState& s) {
  std::vector<std::array<int, 3>> out;
  for (int k = 1; k <= sortKeyCount(s); ++k)
    out.push_back(
        {s.report.sortKeys.at(k, 1), s.report.sortKeys.at(k, 2), s.report.sortKeys.at(k, 3)});
  return out;
}
std::vector<std::array<int, 4>> breaksOf(const SharedState& s) {
  std::vector<std::array<int, 4>> out;
  for (int b = 1; b <= s.report.breakCount; ++b)
    out.push_back({s.report.breakFields.at(b, 1), s.report.breakFields.at(b, 2),
                   s.report.breakFields.at(b, 3), s.report.breakFields.at(b, 4)});
  return out;
}

TEST(SortKeys, EligibilityFollowsLengthPositionAndHiddenRule) {
  SharedState s = testing::itemState();
  EXPECT_TRUE(isEligibleItem(s, 1));
  EXPECT_FALSE(isEligibleItem(s, 7));  // caption
  EXPECT_FALSE(isEligibleItem(s, 0));
  // Items run from 1 to fieldCount, so 0 and 11 test both sides of the range.
  EXPECT_FALSE(isEligibleItem(s, 11));  // past fieldCount
  EXPECT_TRUE(isEligibleItem(s, 9));    // hidden, host screen
  s.fields.hiddenItemsExcluded = 1;
  EXPECT_FALSE(isEligibleItem(s, 9));
  s.fields.fieldAttr.at(8, attr::kPosition) = -1;
  EXPECT_FALSE(isEligibleItem(s, 8));
}

TEST(SortKeys, NamingAKeyAddsAWholeItemAscendingOrMakesAnExistingOneAscending) {
  SharedState s = testing::itemState();
  s.report.selectionCurrent = 1;
  int n = 0;
  EXPECT_EQ(nameSortKey(s, 3, n), 1);
  EXPECT_EQ(s.report.selectionCurrent, 0);
  EXPECT_EQ(nameSortKey(s, 5, n), 2);
  EXPECT_EQ(n, 2);
  // The hand-made row is descending and covers part of the item: start 4, length 3. Naming item 5
  // again must turn only the sign.
  s.report.sortKeys.at(2, 1) = -5;
  s.report.sortKeys.at(2, 2) = 4;
  s.report.sortKeys.at(2, 3) = 3;
  s.report.selectionCurrent = 1;
  EXPECT_EQ(nameSortKey(s, 5, n), 2);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(keysOf(s), (std::vector<std::array<int, 3>>{{3, 1, 12}, {5, 4, 3}}));
  EXPECT_EQ(s.report.selectionCurrent, 0);  // the key turned ascending: the sort is stale
  s.report.selectionCurrent = 1;
  EXPECT_EQ(nameSortKey(s, 5, n), 2);
  EXPECT_EQ(s.report.selectionCurrent, 1);  // an ascending key named again changes nothing
}

TEST(SortKeys, BreaksChangeTypeInPlaceAndStopAtTheCapacity) {
  SharedState s = testing::itemState();
  s.capacity.maxBreakFields = 2;
  EXPECT_TRUE(markBreak(s, 3, 0));
  // The same item with another type rewrites column 4 of its row, so it uses no second place of
  // the two.
  EXPECT_TRUE(markBreak(s, 3, 1));
  EXPECT_EQ(s.report.breakCount, 1);
  EXPECT_EQ(s.report.breakFields.at(1, 4), 1);
  EXPECT_TRUE(markBreak(s, 5, 0));
  EXPECT_FALSE(markBreak(s, 8, 0));
  EXPECT_EQ(s.report.breakCount, 2);
}

TEST(SortKeys, BuiltLengthCountsWholeItemsAndWidensNumericOnes) {
  SharedState s = testing::itemState();
  int n = 0;
  nameSortKey(s, 6, n);  // numeric, length 7
  EXPECT_EQ(finishSortKeys(s), 0);
  // A numeric item counts 3 more than its length: 7 + 3 = 10.
  EXPECT_EQ(s.report.sortKeyLength, 10);
  nameSortKey(s, 2, n);  // text, length 20, only 2 characters of it used
  s.report.sortKeys.at(2, 3) = 2;
  finishSortKeys(s);
  // The whole text item counts, not the 2 characters used: 10 + 20 = 30.
  EXPECT_EQ(s.report.sortKeyLength, 30);
  clearSortKeys(s);
  finishSortKeys(s);
  EXPECT_EQ(s.report.sortKeyLength, 0);
  EXPECT_EQ(s.report.sortKeys.at(1, 3), 10 - 3);  // start and length kept in cleared rows
}

TEST(SortKeys, FinishingShortensKeysThatReachPastTheirItem) {
  SharedState s = testing::itemState();
  int n = 0;
  nameSortKey(s, 3, n);  // length 12
  s.report.sortKeys.at(1, 2) = 5;
  s.report.sortKeys.at(1, 3) = 12;
  s.report.selectionCurrent = 1;
  finishSortKeys(s);
  // From start 5 an item of length 12 has 12 - 5 + 1 = 8 characters left.
  EXPECT_EQ(s.report.sortKeys.at(1, 3), 8);
  EXPECT_EQ(s.report.selectionCurrent, 0);  // the key changed: the sort is stale
  s.report.selectionCurrent = 1;
  finishSortKeys(s);
  EXPECT_EQ(s.report.selectionCurrent, 1);  // a key that fits is left alone
}

TEST(SortKeys, BreaksEndInnermostFirstWithTheirKeysWhateverTheNumberOfPasses) {
  SharedState s = testing::itemState();
  int n = 0;
  for (int item : {3, 5, 8}) nameSortKey(s, item, n);
  s.report.sortKeys.at(2, 2) = 2;
  s.report.sortKeys.at(2, 3) = 4;
  markBreak(s, 3, 0);
  markBreak(s, 5, 1);
  markBreak(s, 8, 0);
  // The last key's break comes first, and each row takes start and length from its key, as item 5
  // does with 2 and 4. Merely reversing the marked order would pass once and fail at the second
  // finish.
  const std::vector<std::array<int, 4>> expected = {{8, 1, 6, 0}, {5, 2, 4, 1}, {3, 1, 12, 0}};
  finishSortKeys(s);
  EXPECT_EQ(breaksOf(s), expected);
  finishSortKeys(s);
  EXPECT_EQ(breaksOf(s), expected);
  // A break marked later on a more major key still sorts by its key.
  nameSortKey(s, 1, n);
  markBreak(s, 1, 0);
  finishSortKeys(s);
  // Item 1 was named last and is the fourth key, so its break moves to the front and item 3 stays
  // at the end.
  EXPECT_EQ(breaksOf(s).back(), (std::array<int, 4>{3, 1, 12, 0}));
  EXPECT_EQ(breaksOf(s).front(), (std::array<int, 4>{1, 1, 10, 0}));
}

TEST(SortKeys, TooLongAKeyReportsTheExcessOverTheBlock) {
  SharedState s = testing::itemState();
  s.capacity.blockEntries = 30;
  s.multi.fileCount = 2;
  int n = 0;
  nameSortKey(s, 10, n);            // 20 + 3
  EXPECT_EQ(finishSortKeys(s), 0);  // 23 + 4 = 27
  nameSortKey(s, 1, n);             // + 10
  // 23 + 10 + 4 = 37, which is 7 over the block of 30.
  EXPECT_EQ(finishSortKeys(s), 7);
}

}  // namespace
}  // namespace lister
