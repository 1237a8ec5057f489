// Relation index builds from the report main menu ("1. BUILD MULTI FILE DATA"), with and
// without the host's multiIndicator, which decides whether the build asks where its work
// files go.
#include "scenarios/scenario_fixture.h"

namespace lister::testing {
namespace {

using ::testing::HasSubstr;

const char* const kQuestion = "ENTER YOUR CHOICE =>";

TEST_F(ScenarioTest, ByDefaultTheBuildAsksNoWorkDrive) {
  // The relation name and drive, Enter at the end, END.
  RunResult r =
      run("1ORDERS{Enter}B{Enter}"
          "6");
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
  EXPECT_TRUE(r.screensWith(kQuestion).empty()) << r.log;
  EXPECT_FALSE(r.screensWith(" RELATIONSHIPS FOR B:ORDERS ARE COMPLETED").empty()) << r.log;
}

TEST_F(ScenarioTest, WithTheMultiIndicatorTheBuildAsksWhereItsWorkFilesGo) {
  std::string config = dir().readFile("lister.toml");
  const std::string access = "hostAccessName = \"ADM1\"\n";
  const size_t at = config.find(access);
  ASSERT_NE(at, std::string::npos);
  config.insert(at + access.size(), "multiIndicator = \"MULTI\"\n");
  dir().writeFile("lister.toml", config);
  // "F": the work files on the program drive; Enter at the end and at the diskette request.
  RunResult r =
      run("1ORDERS{Enter}B"
          "F"
          "{Enter}{Enter}"
          "6");
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
  auto asked = r.screensWith(kQuestion);
  ASSERT_EQ(asked.size(), 1u) << r.log;
  EXPECT_THAT(
      r.screen(asked.front()),
      HasSubstr("INSERT FORMATTED DISKETTE IN DRIVE A AND TYPE  F ;OTHERWISE, PRESS ANY KEY"));
  EXPECT_FALSE(r.screensWith(" RELATIONSHIPS FOR B:ORDERS ARE COMPLETED").empty()) << r.log;
  EXPECT_FALSE(r.screensWith("DISKETTE IN DRIVE A, PRESS ANY KEY TO PROCEED").empty()) << r.log;
  EXPECT_FALSE(std::filesystem::exists(dir() / "prog/RELATE.INR"));
  EXPECT_FALSE(std::filesystem::exists(dir() / "data/RELATE.INR"));
}

}  // namespace
}  // namespace lister::testing
