#include "menu/list_home.h"

#include <gtest/gtest.h>
#include <iostream>

#include "menu/home_fixture.h"

namespace lister {
namespace {

using testing::HomeFixture;

// Runs until the program hands over, or until the script runs out (then nullopt).
std::optional<ProgramName> runScript(HomeFixture& f) {
  try {
    return f.run();
  } catch (const ScriptExhausted&) {
    return std::nullopt;
  }
}

TEST(ListHomeStart, NegativeCodeLeavesAtOnce) {
  HomeFixture f;
  f.state().handover.statusCode = -1;
  EXPECT_EQ(f.run(), ProgramName::ShellMnu);
  EXPECT_EQ(f.state().handover.statusCode, 6);
  EXPECT_EQ(f.row(10), "");  // nothing drawn
}

TEST(ListHomeMenu, InvalidKeysRepeatThePromptAndF3Leaves) {
  HomeFixture f("7X{F3}");
  EXPECT_EQ(f.run(), ProgramName::ShellMnu);
  EXPECT_EQ(f.state().handover.statusCode, 6);
  EXPECT_EQ(f.f.console.keysConsumed(), 3);
  EXPECT_NE(f.row(6).find(" MULTI FILE REPORT"), std::string::npos);
  EXPECT_NE(f.row(10).find("1. BUILD MULTI FILE DATA"), std::string::npos);
  EXPECT_NE(f.row(15).find("6. END"), std::string::npos);
  EXPECT_EQ(f.row(18).substr(17, 9), "OPTION =>");
  EXPECT_EQ(f.state().lists.reportTitle, " *** MULTI FILE REPORT *** ");
}

TEST(ListHomeMenu, EndOptionLeaves) {
  HomeFixture f("6");
  EXPECT_EQ(f.run(), ProgramName::ShellMnu);
}

TEST(ListHomeReturn, AfterReportF3LeavesAndF1ListsTheViewsAgain) {
  {
    HomeFixture f;
    f.state().handover.statusCode = 102;
    f.state().handover.lastExitKey = 7;
    EXPECT_EQ(f.run(), ProgramName::ShellMnu);
    EXPECT_EQ(f.state().handover.statusCode, 6);
  }
  HomeFixture f;  // the script runs out at the list
  f.orders();
  f.view("B:V1", {"NUMBER:"}, "FIRST VIEW");
  f.view("B:V2", {"AMOUNT:"}, "SECOND VIEW");
  f.view("B:V3", {"DATE:"}, "THIRD VIEW");
  SharedState& s = f.state();
  s.handover.statusCode = 102;
  s.handover.lastExitKey = 5;
  s.lists.listCount = 3;
  s.lists.listMode = 1;
  s.fields.screenFileName = "B:V1.SCR";
  EXPECT_FALSE(runScript(f));
  if (getenv("SHOW")) std::cout << f.screenText();
  EXPECT_NE(f.row(4).find("REPORT VIEWS"), std::string::npos);
  EXPECT_NE(f.row(6).find(" 1. FIRST VIEW"), std::string::npos);
  EXPECT_NE(f.row(8).find(" 3. THIRD VIEW"), std::string::npos);
  EXPECT_NE(f.row(9).find(" D. DEFINE A NEW VIEW"), std::string::npos);
  EXPECT_NE(f.row(10).find(" E. END"), std::string::npos);
}

TEST(ListHomeReturn, AfterANewViewTheMenuAsksForTheDriveFromThenOn) {
  HomeFixture f("{F3}");
  SharedState& s = f.state();
  s.handover.statusCode = 102;
  s.lists.listMode = 0;  // the relation was typed at the name prompt
  EXPECT_EQ(f.run(), ProgramName::ShellMnu);
  EXPECT_NE(f.row(10).find("1. BUILD MULTI FILE DATA"), std::string::npos);
}

}  // namespace
}  // namespace lister

