// The host around the subsystem: its menu, its exit statuses, the screen dump of a script that
// runs out.
#include "scenarios/scenario_fixture.h"

namespace lister::testing {
namespace {

using ::testing::HasSubstr;

TEST_F(ScenarioTest, HostMenuEntersTheReportMenuAndEndsWithStatus0) {
  RunResult r = run("1{F3}5", std::nullopt);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_THAT(r.screen(0), HasSubstr("1. REPORT MAIN MENU"));
  EXPECT_THAT(r.screen(1), HasSubstr("1. BUILD MULTI FILE DATA"));
  EXPECT_THAT(r.screen(2), HasSubstr("HOST MENU"));  // F3 left the subsystem
}

TEST_F(ScenarioTest, AScriptThatRunsOutEndsWithStatus3AndTheScreen) {
  RunResult r = run("2");
  EXPECT_EQ(r.status, 3);
  EXPECT_THAT(r.errors, HasSubstr("key script exhausted after 1 keys"));
  EXPECT_THAT(r.errors, HasSubstr("REPORT VIEWS"));
  EXPECT_THAT(r.lastScreen, HasSubstr("REPORT VIEWS"));
}

TEST_F(ScenarioTest, BadArgumentsAndBadConfigurationsEndWithOneClearLine) {
  RunResult bad = run("", 0, {"--no-such-option"});
  EXPECT_EQ(bad.status, 64);
  EXPECT_THAT(bad.errors, HasSubstr("--no-such-option"));

  dir().writeFile("lister.toml", "[screen]\nscreenWidht = 80\n");
  RunResult config = run("");
  EXPECT_EQ(config.status, 78);
  EXPECT_THAT(config.errors, HasSubstr("screenWidht"));
  EXPECT_EQ(std::count(config.errors.begin(), config.errors.end(), '\n'), 1);
}

}  // namespace
}  // namespace lister::testing
