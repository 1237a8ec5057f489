// Unattended runs from the shell (`lister run PROCEDURE`, `lister report VIEW --table ...`) on
// the sample database: they print what the same runs through the menus print, byte for byte,
// list the steps that failed, and end at the first question instead of waiting for a key.
#include "formats/procedure_file.h"
#include "scenarios/scenario_fixture.h"

namespace lister::testing {
namespace {

using ::testing::HasSubstr;

class UnattendedRun : public ScenarioTest {
 protected:
  // Builds the relation index of a view's master through the report menu.
  void buildRelations(const std::string& master) {
    RunResult r = run("1" + master + "{Enter}B{Enter}{Enter}{F3}");
    ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
  }
  // Saves the ORDDETL table BIGLINES (order numbers and line values, the largest first) through
  // "2. UPDATE AND RUN REPORT" and prints it on printer 1 from the same specification.
  std::string saveAndPrintBigLines() {
    RunResult r =
        run("23BN1{Enter}9{Enter}S9{Enter}DE"
            "VBIGLINES{Enter}B"
            "MP{Enter}{F3}{F3}");
    EXPECT_EQ(r.status, 0) << r.errors << r.lastScreen;
    EXPECT_TRUE(dataExists("BIGLINES.SEL"));
    return takePrinter(1);
  }
  // What printer n received so far; the printer starts empty again.
  std::string takePrinter(int n) {
    std::string bytes = printer(n);
    std::filesystem::remove(dir() / ("PRINTER" + std::to_string(n) + ".TXT"));
    return bytes;
  }
  void procedure(const std::vector<ProcedureStep>& steps) {
    dir().writeFile("data/CUSTRUN.PRC", serialiseProcedureFile(steps));
  }
};

TEST_F(UnattendedRun, TheSampleProcedurePrintsWhatItPrintsFromTheMenu) {
  buildRelations("CUSTOMER");
  // Option 5, the first procedure on drive B; Enter pages through the steps shown on the screen
  // and acknowledges the list of failed steps; E and 6 end.
  std::string enters;
  for (int i = 0; i < 60; ++i) enters += "{Enter}";
  RunResult menu = run("51B" + enters + "E6");
  ASSERT_EQ(menu.status, 0) << menu.errors << menu.lastScreen;
  const std::string menuPrinted = takePrinter(1);
  ASSERT_FALSE(menuPrinted.empty());

  Ran r = runLister({"run", "CUSTRUN"});
  EXPECT_EQ(printer(1), menuPrinted);
  // Every step of the sample procedure runs, from the menu and from the shell alike.
  EXPECT_TRUE(menu.screensWith(" IS INCORRECT").empty());
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_THAT(
      r.errors,
      HasSubstr("B:CUSTRUN step 3 of 3: VIEW B:CUSTORD: listing on printer 1 in wide print"));
  EXPECT_THAT(
      r.errors,
      HasSubstr("B:CUSTRUN step 2 of 3: VIEW B:ORDDETL: building the relation index B:ORDERS"));
}

TEST_F(UnattendedRun, AReportWithASavedTablePrintsWhatTheMenusPrint) {
  buildRelations("ORDERS");
  const std::string menuPrinted = saveAndPrintBigLines();
  ASSERT_FALSE(menuPrinted.empty());

  Ran once = runLister({"report", "orddetl", "--table", "BIGLINES"});
  EXPECT_EQ(once.status, 0) << once.errors;
  EXPECT_EQ(printer(1), menuPrinted);
  EXPECT_THAT(once.errors,
              HasSubstr("VIEW B:ORDDETL USING TABLE=B:BIGLINES: listing on printer 1"));
  EXPECT_THAT(once.errors, HasSubstr("records selected"));
  EXPECT_THAT(once.errors, HasSubstr("B:ORDDETL: completed"));

  Ran twice = runLister(
      {"report", "B:ORDDETL", "--table", "B:BIGLINES", "--printer", "2", "--copies", "2"});
  EXPECT_EQ(twice.status, 0) << twice.errors;
  EXPECT_EQ(printer(2), menuPrinted + menuPrinted);
}

TEST_F(UnattendedRun, AFailingStepGivesStatus1AndIsNamed) {
  buildRelations("ORDERS");
  procedure({{"B:ORDDETL", "B:NOSUCH", "P", " "}, {"B:ORDDETL", "", "P", " "}});
  Ran r = runLister({"run", "B:CUSTRUN"});
  EXPECT_EQ(r.status, 1) << r.errors;
  EXPECT_THAT(r.errors,
              HasSubstr("B:CUSTRUN step 1 of 2: VIEW B:ORDDETL USING TABLE=B:NOSUCH: failed"));
  EXPECT_THAT(
      r.errors,
      HasSubstr(
          "failed: VIEW B:ORDDETL  USING TABLE=B:NOSUCH IN PROCEDURE B:CUSTRUN  IS INCORRECT"));
  EXPECT_THAT(r.errors, HasSubstr("B:CUSTRUN: 1 of 2 steps failed"));
  EXPECT_THAT(printer(1), HasSubstr("RECORDS PROCESSED"));  // the second step still ran

  Ran report = runLister({"report", "ORDDETL", "--table", "NOSUCH"});
  EXPECT_EQ(report.status, 1) << report.errors;
  EXPECT_THAT(report.errors,
              HasSubstr("failed: VIEW B:ORDDETL  USING TABLE=B:NOSUCH IS INCORRECT"));

  Ran missing = runLister({"run", "NOPROC"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_THAT(missing.errors, HasSubstr("121- PROCEDURE B:NOPROC IS NOT FOUND"));
}

TEST_F(UnattendedRun, ARunThatWouldAskEndsWithTheQuestionInsteadOfWaiting) {
  // The view of the first step has no relation index yet: the menus show 107 and wait.
  Ran r = runLister({"run", "CUSTRUN"});
  EXPECT_EQ(r.status, 3);
  EXPECT_THAT(r.errors, HasSubstr("stopped: the run would ask: 107- PLEASE BUILD RELATIONSHIPS "
                                  "FOR FILE B:CUSTOMER, PRESS ANY KEY TO PROCEED"));

  // A printer that is not there: the menus ask for a key after 51.
  buildRelations("ORDERS");
  saveAndPrintBigLines();
  std::string config = dir().readFile("lister.toml");
  config.replace(config.find("\"file:PRINTER2.TXT\""), 19, "\"\"");
  dir().writeFile("lister.toml", config);
  Ran noPrinter = runLister({"report", "ORDDETL", "--table", "BIGLINES", "--printer", "2"});
  EXPECT_EQ(noPrinter.status, 3);
  EXPECT_THAT(noPrinter.errors, HasSubstr("51-PRINTER 2  IS NOT AVAILABLE"));
}

TEST_F(UnattendedRun, BadArgumentsAndConfigurationsEndWithOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{"report"}, "VIEW is required"},
      {{"report", "ORDDETL", "--copies", "0"}, "--copies"},
      {{"report", "ORDDETL", "--printer", "4"}, "--printer"},
      {{"run", "TOOLONGNAME"}, "a procedure name is 1 to 8 letters or digits"},
      {{"run", "C:/ETC"}, "a procedure name is 1 to 8 letters or digits"},
      {{"run", "CUSTRUN", "--keys-text", "5"}, "run and report take no key script"},
      {{"report", "ORDDETL", "--screen-out", "last.txt"}, "run and report take no key script"},
  };
  for (const Case& c : cases) {
    Ran r = runLister(c.args);
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(r.status, 64);
    EXPECT_THAT(r.errors, HasSubstr(c.says));
    EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
  }
  dir().writeFile("lister.toml", "[printers]\nprinterDevise = []\n");
  Ran config = runLister({"run", "CUSTRUN"});
  EXPECT_EQ(config.status, 78);
  EXPECT_THAT(config.errors, HasSubstr("printerDevise"));
}

TEST_F(UnattendedRun, BothProgramsNameTheirVersion) {
  EXPECT_EQ(runLister({"--version"}).out, std::string("lister ") + LISTER_VERSION + "\n");
  Ran tool = runProgram({std::string(LISTER_BINARY_DIR) + "/lister-tool", "--version"});
  EXPECT_EQ(tool.status, 0);
  EXPECT_EQ(tool.out, std::string("lister-tool ") + LISTER_VERSION + "\n");
}

}  // namespace
}  // namespace lister::testing
