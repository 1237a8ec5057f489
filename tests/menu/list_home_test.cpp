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
  EXPECT_EQ(s.view.candidateCount, 3);       // NUMBER, AMOUNT, DATE: captions and hidden left out
  EXPECT_EQ(s.view.viewFields.at(3, 1), 5);  // DATE keeps its item number
  EXPECT_EQ(s.view.viewFields.at(1, 2), 2);
  EXPECT_EQ(s.view.viewFields.at(2, 2), 3);
  EXPECT_EQ(s.handover.hostControl.at(4), 0);  // viewEditState
}

TEST(ListHomeReport, EachDataFileOfTheViewIsNamedByItsFirstSlot) {
  HomeFixture f("2 1 B N");
  f.orders();
  f.screen("B:LINES", {testing::screenItem(1, 5, 5, 1, "NUMBER:")});
  f.entry("B:LINES", "B:LINES", "AL");
  f.relation("B:ORDERS", {"B:LINES", "B:ORDERS"});
  f.view("B:V1", {"NUMBER:", "AMOUNT:"});
  ASSERT_EQ(f.run(), ProgramName::ListAsk);
  const auto& m = f.state().multi;
  ASSERT_EQ(m.relationFileNumber.at(9, 1), 2);
  EXPECT_EQ(m.reportFileSource.at(1, 1), 8);  // ORDERS: slot 8 of line 1
  EXPECT_EQ(m.reportFileSource.at(2, 1), 1);
  EXPECT_EQ(m.reportFileSource.at(1, 2), 9);  // LINES: slot 9 of line 1
  EXPECT_EQ(m.reportFileSource.at(2, 2), 1);
  EXPECT_EQ(m.reportFileSource.at(1, 3), 0);  // ORDERS again on line 2 takes no new number
}

TEST(ListHomeReport, StoredSelectionRunsWithoutQuestions) {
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
    f.state().report.reportKind = 4 - kind;  // left over from an earlier run
    ASSERT_EQ(f.run(), ProgramName::ListAsk) << keys;
    const SharedState& s = f.state();
    EXPECT_EQ(s.report.reportKind, kind) << keys;
    EXPECT_EQ(s.fields.fieldAttr.at(s.capacity.maxFields + 1, attr::kUsageCode), kind) << keys;
  }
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
  for (int i = 1; i <= 12; ++i)
    f.view("B:V" + std::to_string(i), {"NUMBER:"}, "VIEW " + std::to_string(i));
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
      {"2", 1},        {"2{PgDn}", 11},      {"2{PgDn}{PgDn}", 21},      {"2{PgDn}{PgDn}{PgDn}", 1},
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
        << step.keys << "\n"
        << f.screenText();
    EXPECT_NE(f.row(21).find("PRESS  PgUp/PgDn  KEYS TO SCROLL"), std::string::npos);
  }
}

}  // namespace
}  // namespace lister

