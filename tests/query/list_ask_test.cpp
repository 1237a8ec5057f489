#include "query/list_ask.h"

#include <gtest/gtest.h>

#include "query_fixture.h"

namespace lister {
namespace {

struct Option {
  int number;
  const char* code;
  const char* text;
};

// The option codes of the host's default table for the menus of LISTASK.
const Option kOptions[] = {
    {9, "A", "ASCENDING"},    {10, "B", "SIMPLE BREAK"}, {12, "C", "CANCEL"},
    {15, "D", "DESCENDING"},  {17, "D", "DELETE TABLE"}, {19, "D", "DECIMALS"},
    {20, "R", "RUN EXTRACT"}, {21, "F", "FORM"},         {22, "A", "ALL SELECTIONS"},
    {25, "P", "LENGTH"},      {26, "F", "FIELD SPECS"},  {28, "L", "LOAD TABLE"},
    {29, "H", "HEADER"},      {30, "M", "MAIN MENU"},    {32, "N", "NEW PAGE BREAK"},
    {33, "Q", "QUERY"},       {34, "S", "SELECT"},       {35, "S", "SORT"},
    {37, "V", "SAVE TABLE"},  {38, "L", "LIST"},         {39, "R", "REPORT TITLE"},
    {42, "W", "WIDE PRINT"},  {43, "T", "TOTALS"},       {44, "Y", "TALLY"},
    {45, "C", "COMPUTE"},     {46, "A", "AVERAGE"},      {47, "1", "DETAIL AND TOTALS"},
    {48, "2", "DETAIL ONLY"}, {49, "3", "TOTALS ONLY"},  {50, "Y", "STYLE"},
    {51, "O", "OVERVIEW"},    {52, "N", "NEW VIEW"},     {74, "D", "DISPLAY"},
    {75, "P", "PRINTER"},     {76, "X", "EXIT"},         {77, "P", "PRINT"},
    {78, "E", "END"},
};

struct AskRun {
  explicit AskRun(std::string_view keys, int statusCode = 130) : f(keys, testing::itemState()) {
    for (const Option& o : kOptions) testing::setOption(f.state, o.number, o.code, o.text);
    f.state.handover.statusCode = statusCode;
    f.state.report.reportOption = 2;
    f.state.fields.viewKind = "AL";
  }
  ProgramName run() { return ListAsk(f.state, f.console, f.env).run(); }
  testing::ConsoleFixture f;
};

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
