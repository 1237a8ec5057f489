/*
 * Checks how ListHome uses a relation index once a view or relation is chosen: where each data
 * file of the view is found, what an unusable index shows and how an outdated one is confirmed.
 * The index is read after the drive is known, so every script gets that far before the checks
 * apply.
 */
#include "menu/relationships.h"

#include <gtest/gtest.h>

#include "menu/home_fixture.h"

namespace lister {
namespace {

using testing::HomeFixture;

TEST(ListHomeReport, EachDataFileOfTheViewIsNamedByItsFirstSlot) {
  HomeFixture f("2 1 B N");
  f.orders();
  f.screen("B:LINES", {testing::screenItem(1, 5, 5, 1, "NUMBER:")});
  f.entry("B:LINES", "B:LINES", "AL");
  // Two lines: the first adds LINES to ORDERS, the second adds ORDERS again, which already has its
  // number.
  f.relation("B:ORDERS", {"B:LINES", "B:ORDERS"});
  f.view("B:V1", {"NUMBER:", "AMOUNT:"});
  ASSERT_EQ(f.run(), ProgramName::ListAsk);
  const auto& m = f.state().multi;
  ASSERT_EQ(m.relationFileNumber.at(9, 1), 2);
  // The second subscript is the file number; row 1 holds the slot and row 2 the line of its first
  // appearance. File 3 stays 0 because ORDERS is not counted twice.
  EXPECT_EQ(m.reportFileSource.at(1, 1), 8);  // ORDERS: slot 8 of line 1
  EXPECT_EQ(m.reportFileSource.at(2, 1), 1);
  EXPECT_EQ(m.reportFileSource.at(1, 2), 9);  // LINES: slot 9 of line 1
  EXPECT_EQ(m.reportFileSource.at(2, 2), 1);
  EXPECT_EQ(m.reportFileSource.at(1, 3), 0);  // ORDERS again on line 2 takes no new number
}

TEST(ListHomeBuild, UnusableRelationIndexShowsItsMessageAndReturnsToTheMenu) {
  // CUST has no relation index, so the name and the drive are accepted and the failure shows only
  // when the index is looked at.
  HomeFixture f("1 CUST{Enter} B");
  twoViews(f);
  EXPECT_FALSE(runScript(f));
  EXPECT_NE(f.row(22).find("106- B:CUST IS INCORRECT, PLEASE DEFINE RELATIONSHIPS (DESIGN)"),
            std::string::npos)
      << f.screenText();
}

TEST(ListHomeReport, OutdatedRelationIndexAsksBeforeGoingOn) {
  struct Case {
    const char* answer;
    bool goesOn;
  };
  // Y goes on to the usual update question, which N answers. X is not a yes and leads back to the
  // list, where the script runs out.
  for (const Case& c : {Case{"Y N", true}, Case{"X", false}}) {
    HomeFixture f(std::string("2 1 B ") + c.answer);
    twoViews(f);
    f.relation("B:ORDERS", {"B:ORDERS"}, 3, "B:ORDERS");
    auto next = runScript(f);
    if (c.goesOn) {
      EXPECT_EQ(next, ProgramName::ListAsk) << f.screenText();
    } else {
      EXPECT_FALSE(next);
      EXPECT_NE(f.row(4).find("REPORT VIEWS"), std::string::npos);  // back at the list
    }
  }
  // The same case without an answer, so the question itself is still on the screen.
  HomeFixture f("2 1 B");
  twoViews(f);
  f.relation("B:ORDERS", {"B:ORDERS"}, 3, "B:ORDERS");
  EXPECT_FALSE(runScript(f));
  EXPECT_NE(f.row(22).find("118- RELATION FILE B:ORDERS SHOULD BE RE-BUILT"), std::string::npos);
  EXPECT_NE(f.row(23).find("BECAUSE B:ORDERS   WAS UPDATED, DO YOU WANT TO CONTINUE ? (Y/N)"),
            std::string::npos)
      << f.screenText();
}

}  // namespace
}  // namespace lister