namespace lister {
namespace {

using testing::kDefineNewView;

TEST(ListHomeNewView, DefinedWithAComputedFieldAndSavedUnderANewName) {
  HomeFixture f(std::string(kDefineNewView) + "NEWV{Enter} B");
  twoViews(f);
  ASSERT_EQ(f.run(), ProgramName::ListAsk) << f.screenText();
  const SharedState& s = f.state();
  EXPECT_EQ(s.handover.statusCode, 130);
  EXPECT_EQ(s.fields.screenFileName, "B:NEWV.SCR");
  EXPECT_EQ(s.fields.dataFileName, "B:ORDERS.DAT");
  EXPECT_EQ(s.fields.fieldCount, 3);
  EXPECT_EQ(s.formula.formulaLink.at(3, 1, 3), 1001);
  EXPECT_EQ(s.formula.formulaTokenCount.at(1, 1), 3);
  EXPECT_EQ(s.formula.formulaConstants.at(1), "2");
  EXPECT_EQ(s.lists.chosenRecord, 4);

  const std::string scr =
      "1,35,5,1,0,0,7,1,0,0,0,0,0,0,0,0,\"NUMBER:\"\r\n"
      "\"\",\"\",\"B:ORDERS.SCR\"\r\n"
      "2,35,8,6,0,0,7,1,0,0,0,0,0,0,0,0,\"AMOUNT:\"\r\n"
      "\"+Q\",\"\",\"B:ORDERS.SCR\"\r\n"
      "3,35,8,0,0,0,0,0,0,0,0,0,0,0,0,0,\"DOUBLE\"\r\n"
      "\"+Q\",\"COMPUTE #2*2\",\"\"\r\n";
  EXPECT_EQ(f.file("NEWV.SCR"), scr);

  const std::string adm = f.file("SCREEN.ADM");
  ASSERT_EQ(adm.size(), 5 * 80u);
  const std::string record = std::string("B:ORDERS  B:NEWV    ADM1DBNUMBER:     ") + '\x05' + '\0' +
                             "NEWV" + std::string(36, ' ');
  EXPECT_EQ(adm.substr(3 * 80, 80), record);
  EXPECT_EQ(adm.substr(4 * 80, 10), std::string("\x01") + std::string(9, ' '));
  EXPECT_EQ(adm.substr(4 * 80 + 10, 70), record.substr(10));
}

TEST(ListHomeNewView, NameInUseIsRefusedAndNothingIsWritten) {
  HomeFixture f(std::string(kDefineNewView) + "V2{Enter} B");
  twoViews(f);
  const std::string before = f.file("SCREEN.ADM");
  EXPECT_FALSE(runScript(f));  // waits at the message
  EXPECT_NE(f.row(22).find("68- B:V2       IS IN USE"), std::string::npos) << f.screenText();
  EXPECT_EQ(f.file("SCREEN.ADM"), before);
  EXPECT_FALSE(f.exists("V2.SCR") && f.file("V2.SCR").find("DOUBLE") != std::string::npos);
}

}  // namespace
}  // namespace lister

