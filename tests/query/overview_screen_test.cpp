/*
 * Checks the overview of the current selections on two levels. The cell texts and the choice of
 * items for a page are tested by calling overviewCells() and overviewPage() on a state built by
 * hand. Paging, the heading and the ways out are tested by key scripts through AskRun, which read
 * the rows as drawn. Those scripts mostly stop while a screen is up, so ScriptExhausted is their
 * normal end.
 */
#include "query/overview_screen.h"

#include <gtest/gtest.h>

#include "query/report_fields.h"
#include "query_fixture.h"

namespace lister {
namespace {

using testing::AskRun;

std::string rtrim(std::string s) {
  // For a string of blanks, or an empty one, find_last_not_of gives npos; adding 1 wraps to 0 and
  // the whole string is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::vector<std::string> trimmedCells(const SharedState& s, int item) {
  std::vector<std::string> cells = overviewCells(s, item, 19);
  for (std::string& c : cells) {
    // The width must be checked before trimming, which would hide a cell that is too short or too
    // long and shifts the columns after it.
    EXPECT_EQ(c.size(), 19u) << item;
    c = rtrim(c);
  }
  return cells;
}

// Item 3 a descending part key with a page break, item 5 an ascending key with a simple break,
// item 6 numeric with 3 decimals, totalled and averaged, item 8 a tally with a long header.
SharedState specifiedState() {
  SharedState s = testing::itemState();
  testing::setAskOptions(s);
  s.fields.fieldHeader.at(8) = "TALLY #1=ABC";
  // Has to precede the settings below, which fill in the specification that it starts afresh.
  startFreshSpecification(s);
  auto& r = s.report;
  r.fieldSelected.at(3) = 1;
  // A key row holds item, start and length, and a negative item means descending: -3, 2, 5 shows
  // as "2,5,  DESCENDING".
  r.sortKeys.at(1, 1) = -3, r.sortKeys.at(1, 2) = 2, r.sortKeys.at(1, 3) = 5;
  r.sortKeys.at(2, 1) = 5, r.sortKeys.at(2, 2) = 1, r.sortKeys.at(2, 3) = 15;
  r.breakCount = 2;
  // Each row is item, start, length and new page (1) or simple break (0). The last sort key comes
  // first, the order in which the sort screen leaves them.
  const int breaks[2][4] = {{5, 1, 15, 0}, {3, 2, 5, 1}};
  for (int b = 1; b <= 2; ++b)
    for (int v = 1; v <= 4; ++v) r.breakFields.at(b, v) = breaks[b - 1][v - 1];
  s.fields.fieldFormat.at(6) = "&9";
  setUsageCode(s, 6, 8);
  r.columnHeader.at(8) = "A HEADER OF 20 CHARS";
  return s;
}

TEST(Overview, CellsShowEachChoiceInItsPlace) {
  const SharedState s = specifiedState();
  // The cells run: selected, sort key, break, length, mask, header, totals. The indexes used for
  // items 6 and 8 below follow this order.
  EXPECT_EQ(trimmedCells(s, 3),
            (std::vector<std::string>{"        YES", "2,5,  DESCENDING", "    NEW PAGE BRE",
                                      "        12", "        NONE", "STREET", ""}));
  EXPECT_EQ(trimmedCells(s, 5),
            (std::vector<std::string>{"        NO", "1,15, ASCENDING", "       SIMPLE BRE",
                                      "        15", "        NONE", "STATE", ""}));
  const auto numeric = trimmedCells(s, 6);
  EXPECT_EQ(numeric[1], "        NONE");
  EXPECT_EQ(numeric[2], "        NONE");
  EXPECT_EQ(numeric[4], displayMask(s, 6));
  // Counted from 0, so three characters stand before the decimal point.
  EXPECT_EQ(numeric[4].find('.'), 3u) << numeric[4];
  EXPECT_EQ(numeric[6], "TOTAL -   AVERAGE");
  // A header longer than the cell is cut so that the column's bar stays.
  const auto tally = trimmedCells(s, 8);
  EXPECT_EQ(tally[5], "A HEADER OF 20 CHAR");
  EXPECT_EQ(tally[6], "TOTALS1 -");
}

// Item 7 is a caption and is skipped both times; item 9 gives way to 10 once hidden items are
// excluded. A page that starts at the last item is short and is not filled up from the front.
TEST(Overview, PagesSkipCaptionsAndExcludedHiddenItems) {
  SharedState s = testing::itemState();
  EXPECT_EQ(overviewPage(s, 6, 3), (std::vector<int>{6, 8, 9}));
  s.fields.hiddenItemsExcluded = 1;
  EXPECT_EQ(overviewPage(s, 6, 3), (std::vector<int>{6, 8, 10}));
  EXPECT_EQ(overviewPage(s, 10, 3), (std::vector<int>{10}));
}

// The column heads of the page shown when the script ran out.
std::string headsAfter(std::string_view keys, int hiddenExcluded = 0) {
  AskRun r(keys);
  r.f.state.fields.hiddenItemsExcluded = hiddenExcluded;
  EXPECT_THROW(r.run(), ScriptExhausted) << keys;
  return r.f.row(7);
}

TEST(Overview, PagingByKeys) {
  struct Case {
    const char* keys;
    int hiddenExcluded;
    const char* heads;
  };
  // A typed number becomes the first column, and the page fills up from there: 5, 6, 8. P does not
  // show the three items just before: from 10 it starts at 3, from 8 at 1. A number that cannot be
  // shown leaves the page as it was.
  const Case cases[] = {
      {"O", 0, "                   #1                  #2                  #3"},
      {"O N", 0, "                   #4                  #5                  #6"},
      {"O N N", 0, "                   #8                  #9                  #10"},
      {"O N N", 1, "                   #8                  #10"},
      {"O N N N", 1, "                   #1                  #2                  #3"},  // wraps
      {"O 05", 0, "                   #5                  #6                  #8"},
      {"O 10 P", 0, "                   #3                  #4                  #5"},
      {"O 08 P", 0, "                   #1                  #2                  #3"},
      {"O 09", 1, "                   #1                  #2                  #3"},  // refused
  };
  for (const Case& c : cases) EXPECT_EQ(headsAfter(c.keys, c.hiddenExcluded), c.heads) << c.keys;
}

TEST(Overview, HeadingAndAttributesOfTheFirstItem) {
  AskRun r("Q #2=ABC{Enter} O");
  r.f.state.fields.fieldAttr.at(1, attr::kWriteFlag) = 2;
  // The FILE entry in the attribute line shows this name without its extension.
  r.f.state.fields.fieldSource.at(1) = "B:ORDERS.SCR";
  // Replaces five characters by five, so everything after them in the record keeps its position.
  r.f.state.screen.configRecord.replace(35, 5, "WHITE");  // foreground 8
  EXPECT_THROW(r.run(), ScriptExhausted);
  EXPECT_EQ(r.f.row(1).substr(24), "CURRENT SELECTIONS FOR B:CUSTOMER");
  EXPECT_EQ(r.f.row(3), "STYLE: DETAIL ONLY");
  EXPECT_EQ(r.f.row(5), "QUERY: #2=ABC");
  EXPECT_EQ(r.f.row(8).substr(0, 19), "FIELD SELECTED ?  :");
  EXPECT_EQ(r.f.row(16), std::string(27, ' ') + " ATTRIBUTES OF FIELD #1");
  EXPECT_EQ(r.f.row(17), "WRITE=YES, KEY=NO, COLOR=WHITE, INTENSITY=NORMAL, FILE=B:ORDERS SPECS:");
}

TEST(Overview, WaysOut) {
  // The end option and F1 come back to the field screen set up again, F2 by the screen image
  // (step 4), F3 leaves LISTASK.
  for (const char* keys : {"O E", "O {F1}", "O {F2}"}) {
    // These keys stay inside LISTASK, so the script runs out on the field screen. The caption of
    // item 1 and the missing heading together prove that the overview was really replaced.
    AskRun r(keys);
    EXPECT_THROW(r.run(), ScriptExhausted) << keys;
    EXPECT_EQ(r.f.at(2, 3, 8), " 1NAME") << keys;
    EXPECT_EQ(r.f.state.report.fieldScreenActive, 1) << keys;
    EXPECT_EQ(r.f.row(1).find("CURRENT SELECTIONS"), std::string::npos) << keys;
  }
  AskRun f3("O {F3}");
  EXPECT_EQ(f3.run(), ProgramName::ListHome);
  EXPECT_EQ(f3.f.state.handover.lastExitKey, 7);
}

}  // namespace
}  // namespace lister
