// Leaving with F1, F2 and F3 at each stage, and the subsystem entered for an ad hoc report (host
// function 12) and for file maintenance (14).
#include "scenarios/scenario_fixture.h"

namespace lister::testing {
namespace {

using ::testing::HasSubstr;

const std::string kBuildOrders = "1ORDERS{Enter}B{Enter}";

// A key script, the text of the screen shown after the abandoning key (at key `after` + 1), and
// the keys that then end the run.
struct AbandonCase {
  const char* stage;
  std::string keys;  // up to and including the abandoning key
  const char* shownNext;
  std::string ending;
};

TEST_F(ScenarioTest, AbandoningReturnsWhereTheHandOverSays) {
  const AbandonCase cases[] = {
      {"LISTHOME list of views, F1", "2{F1}", "1. BUILD MULTI FILE DATA", "6"},
      {"LISTHOME relation name, F1", "1{F1}", "1. BUILD MULTI FILE DATA", "6"},
      {"LISTHOME update question, F2", kBuildOrders + "23B{F2}", "REPORT VIEWS", "E6"},
      {"LISTASK field screen, F3", kBuildOrders + "23BN{F3}", "1. BUILD MULTI FILE DATA", "6"},
      {"LISTASK main menu, F2", kBuildOrders + "23BNM{F2}", "M-MAIN MENU", "X6"},
      {"LISTASK main menu, F1", kBuildOrders + "23BNM{F1}", "D-DISPLAY", "{F3}6"},
      {"LISTPRNT screen report, F1", kBuildOrders + "23BNMD{F1}", "M-MAIN MENU", "X6"},
      // LISTSIFT's copies question of a printed report: back to the report specification, or, with
      // F3, out of the subsystem at once (nothing further is asked: the ending is empty).
      {"LISTSIFT copies, F1", kBuildOrders + "23BNMP{F1}", "M-MAIN MENU", "X6"},
      {"LISTSIFT copies, F2", kBuildOrders + "23BNMP{F2}", "M-MAIN MENU", "X6"},
      {"LISTSIFT copies, two blanks", kBuildOrders + "23BNMP{Space}{Space}", "M-MAIN MENU", "X6"},
      {"LISTSIFT copies, F3", kBuildOrders + "23BNMP{F3}", "HOW MANY COPIES ? =>", ""},
  };
  for (const AbandonCase& c : cases) {
    RunResult r = run(c.keys + c.ending);
    EXPECT_EQ(r.status, 0) << c.stage << "\n" << r.errors << r.lastScreen;
    // The key number of the abandoning key: the keys before the ending.
    RunResult upTo = run(c.keys);
    const int after = static_cast<int>(upTo.screensWith("").size()) - 1;
    EXPECT_THAT(r.screen(after), HasSubstr(c.shownNext)) << c.stage;
    EXPECT_EQ(printer(1), "") << c.stage;  // an abandoned run prints nothing
  }
}

TEST_F(ScenarioTest, F3AtTheMenuLeavesTheSubsystem) {
  RunResult r = run("{F3}");
  EXPECT_EQ(r.status, 0) << r.errors << r.lastScreen;
}

TEST_F(ScenarioTest, FileMaintenanceThenAnAdHocReportOnAHostScreen) {
  // 14: the relation name, drive B; the build ends with its message and back to the host.
  RunResult maintenance = run("ORDERS{Enter}B{Enter}", 14);
  ASSERT_EQ(maintenance.status, 0) << maintenance.errors << maintenance.lastScreen;
  EXPECT_FALSE(maintenance.screensWith("*** MAINTENANCE ***").empty());
  EXPECT_FALSE(maintenance.screensWith("FILE MAINTENANCE IS COMPLETED").empty());
  EXPECT_TRUE(dataExists("ORDERS.CTR"));
  EXPECT_FALSE(dataExists("RELATE.INR"));

  // 12: the list of host screens, ORDER HEADERS on drive B, the designer stand-in, then the
  // field screen of an ad hoc report (12 options: no view definition); X back to the list, E
  // leaves to the host.
  RunResult adHoc = run("2{Enter}B{Enter}XE{Enter}", 12);
  ASSERT_EQ(adHoc.status, 0) << adHoc.errors << adHoc.lastScreen;
  EXPECT_THAT(adHoc.screen(0), HasSubstr("*** AD_HOC REPORT ***"));
  EXPECT_THAT(adHoc.screen(0), HasSubstr(" 2. ORDER HEADERS"));
  auto field = adHoc.screensWith("AD_HOC REPORT═");
  ASSERT_FALSE(field.empty());
  EXPECT_THAT(adHoc.screen(field.front()), HasSubstr("M-MAIN MENU        X-EXIT"));
  EXPECT_THAT(adHoc.screen(field.front()), ::testing::Not(HasSubstr("N-NEW VIEW")));
}

TEST_F(ScenarioTest, AdHocReportOnAHostScreenPrintsTheValuesOfItsFile) {
  ASSERT_EQ(run("ORDERS{Enter}B{Enter}", 14).status, 0);
  // ORDER HEADERS, the designer stand-in; item 1 is the screen's caption and is refused, items
  // 2 (ORDER NO) and 7 (TOTAL) are taken; printed on printer 1 with one copy; back on the field
  // screen, X to the list and E to the host.
  RunResult r =
      run("2{Enter}B{Enter}"
          "1{Enter}2{Enter}7{Enter}"
          "MP{Enter}"
          "XE{Enter}",
          12);
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
  auto field = r.screensWith("AD_HOC REPORT═");
  ASSERT_FALSE(field.empty());

  const std::string out = printer(1);
  EXPECT_THAT(out, HasSubstr("12-22-2026\r\nORDER  TOTAL      \r\n"));
  // One line per tuple of the relation index: an order repeats for each of its lines.
  EXPECT_THAT(out, HasSubstr("\r\n\r\nR00001 $22,254.66 \r\nR00001 $22,254.66 \r\n"
                             "R00002  $1,740.60 \r\nR00003  $4,507.89 \r\n"));
  EXPECT_THAT(out, HasSubstr("\r\n 804  RECORDS PROCESSED\r\n\f"));
  EXPECT_EQ(out.find("\r\n       \r\n"), std::string::npos);  // no line without values
}

}  // namespace
}  // namespace lister::testing