namespace lister {
namespace {

TEST(ListHomeHostFunctions, AdHocHostScreenGoesToTheDesigner) {
  HomeFixture f("1 B");
  twoViews(f);
  f.state().hostFunction() = 12;
  ASSERT_EQ(f.run(), ProgramName::Layouter) << f.screenText();
  const SharedState& s = f.state();
  EXPECT_EQ(s.handover.statusCode, 0);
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

TEST(ListHomeBuild, MenuOptionOneChecksAndHandsOverToTheSortProgram) {
  HomeFixture f("1 ORDERS{Enter} B");
  twoViews(f);
  ASSERT_EQ(f.run(), ProgramName::ListSift);
  EXPECT_EQ(f.state().handover.statusCode, 180);
  EXPECT_EQ(f.state().lists.previousScreenName, "B:ORDERS.SCR");
}

TEST(ListHomeBuild, UnusableRelationIndexShowsItsMessageAndReturnsToTheMenu) {
  HomeFixture f("1 CUST{Enter} B");
  twoViews(f);
  EXPECT_FALSE(runScript(f));
  EXPECT_NE(f.row(22).find("106- B:CUST IS INCORRECT, PLEASE DEFINE RELATIONSHIPS (DESIGN)"),
            std::string::npos)
      << f.screenText();
}

TEST(ListHomeNamePrompt, RefusesNamesThatAreNotStoredNames) {
  HomeFixture f("1 ../X{Enter} A.B{Enter}");
  twoViews(f);
  EXPECT_FALSE(runScript(f));
  EXPECT_EQ(f.f.console.keysConsumed(), 10);
  EXPECT_EQ(f.state().fields.dataFileName, "");  // nothing was taken
  EXPECT_NE(f.row(22).find("ENTER RELATION NAME =>"), std::string::npos);
}

// A procedure on screens: its first line has mode "M", so the view lines are left out.
void screenProcedure(HomeFixture& f) {
  twoViews(f);
  f.entry("B:ORDERS", "B:ORDALT", "UP");
  f.entry("B:PROC1", "B:PROC1", "PC", "", 0, "MONTHLY");
  f.dir.writeFile("PROC1.PRC", serialiseProcedureFile({{"B:ORDERS", "", "P", "M"},
                                                       {"B:V1", "", "P", " "},
                                                       {"B:ORDALT", "C:TAB1", "P", "A"},
                                                       {"B:V2", "", "P", "B"}}));
}

TEST(ListHomeProcedure, ScreenProcedureSkipsViewLinesAndGoesToTheDesigner) {
  HomeFixture f("1 B");
  screenProcedure(f);
  f.state().hostFunction() = 13;
  f.state().handover.driveOverride = " ";
  ASSERT_EQ(f.run(), ProgramName::Layouter) << f.screenText();
  const SharedState& s = f.state();
  EXPECT_EQ(s.procedure.procedureStepCount, 2);
  EXPECT_EQ(s.procedure.stepScreen.at(1), "B:ORDERS  ");
  EXPECT_EQ(s.procedure.stepMode.at(1), "M");
  EXPECT_EQ(s.procedure.stepScreen.at(2), "B:ORDALT  ");
  EXPECT_EQ(s.procedure.stepTableName.at(2), "C:TAB1");
  EXPECT_EQ(s.handover.hostControl.at(9), 23);
  EXPECT_EQ(s.handover.statusCode, 0);
}

TEST(ListHomeProcedure, MissingProcedureFileIsReported) {
  HomeFixture f("1 B");
  twoViews(f);
  f.entry("B:PROC2", "B:PROC2", "PC", "", 0, "NONE");
  f.state().hostFunction() = 13;
  EXPECT_FALSE(runScript(f));
  EXPECT_NE(f.row(22).find("121- PROCEDURE B:PROC2 IS NOT FOUND"), std::string::npos)
      << f.screenText();
}

TEST(ListHomeProcedure, ViewProcedureRunsItsStepsAndAFailedBuildGoesOn) {
  HomeFixture f("5 1 B");
  twoViews(f);
  f.entry("B:PROC1", "B:PROC1", "PC", "", 0, "DAILY");
  f.dir.writeFile("PROC1.PRC",
                  serialiseProcedureFile({{"B:V1", "", "P", "B"}, {"B:V2", "", "P", " "}}));
  // The first step has its relation index rebuilt first.
  ASSERT_EQ(f.run(), ProgramName::ListSift) << f.screenText();
  SharedState& s = f.state();
  EXPECT_EQ(s.handover.statusCode, 180);
  EXPECT_EQ(s.procedureRunState(), 1);
  EXPECT_EQ(s.procedure.procedureStep, 1);

  // The build fails: the step is marked and the next step's view goes to LISTASK,
  // loaded in normal mode with its format lines.
  s.handover.statusCode = 120;
  s.handover.lastExitKey = 0;
  ListHome again(s, f.f.console, f.f.env);
  ASSERT_EQ(again.run(), ProgramName::ListAsk) << f.screenText();
  EXPECT_EQ(s.procedure.stepFailed.at(1), 1);
  EXPECT_EQ(s.procedure.procedureStep, 2);
  EXPECT_EQ(s.fields.screenFileName, "B:V2.SCR");
  EXPECT_EQ(s.report.reportOption, 9);
  EXPECT_EQ(s.handover.statusCode, 130);
  EXPECT_EQ(s.fields.fieldSource.at(1), "B:ORDERS.SCR");
}

TEST(ListHomeReturn, ChangeRequestAsksTheUpdateQuestionAgain) {
  HomeFixture f("2 1 B N");
  twoViews(f);
  ASSERT_EQ(f.run(), ProgramName::ListAsk);
  SharedState& s = f.state();
  s.handover.statusCode = 140;
  testing::HomeFixture* fx = &f;
  ListHome again(s, fx->f.console, fx->f.env);
  EXPECT_THROW(again.run(), ScriptExhausted);
  EXPECT_NE(f.row(22).find("DO YOU WANT TO UPDATE CURRENT VIEW ?(Y/N)"), std::string::npos);
}

}  // namespace
}  // namespace lister

namespace lister {
namespace {

TEST(ListHomeReport, OutdatedRelationIndexAsksBeforeGoingOn) {
  struct Case {
    const char* answer;
    bool goesOn;
  };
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
  HomeFixture f("2 1 B");
  twoViews(f);
  f.relation("B:ORDERS", {"B:ORDERS"}, 3, "B:ORDERS");
  EXPECT_FALSE(runScript(f));
  EXPECT_NE(f.row(22).find("118- RELATION FILE B:ORDERS SHOULD BE RE-BUILT"), std::string::npos);
  EXPECT_NE(f.row(23).find("BECAUSE B:ORDERS   WAS UPDATED, DO YOU WANT TO CONTINUE ? (Y/N)"),
            std::string::npos)
      << f.screenText();
}

TEST(ListHomeReport, OutdatedIndexFromAHostFunctionIsRebuiltFirst) {
  HomeFixture f("2 B");
  twoViews(f);
  f.relation("B:ORDERS", {"B:ORDERS"}, 3, "B:ORDERS");
  f.state().hostFunction() = 12;
  f.state().accessLevel() = 4;
  ASSERT_EQ(f.run(), ProgramName::ListSift) << f.screenText();
  EXPECT_EQ(f.state().handover.statusCode, 180);
  EXPECT_EQ(f.state().handover.hostControl.at(9), 112);
  EXPECT_EQ(f.state().lists.savedControlFileName, "B:ORDERS.CTL");
}

TEST(ListHomeNewView, DoubleQuotesInAComputedFieldAreRefused) {
  HomeFixture f(
      "2 D ORDERS{Enter} B 1{Enter} "
      "C {Enter} A\"B{Enter} DOUBLE{Enter} 8{Enter} Q COMPUTE{Space}#1\"{Enter} "
      "COMPUTE{Space}#1*2{Enter} 4{Enter} F Y NEWV{Enter} B");
  twoViews(f);
  ASSERT_EQ(f.run(), ProgramName::ListAsk) << f.screenText();
  EXPECT_EQ(f.state().view.computedFields.at(1, 1), "DOUBLE");
  EXPECT_EQ(f.state().view.computedFields.at(1, 4), "COMPUTE #1*2");
  EXPECT_NE(f.file("NEWV.SCR").find("\"DOUBLE\""), std::string::npos);
}

TEST(ListHomeHostFunctions, DesignerOfAMultiFileViewAsksForTheSecondDiskette) {
  HomeFixture f("1 B");
  twoViews(f);
  f.state().hostFunction() = 12;
  f.state().multi.multiIndicator = "MULTI ";
  EXPECT_FALSE(runScript(f));
  EXPECT_NE(f.row(22).find("INSERT DISKETTE #2 IN DRIVE A:"), std::string::npos);
}

}  // namespace
}  // namespace lister

namespace lister {
namespace {

TEST(ListHomeNewView, InsertRemoveAndDescriptorCommands) {
  HomeFixture f(
      "2 D ORDERS{Enter} B "
      "1{Enter} 3{Enter} "    // NUMBER, DATE
      "I 3{Enter} x "         // DATE is already in the sequence
      "I 2{Enter} 2{Enter} "  // AMOUNT ahead of position 2
      "R 1{Enter} "           // NUMBER leaves
      "D MY{Space}ORDERS{Enter} "
      "F Y NEWV{Enter} B");
  twoViews(f);
  ASSERT_EQ(f.run(), ProgramName::ListAsk) << f.screenText();
  const SharedState& s = f.state();
  ASSERT_EQ(s.fields.fieldCount, 2);
  EXPECT_EQ(s.fields.fieldCaption.at(1), "AMOUNT:");
  EXPECT_EQ(s.fields.fieldCaption.at(2), "DATE:");
  auto entries = parseAdminFile(f.file("SCREEN.ADM"));
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[3].descriptor, padTo("MY ORDERS", 40));
  EXPECT_EQ(entries[3].sequenceField, padTo("AMOUNT:", 12));
  EXPECT_EQ(entries[3].sequenceLength, 8);
}

TEST(ListHomeNewView, AlreadySequencedFieldIsReported) {
  HomeFixture f("2 D ORDERS{Enter} B 1{Enter} I 1{Enter}");
  twoViews(f);
  EXPECT_FALSE(runScript(f));
  EXPECT_NE(f.row(22).find("FIELD  1 IS ALREADY SEQUENCED AS  1 , PRESS ANY KEY TO PROCEED"),
            std::string::npos)
      << f.screenText();
}

TEST(ListHomeNewView, FinishWithAnEmptySequenceTakesEveryRow) {
  HomeFixture f("2 D ORDERS{Enter} B {F2} N");
  twoViews(f);
  ASSERT_EQ(f.run(), ProgramName::ListAsk) << f.screenText();
  EXPECT_EQ(f.state().fields.fieldCount, 3);
  EXPECT_EQ(f.state().fields.fieldCaption.at(3), "DATE:");
  EXPECT_FALSE(f.exists("NEWV.SCR"));
}

}  // namespace
}  // namespace lister

