/*
 * Runs stored procedures through ListHome, from the choice in the list to the hand-over of a step.
 * A procedure needs both an administration entry of kind PC and a .PRC file with its lines; the
 * lines become steps in SharedState, which also holds the current step and the failure marks.
 * Because that progress lives in the shared state, a new ListHome can go on where the last one
 * stopped.
 */
#include "menu/procedures.h"

#include <gtest/gtest.h>

#include "menu/home_fixture.h"

namespace lister {
namespace {

using testing::HomeFixture;

// A procedure on screens: its first line has mode "M", so the view lines are left out.
void screenProcedure(HomeFixture& f) {
  // The entry name and the file name must agree, B:PROC1 with PROC1.PRC, or the procedure is
  // reported as not found. ORDALT is registered as an alternate screen of ORDERS because one of
  // the lines uses it.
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
  // A blank override makes ListHome ask for the drive, which the B in the script answers.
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
  // Registers the procedure without writing its file, so it can be chosen from the list and fails
  // only when it is opened.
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
  // The fourth value of a line is its mode: B sends the first step to ListSift for a build, while
  // the blank mode of the second goes straight to ListAsk.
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
  // Cleared so that the return is judged by its status code and not by a key left from before.
  s.handover.lastExitKey = 0;
  ListHome again(s, f.f.console, f.f.env);
  ASSERT_EQ(again.run(), ProgramName::ListAsk) << f.screenText();
  EXPECT_EQ(s.procedure.stepFailed.at(1), 1);
  EXPECT_EQ(s.procedure.procedureStep, 2);
  EXPECT_EQ(s.fields.screenFileName, "B:V2.SCR");
  // Steps run with report option 9, the same as a stored selection, so no questions interrupt the
  // procedure.
  EXPECT_EQ(s.report.reportOption, 9);
  EXPECT_EQ(s.handover.statusCode, 130);
  EXPECT_EQ(s.fields.fieldSource.at(1), "B:ORDERS.SCR");
}

TEST(ListHomeProcedure, StepsThatCannotRunAreListed) {
  HomeFixture f("5 1 B x");
  twoViews(f);
  // The step gets past the administration lookup and fails only when the screen file of the view
  // is needed.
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

TEST(ListHomeProcedure, StepTableTakesTheDataDrive) {
  HomeFixture f("1");
  screenProcedure(f);
  f.state().hostFunction() = 13;
  // With the override set no drive is asked for, so the script holds only the choice.
  f.state().handover.driveOverride = "B";
  ASSERT_EQ(f.run(), ProgramName::Layouter) << f.screenText();
  // The override replaces the drive written in the line, C:TAB1 to B:TAB1. A step without a table
  // stays empty and does not turn into a bare drive.
  EXPECT_EQ(f.state().procedure.stepTableName.at(2), "B:TAB1");
  EXPECT_EQ(f.state().procedure.stepTableName.at(1), "");
}

}  // namespace
}  // namespace lister
