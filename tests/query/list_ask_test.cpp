#include "query/list_ask.h"

#include <gtest/gtest.h>

#include "query_fixture.h"

namespace lister {
namespace {

using testing::AskRun;

TEST(ListAsk, DisplayWithoutSelectionTakesEveryEligibleItem) {
  AskRun r("M D");
  r.f.state.fields.hiddenItemsExcluded = 1;
  EXPECT_EQ(r.run(), ProgramName::ListSift);
  const auto& rep = r.f.state.report;
  EXPECT_EQ(rep.outputCode, 1);
  EXPECT_EQ(r.f.state.handover.statusCode, 6);
  EXPECT_EQ(rep.fieldsSelected, 0);
  for (int i = 1; i <= 10; ++i)
    EXPECT_EQ(rep.fieldSelected.at(i), (i == 7 || i == 9) ? 0 : 1) << i;
  EXPECT_EQ(rep.columnHeader.at(1), "NAME");
}

TEST(ListAsk, TypedNumbersSelectItemsAndTheStatusLineSaysSo) {
  AskRun r("02 03 M W");
  EXPECT_EQ(r.run(), ProgramName::ListSift);
  const auto& rep = r.f.state.report;
  EXPECT_EQ(rep.fieldsSelected, 1);
  EXPECT_EQ(rep.fieldSelected.at(2), 1);
  EXPECT_EQ(rep.fieldSelected.at(1), 0);
  EXPECT_EQ(rep.outputCode, 2);
  EXPECT_FLOAT_EQ(rep.printWidthFactor, 1.65f);
}

TEST(ListAsk, StatusLineShowsTheSortAndTheSelection) {
  AskRun r("02 S 03 E {F3}");
  EXPECT_EQ(r.run(), ProgramName::ListHome);
  const std::string status = r.f.row(21);
  EXPECT_NE(status.find("SORT IS ACTIVE"), std::string::npos) << status;
  EXPECT_NE(status.find(" FIELDS SELECTED "), std::string::npos) << status;
}

TEST(ListAsk, SortScreenKeysReachTheHandOver) {
  // A numeric key of length 7, then breaks on 3, 5, 8 marked in that order.
  AskRun r("S 06 E S 03 B 05 N 08 B E M D");
  EXPECT_EQ(r.run(), ProgramName::ListSift);
  const auto& rep = r.f.state.report;
  EXPECT_EQ(rep.sortKeyLength, 10 + 12 + 15 + 6);
  ASSERT_EQ(rep.breakCount, 3);
  EXPECT_EQ(rep.breakFields.at(1, 1), 8);
  EXPECT_EQ(rep.breakFields.at(2, 1), 5);
  EXPECT_EQ(rep.breakFields.at(2, 4), 1);
  EXPECT_EQ(rep.breakFields.at(3, 1), 3);
  EXPECT_EQ(rep.breakFields.at(3, 3), 12);
}

TEST(ListAsk, SortScreenRefusesAnOptionBeforeAnyItem) {
  AskRun r("S D {Enter} {F3}");
  EXPECT_EQ(r.run(), ProgramName::ListHome);
  EXPECT_EQ(r.f.state.report.sortKeys.at(1, 1), 0);
  EXPECT_EQ(r.f.state.handover.lastExitKey, 7);
}

TEST(ListAsk, SortScreenStartAndLengthAreChecked) {
  // Item 3 is 12 long: start 5, length 9 is refused with 41 naming 8, then 8 is taken.
  AskRun r("S 03 P 5{Enter} 9{Enter} {Enter} 5{Enter} 8{Enter} E {F3}");
  EXPECT_EQ(r.run(), ProgramName::ListHome);
  EXPECT_EQ(r.f.state.report.sortKeys.at(1, 2), 5);
  EXPECT_EQ(r.f.state.report.sortKeys.at(1, 3), 8);
}

TEST(ListAsk, QueryScreenCompilesOrShowsTheMessage) {
  AskRun r("Q #2=''{Enter} x Q {F1} #6<5{Enter} M D");
  EXPECT_EQ(r.run(), ProgramName::ListSift);
  const auto& q = r.f.state.query;
  EXPECT_EQ(q.queryText, "#6<5");
  EXPECT_EQ(q.queryCondition.at(4, 1), 2);
  EXPECT_EQ(q.setState.at(2, 1), 1);
}

TEST(ListAsk, ExtractMenuPositionFiveHandsOverWith181) {
  AskRun r("M R");
  r.f.state.report.reportKind = 1;
  EXPECT_EQ(r.run(), ProgramName::ListSift);
  EXPECT_EQ(r.f.state.handover.statusCode, 181);
}

TEST(ListAsk, AdHocFieldScreenHasTwelveOptionsAndTwelveExits) {
  AskRun r("X");
  r.f.state.hostFunction() = 12;
  EXPECT_EQ(r.run(), ProgramName::ListHome);
  EXPECT_EQ(r.f.state.handover.statusCode, 6);

  AskRun view("N");
  EXPECT_EQ(view.run(), ProgramName::ListHome);
  EXPECT_EQ(view.f.state.handover.statusCode, 140);
}

TEST(ListAsk, F3WithAnOpenExtractClosesItFirst) {
  AskRun r("{F3}", 6);
  r.f.state.report.outputCode = 3;
  r.f.state.report.fieldScreenActive = 1;
  EXPECT_EQ(r.run(), ProgramName::ListHome);
  EXPECT_EQ(r.f.state.report.outputCode, 0);
}

TEST(ListAsk, NegativeStatusGoesStraightToTheHandOver) {
  AskRun r("", -1);
  EXPECT_EQ(r.run(), ProgramName::ListSift);
}

TEST(ListAsk, CancelMenuUndoesSelectionsAndSort) {
  AskRun r("02 S 03 E C A S E M D");
  EXPECT_EQ(r.run(), ProgramName::ListSift);
  EXPECT_EQ(r.f.state.report.sortKeyLength, 0);
  EXPECT_EQ(r.f.state.report.fieldsSelected, 0);  // default selection again
  EXPECT_EQ(r.f.state.report.fieldSelected.at(1), 1);
}

}  // namespace
}  // namespace lister