namespace lister {
namespace {

TEST(ListHomeLists, PrintedListOfExistingNamesStaysUnderTheNamePrompt) {
  HomeFixture f("1 L{Enter}");
  twoViews(f);
  EXPECT_FALSE(runScript(f));
  EXPECT_NE(f.row(3).find("LIST OF EXISTING NAMES"), std::string::npos) << f.screenText();
  EXPECT_EQ(f.f.at(6, 10, 15), "ORDERS");
  EXPECT_EQ(f.f.at(6, 50, 55), "ORDERS");
  EXPECT_NE(f.row(22).find("ENTER RELATION NAME =>"), std::string::npos);
}

TEST(ListHomeLists, ViewNamesAreListedWhileAViewIsNamed) {
  HomeFixture f(std::string(kDefineNewView) + "L{Enter}");
  twoViews(f);
  EXPECT_FALSE(runScript(f));
  EXPECT_EQ(f.f.at(6, 5, 25), "V1       - (VIEW OF O");
  EXPECT_EQ(f.f.at(6, 45, 55), "V2       - ");
  EXPECT_NE(f.row(22).find("ENTER VIEW NAME =>"), std::string::npos) << f.screenText();
}

TEST(ListHomeLists, WideLayoutShowsTheNamesOfAHostFunctionList) {
  HomeFixture f("~");
  twoViews(f);
  f.state().hostFunction() = 12;
  f.state().accessLevel() = 4;
  EXPECT_FALSE(runScript(f));
  EXPECT_NE(f.row(7).find("2. FIRST VIEW"), std::string::npos) << f.screenText();
  EXPECT_NE(f.row(7).find("( V1        )"), std::string::npos) << f.screenText();
  HomeFixture narrow("");
  twoViews(narrow);
  narrow.state().hostFunction() = 12;
  narrow.state().accessLevel() = 4;
  EXPECT_FALSE(runScript(narrow));
  EXPECT_NE(narrow.row(7).find("2. FIRST VIEW"), std::string::npos);
  EXPECT_EQ(narrow.row(7).find("( V1"), std::string::npos);
}

}  // namespace
}  // namespace lister