namespace lister {
namespace {

// ORDERS with two views; the first view has NUMBER and AMOUNT.
void twoViews(HomeFixture& f) {
  f.orders();
  f.view("B:V1", {"NUMBER:", "AMOUNT:"}, "FIRST VIEW");
  f.view("B:V2", {"DATE:"}, "SECOND VIEW");
}

TEST(ListHomeReport, ChosenViewGoesToTheSpecificationWithItsFields) {
  HomeFixture f("2 1 B N");
  twoViews(f);
  ASSERT_EQ(f.run(), ProgramName::ListAsk);
  const SharedState& s = f.state();
  EXPECT_EQ(s.handover.statusCode, 130);
  EXPECT_EQ(s.report.reportOption, 2);
  EXPECT_EQ(s.fields.screenFileName, "B:V1.SCR");
  EXPECT_EQ(s.fields.dataFileName, "B:ORDERS.DAT");
  EXPECT_EQ(s.fields.controlFileName, "B:ORDERS.CTL");
  EXPECT_EQ(s.fields.masterScreenName, "B:ORDERS.SCR");
  EXPECT_EQ(s.fields.viewKind, "DB");
  EXPECT_EQ(s.lists.chosenEntry, 1);
  EXPECT_EQ(s.lists.chosenRecord, 2);  // its SCREEN.ADM record
  EXPECT_EQ(s.fields.fieldCount, 2);
  EXPECT_EQ(s.fields.fieldCaption.at(2), "AMOUNT:");
  EXPECT_EQ(s.fields.fieldAttr.at(2, attr::kFileNumber), 1);
  EXPECT_EQ(s.multi.relationCount, 1);
  EXPECT_EQ(s.multi.relationFileCount, 1);
  EXPECT_EQ(s.multi.relationFiles.at(1), "B:ORDERS  ");
  EXPECT_EQ(s.multi.fileCount, 2);
  EXPECT_EQ(s.multi.tupleCount, 3);
  EXPECT_EQ(s.view.candidateCount, 3);  // NUMBER, AMOUNT, DATE: captions and hidden left out
  EXPECT_EQ(s.view.viewFields.at(3, 1), 5);  // DATE keeps its item number
  EXPECT_EQ(s.view.viewFields.at(1, 2), 2);
  EXPECT_EQ(s.view.viewFields.at(2, 2), 3);
  EXPECT_EQ(s.handover.hostControl.at(4), 0);  // viewEditState
}

TEST(ListHomeReport, StoredSelectionRunsWithoutQuestions) {
  HomeFixture f("3 1 B");
  twoViews(f);
  ASSERT_EQ(f.run(), ProgramName::ListAsk);
  EXPECT_EQ(f.state().report.reportOption, 9);
  EXPECT_EQ(f.state().handover.statusCode, 130);
}

TEST(ListHomeReport, DriveAnswerMovesAllNamesOfTheEntry) {
  HomeFixture f("2 1 C");
  f.f.env.drives.set('C', f.dir.path());
  twoViews(f);
  ASSERT_EQ(runScript(f), std::nullopt);  // waits at the update question
  const SharedState& s = f.state();
  EXPECT_EQ(s.fields.screenFileName, "C:V1.SCR");
  EXPECT_EQ(s.fields.dataFileName, "C:ORDERS.DAT");
  EXPECT_EQ(s.fields.indexFileName, "C:ORDERS.IND");
  EXPECT_EQ(s.lists.nameList.at(1).listMaster, "C:ORDERS  ");
  EXPECT_EQ(s.lists.nameList.at(1).listLabel.substr(0, 4), "C:V1");
  EXPECT_NE(f.row(22).find("DO YOU WANT TO UPDATE CURRENT VIEW ?(Y/N)"), std::string::npos);
}

TEST(ListHomeList, DigitFollowedByEndLetterEndsTheMenu) {
  HomeFixture f("2 1E {F3}");
  f.orders();
  for (int i = 1; i <= 12; ++i) f.view("B:V" + std::to_string(i), {"NUMBER:"}, "VIEW " + std::to_string(i));
  EXPECT_EQ(f.run(), ProgramName::ShellMnu);
  EXPECT_EQ(f.f.console.keysConsumed(), 4);  // "2", "1", "E", then F3 at the menu
  EXPECT_NE(f.row(10).find("1. BUILD MULTI FILE DATA"), std::string::npos);
}

TEST(ListHomeList, TwentyFiveEntriesPageByTen) {
  struct Step {
    const char* keys;
    int firstShown;
  };
  const Step steps[] = {
      {"2", 1}, {"2{PgDn}", 11}, {"2{PgDn}{PgDn}", 21}, {"2{PgDn}{PgDn}{PgDn}", 1},
      {"2{PgUp}", 16}, {"2{PgUp}{PgUp}", 6}, {"2{PgUp}{PgUp}{PgUp}", 1},
  };
  for (const Step& step : steps) {
    HomeFixture f(step.keys);
    f.orders();
    for (int i = 1; i <= 25; ++i)
      f.view("B:V" + std::to_string(i), {"NUMBER:"}, "VIEW " + std::to_string(i));
    EXPECT_FALSE(runScript(f));
    const std::string first = std::to_string(step.firstShown);
    EXPECT_NE(f.row(6).find((first.size() == 1 ? " " : "") + first + ". VIEW " + first),
              std::string::npos)
        << step.keys << "\n" << f.screenText();
    EXPECT_NE(f.row(21).find("PRESS  PgUp/PgDn  KEYS TO SCROLL"), std::string::npos);
  }
}

}  // namespace
}  // namespace lister
