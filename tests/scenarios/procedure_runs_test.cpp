// Report procedures from the report main menu ("5. EXECUTE REPORT PROCEDURE"): steps that cannot
// run are listed at the end, an unknown view stops the procedure at once, and a procedure left
// with F3 during its report leaves nothing behind for the next choice of the host menu.
#include "formats/procedure_file.h"
#include "scenarios/scenario_fixture.h"

namespace lister::testing {
namespace {

using ::testing::HasSubstr;

class ProcedureRun : public ScenarioTest {
 protected:
  // The sample's first procedure, B:CUSTRUN, rewritten with the given steps.
  void procedure(const std::vector<ProcedureStep>& steps) {
    dir().writeFile("data/CUSTRUN.PRC", serialiseProcedureFile(steps));
  }
};

// Builds ORDERS' relation index, then option 5, procedure 1 on drive B.
const std::string kRunFirstProcedure =
    "1ORDERS{Enter}B{Enter}"
    "51B";

TEST_F(ProcedureRun, AStepWithAMissingSelectionTableIsListedAsFailed) {
  procedure({{"B:ORDDETL", "B:NOSUCH", "F", " "}});
  // The failed-steps list waits for a key; then the procedures again, E and 6 end.
  RunResult r = run(kRunFirstProcedure + "{Enter}" + "E6");
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
  auto failed = r.screensWith(" IS INCORRECT");
  ASSERT_EQ(failed.size(), 1u) << r.log;
  EXPECT_THAT(
      r.screen(failed.front()),
      HasSubstr("VIEW B:ORDDETL  USING TABLE=B:NOSUCH IN PROCEDURE B:CUSTRUN  IS INCORRECT"));
  EXPECT_THAT(r.screen(failed.front() + 1), HasSubstr("REPORT PROCEDURES"));
  // Nothing was reported: no report page was shown and no sort index written.
  EXPECT_TRUE(r.screensWith("S-SEARCH").empty());
  EXPECT_FALSE(dataExists("INDEX.SRT"));
}

TEST_F(ProcedureRun, AStepOnAnUnknownViewStopsTheProcedureBeforeItRuns) {
  procedure({{"B:NOVIEW", "", "", " "}, {"B:ORDDETL", "B:NOSUCH", "F", " "}});
  RunResult r = run(kRunFirstProcedure + "{Enter}" + "E6");
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
  auto missing = r.screensWith("122- FILE B:NOVIEW IN PROCEDURE B:CUSTRUN IS NOT FOUND");
  ASSERT_EQ(missing.size(), 1u) << r.log;
  EXPECT_THAT(r.screen(missing.front() + 1), HasSubstr("REPORT PROCEDURES"));
  EXPECT_TRUE(r.screensWith(" IS INCORRECT").empty());
}

TEST_F(ProcedureRun, LeftWithF3DuringItsReportTheHostMenuStartsAfresh) {
  procedure({{"B:ORDDETL", "", "", " "}});
  // From the host menu: the report main menu, ORDERS built, the procedure's report on the
  // screen, F3 on its first page: the host menu.  Then 1 again, END and END.
  RunResult r =
      run("1"
          "1ORDERS{Enter}B{Enter}{Enter}"
          "51B"
          "{F3}"
          "1"
          "6"
          "5",
          std::nullopt);
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
  auto page = r.screensWith("ENTER=>    S-SEARCH");
  ASSERT_EQ(page.size(), 1u) << r.log;
  EXPECT_THAT(r.screen(page.front() + 1), HasSubstr("HOST MENU"));
  EXPECT_THAT(r.screen(page.front() + 2), HasSubstr("1. BUILD MULTI FILE DATA"));
  EXPECT_THAT(r.screen(page.front() + 3), HasSubstr("HOST MENU"));
}

}  // namespace
}  // namespace lister::testing