namespace lister {
namespace {

TEST(ListHomeProcedure, StepsThatCannotRunAreListed) {
  HomeFixture f("5 1 B x");
  twoViews(f);
  f.entry("B:ORDERS", "B:V9", "DB", "NUMBER:", 5, "GONE");  // registered, but no V9.SCR
  f.entry("B:PROC1", "B:PROC1", "PC", "", 0, "DAILY");
  f.dir.writeFile("PROC1.PRC", serialiseProcedureFile({{"B:V9", "B:TAB1", "P", " "}}));
  EXPECT_FALSE(runScript(f));
  EXPECT_NE(
      f.row(6).find("VIEW B:V9       USING TABLE=B:TAB1 IN PROCEDURE B:PROC1    IS INCORRECT"),
      std::string::npos)
      << f.screenText();
  EXPECT_EQ(f.state().procedure.stepFailed.at(1), 1);
}

}  // namespace
}  // namespace lister

namespace lister {
namespace {

TEST(ListHomeNewView, ComputedRowIsChangedThroughItsNumber) {
  HomeFixture f(
      "2 D ORDERS{Enter} B 1{Enter} 2{Enter} "
      "C {Enter} DOUBLE{Enter} 8{Enter} Q COMPUTE{Space}#2*2{Enter} "
      "C 004 {Enter}{Enter}{Enter}{Enter} COMPUTE{Space}#2*3{Enter} "  // row 4 loaded, changed
      "4{Enter} F Y NEWV{Enter} B");
  twoViews(f);
  ASSERT_EQ(f.run(), ProgramName::ListAsk) << f.screenText();
  EXPECT_EQ(f.state().view.rowCount, 4);
  EXPECT_EQ(f.state().view.computedFields.at(1, 1), "DOUBLE");
  EXPECT_EQ(f.state().view.computedFields.at(1, 4), "COMPUTE #2*3");
  EXPECT_NE(f.file("NEWV.SCR").find("\"COMPUTE #2*3\""), std::string::npos);
}

TEST(ListHomeNewView, FormulaWithoutKeywordIsAskedAgain) {
  HomeFixture f("2 D ORDERS{Enter} B C {Enter} X{Enter} 5{Enter} Q #1+1{Enter}");
  twoViews(f);
  EXPECT_FALSE(runScript(f));
  EXPECT_NE(f.row(22).find("132-COMPUTE OR TALLY KEYWORD IS MISSING"), std::string::npos)
      << f.screenText();
}

TEST(ListHomeNewView, FormulaErrorIsShownWithTheExample) {
  HomeFixture f("2 D ORDERS{Enter} B C {Enter} X{Enter} 5{Enter} Q COMPUTE{Space}(#1{Enter}");
  twoViews(f);
  EXPECT_FALSE(runScript(f));
  EXPECT_NE(f.row(22).find("13-PARENTHESIS INEQUALITY, OR MORE THAN 10  SETS"), std::string::npos)
      << f.screenText();
  EXPECT_NE(f.row(24).find("EXAMPLE:   # field no. + costant   SUCH AS   #6 + 10"),
            std::string::npos);
}

}  // namespace
}  // namespace lister

