/*
 * Drives ListHome with scripted keys and checks which program it names next, what it leaves in
 * SharedState and what stands on the screen. The status code set before a run tells ListHome how
 * it is entered, and the run replaces it with the code for the next program: 6 for ShellMnu, 130
 * for ListAsk, 180 for ListSift, 0 for Layouter. Use run when the keys reach a hand-over. Use
 * runScript when they are meant to run out: it then gives an empty result and the screen keeps the
 * prompt that was waiting. Spaces in a script separate keys and are not counted as keys.
 */
#include "menu/list_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "menu/home_fixture.h"

namespace lister {
namespace {

using testing::HomeFixture;

TEST(ListHomeStart, NegativeCodeLeavesAtOnce) {
  HomeFixture f;
  // The incoming code is replaced by 6, so the caller sees the same code as after a normal exit
  // from the menu.
  f.state().handover.statusCode = -1;
  EXPECT_EQ(f.run(), ProgramName::ShellMnu);
  EXPECT_EQ(f.state().handover.statusCode, 6);
  EXPECT_EQ(f.row(10), "");  // nothing drawn
}

TEST(ListHomeMenu, InvalidKeysRepeatThePromptAndF3Leaves) {
  // Both 7 and X are refused without leaving the menu, so F3 is the third key read and the count
  // below is 3.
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
    // The last exit key decides what a return with code 102 does: 7 stands for F3 and leaves at
    // once, 5 stands for F1 and shows the list of views again.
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
  // The count, the mode and the screen name are set by hand because this run starts in the middle
  // of a session; they would otherwise be left by an earlier run.
  s.lists.listCount = 3;
  s.lists.listMode = 1;
  s.fields.screenFileName = "B:V1.SCR";
  EXPECT_FALSE(runScript(f));
  // Set the environment variable SHOW to print the screen while working on the layout; it has no
  // effect on the checks.
  if (getenv("SHOW")) std::cout << f.screenText();
  // Entries start at row 6, one per row, and the two letter choices follow the last one: with
  // three views, D lands on row 9 and E on row 10.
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
  // With list mode 0 the same return code 102 leads to the main menu instead of the list of views,
  // so F3 is still needed to leave.
  s.lists.listMode = 0;  // the relation was typed at the name prompt
  EXPECT_EQ(f.run(), ProgramName::ShellMnu);
  EXPECT_NE(f.row(10).find("1. BUILD MULTI FILE DATA"), std::string::npos);
}

TEST(ListHomeReturn, ChangeRequestAsksTheUpdateQuestionAgain) {
  // The keys answer in turn the menu option, the entry in the list, the drive and the update
  // question.
  HomeFixture f("2 1 B N");
  twoViews(f);
  ASSERT_EQ(f.run(), ProgramName::ListAsk);
  SharedState& s = f.state();
  s.handover.statusCode = 140;
  testing::HomeFixture* fx = &f;
  // A second ListHome on the same state, console and environment plays the return from the next
  // program. The first run has used up the script, so the first key this one asks for throws
  // ScriptExhausted, and the screen shows which question was waiting.
  ListHome again(s, fx->f.console, fx->f.env);
  EXPECT_THROW(again.run(), ScriptExhausted);
  EXPECT_NE(f.row(22).find("DO YOU WANT TO UPDATE CURRENT VIEW ?(Y/N)"), std::string::npos);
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
  // The position in the list and the record number differ: the view is entry 1 on the screen but
  // record 2 in the administration file, and later steps need both.
  EXPECT_EQ(s.lists.chosenRecord, 2);  // its SCREEN.ADM record
  EXPECT_EQ(s.fields.fieldCount, 2);
  EXPECT_EQ(s.fields.fieldCaption.at(2), "AMOUNT:");
  EXPECT_EQ(s.fields.fieldAttr.at(2, attr::kFileNumber), 1);
  EXPECT_EQ(s.multi.relationCount, 1);
  EXPECT_EQ(s.multi.relationFileCount, 1);
  EXPECT_EQ(s.multi.relationFiles.at(1), "B:ORDERS  ");
  EXPECT_EQ(s.multi.fileCount, 2);
  EXPECT_EQ(s.multi.tupleCount, 3);
  EXPECT_EQ(s.view.candidateCount, 3);       // NUMBER, AMOUNT, DATE: captions and hidden left out
  // Candidates are numbered without gaps, 1 to 3, while column 1 keeps the number of the item on
  // the screen. DATE is therefore candidate 3 but item 5.
  EXPECT_EQ(s.view.viewFields.at(3, 1), 5);  // DATE keeps its item number
  EXPECT_EQ(s.view.viewFields.at(1, 2), 2);
  EXPECT_EQ(s.view.viewFields.at(2, 2), 3);
  EXPECT_EQ(s.handover.hostControl.at(4), 0);  // viewEditState
}

TEST(ListHomeReport, StoredSelectionRunsWithoutQuestions) {
  // Option 3 takes no answer to the update question, so the script ends with the drive. It is
  // handed over as report option 9, not 3.
  HomeFixture f("3 1 B");
  twoViews(f);
  ASSERT_EQ(f.run(), ProgramName::ListAsk);
  EXPECT_EQ(f.state().report.reportOption, 9);
  EXPECT_EQ(f.state().handover.statusCode, 130);
}

TEST(ListHomeReport, ExtractOptionMarksTheReportAsAnExtract) {
  for (const auto& [keys, kind] : {std::pair{"4 1 B N", 4}, std::pair{"2 1 B N", 0}}) {
    HomeFixture f(keys);
    twoViews(f);
    // Starts from the opposite value, 0 before an extract and 4 before a plain report, so the test
    // fails if a run leaves the old kind in place.
    f.state().report.reportKind = 4 - kind;  // left over from an earlier run
    ASSERT_EQ(f.run(), ProgramName::ListAsk) << keys;
    const SharedState& s = f.state();
    EXPECT_EQ(s.report.reportKind, kind) << keys;
    // The kind is also kept in the attribute row just past the last field, at maxFields + 1, and
    // both places must agree.
    EXPECT_EQ(s.fields.fieldAttr.at(s.capacity.maxFields + 1, attr::kUsageCode), kind) << keys;
  }
}

TEST(ListHomeReport, OutdatedIndexFromAHostFunctionIsRebuiltFirst) {
  // A host function skips the main menu, so the first key already picks from the list. Entry 1 is
  // the ORDERS screen and entry 2 the view V1.
  HomeFixture f("2 B");
  twoViews(f);
  // Replaces the index from twoViews with one that names B:ORDERS as updated since it was built.
  f.relation("B:ORDERS", {"B:ORDERS"}, 3, "B:ORDERS");
  f.state().hostFunction() = 12;
  f.state().accessLevel() = 4;
  ASSERT_EQ(f.run(), ProgramName::ListSift) << f.screenText();
  EXPECT_EQ(f.state().handover.statusCode, 180);
  // A host function that needs a rebuild is passed on with 100 added: 12 becomes 112.
  EXPECT_EQ(f.state().handover.hostControl.at(9), 112);
  EXPECT_EQ(f.state().lists.savedControlFileName, "B:ORDERS.CTL");
}

TEST(ListHomeHostFunctions, AdHocHostScreenGoesToTheDesigner) {
  HomeFixture f("1 B");
  twoViews(f);
  f.state().hostFunction() = 12;
  ASSERT_EQ(f.run(), ProgramName::Layouter) << f.screenText();
  const SharedState& s = f.state();
  EXPECT_EQ(s.handover.statusCode, 0);
  // Going to the designer adds 10 to the host function, 12 to 22, while the rebuild above adds
  // 100.
  EXPECT_EQ(s.handover.hostControl.at(9), 22);  // hostFunction
  EXPECT_EQ(s.handover.hostControl.at(1), 1);   // layouterFlag
  EXPECT_EQ(s.fields.screenFileName, "B:ORDERS.SCR");
  EXPECT_EQ(s.lists.listCount, 1);  // the views are not offered below access level 4
}

TEST(ListHomeHostFunctions, AdHocViewGoesToTheSpecification) {
  HomeFixture f("2 B");
  twoViews(f);
  f.state().hostFunction() = 12;
  f.state().accessLevel() = 4;
  ASSERT_EQ(f.run(), ProgramName::ListAsk) << f.screenText();
  EXPECT_EQ(f.state().fields.screenFileName, "B:V1.SCR");
  EXPECT_EQ(f.state().handover.statusCode, 130);
}

TEST(ListHomeHostFunctions, MaintenanceBuildsTheRelationIndex) {
  // Functions 14 and 24 take the same path, and both leave 14 in the control field, so 24 is
  // brought back to 14 on the way.
  for (int function : {14, 24}) {
    HomeFixture f("ORDERS{Enter} B");
    twoViews(f);
    f.state().hostFunction() = function;
    ASSERT_EQ(f.run(), ProgramName::ListSift) << function;
    const SharedState& s = f.state();
    EXPECT_EQ(s.handover.statusCode, 180);
    EXPECT_EQ(s.lists.savedControlFileName, "B:ORDERS.CTL");
    EXPECT_EQ(s.multi.relationCount, 1);
    EXPECT_EQ(s.lists.reportTitle, " *** MAINTENANCE *** ");
    EXPECT_EQ(s.handover.hostControl.at(9), 14);
  }
}

TEST(ListHomeHostFunctions, DesignerOfAMultiFileViewAsksForTheSecondDiskette) {
  HomeFixture f("1 B");
  twoViews(f);
  f.state().hostFunction() = 12;
  // The indicator alone brings up the diskette question; the keys are the same as for the ad hoc
  // screen that goes straight to the designer.
  f.state().multi.multiIndicator = "MULTI ";
  EXPECT_FALSE(runScript(f));
  EXPECT_NE(f.row(22).find("INSERT DISKETTE #2 IN DRIVE A:"), std::string::npos);
}

TEST(ListHomeBuild, MenuOptionOneChecksAndHandsOverToTheSortProgram) {
  HomeFixture f("1 ORDERS{Enter} B");
  twoViews(f);
  ASSERT_EQ(f.run(), ProgramName::ListSift);
  EXPECT_EQ(f.state().handover.statusCode, 180);
  // The name is kept so that a later visit to the name prompt can offer it again.
  EXPECT_EQ(f.state().lists.previousScreenName, "B:ORDERS.SCR");
}

}  // namespace
}  // namespace lister