namespace lister {
namespace {

TEST(ListHomeNamePrompt, OfferedNameKeepsItsDriveWithoutAQuestion) {
  HomeFixture f("1 {Enter}");
  twoViews(f);
  SharedState& s = f.state();
  s.handover.statusCode = 122;  // back from building
  s.lists.previousScreenName = "B:ORDERS.SCR";
  ASSERT_EQ(f.run(), ProgramName::ListSift) << f.screenText();
  EXPECT_EQ(f.f.console.keysConsumed(), 2);
  EXPECT_EQ(s.fields.controlFileName, "B:ORDERS.CTL");
  EXPECT_EQ(s.handover.currentAccess, "ADM1");
}

}  // namespace
}  // namespace lister

namespace lister {
namespace {

TEST(ListHomeProcedure, StepTableTakesTheDataDrive) {
  HomeFixture f("1");
  screenProcedure(f);
  f.state().hostFunction() = 13;
  f.state().handover.driveOverride = "B";
  ASSERT_EQ(f.run(), ProgramName::Layouter) << f.screenText();
  EXPECT_EQ(f.state().procedure.stepTableName.at(2), "B:TAB1");
  EXPECT_EQ(f.state().procedure.stepTableName.at(1), "");
}

}  // namespace
}  // namespace lister
