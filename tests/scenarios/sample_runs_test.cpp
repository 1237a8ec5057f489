// The sample database's own selection tables and procedures, run as a new user runs them: each
// reaches its report and lister ends with status 0.
#include "scenarios/scenario_fixture.h"

namespace lister::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Enough Enter keys to page through every report of a procedure; at the list of procedures
// an Enter is asked again, so the rest wait there for E (END) and 6 (END).
std::string pages(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += "{Enter}";
  return keys;
}

TEST_F(ScenarioTest, EverySampleSelectionTableLoadsWithItsStyleAndRunsToItsReport) {
  struct Case {
    const char* build;    // the relation index of the view's master
    const char* view;     // "2" (update and run), the view's number, drive B, no update
    const char* table;    // typed over the prefilled name
    const char* style;    // the table's style on the main menu
    const char* heading;  // on the first report page
  };
  const Case cases[] = {
      {"1CUSTOMER{Enter}B{Enter}{Enter}", "21BN", "BYSTATE{Del}", " DETAIL AND TOTALS",
       "CUSTOMERS BY STATE"},
      {"1ORDERS{Enter}B{Enter}", "23BN", "LATEST{Del}", " DETAIL ONLY",
       "ORDER LINES, LATEST FIRST"},
  };
  for (const Case& c : cases) {
    RunResult r = run(std::string(c.build) + c.view + "L" + c.table + "{Enter}B" + "M" + "D" +
                      "{F3}{F3}{F3}");
    ASSERT_EQ(r.status, 0) << c.table << r.errors << r.lastScreen;
    EXPECT_TRUE(r.screensWith("IS INCOMPATIBLE").empty()) << c.table << r.log;
    const auto menu = r.screensWith("D-DISPLAY");
    ASSERT_FALSE(menu.empty()) << c.table << r.log;
    EXPECT_THAT(r.screen(menu.back()), HasSubstr(c.style)) << c.table;
    const auto report = r.screensWith(c.heading);
    ASSERT_FALSE(report.empty()) << c.table << r.log;
    EXPECT_THAT(r.screen(report.front()), HasSubstr("S-SEARCH")) << c.table;
  }
}

TEST_F(ScenarioTest, EverySampleProcedureRunsEachStepToItsReport) {
  // CUSTRUN: customers by state on the screen (table BYSTATE), the order lines after a rebuild
  // of their relation index, customers with their orders in wide print on printer 1.
  RunResult custrun =
      run("1CUSTOMER{Enter}B{Enter}{Enter}"
          "51B" +
          pages(120) + "E6");
  ASSERT_EQ(custrun.status, 0) << custrun.errors << custrun.lastScreen;
  EXPECT_TRUE(custrun.screensWith(" IS INCORRECT").empty()) << custrun.log;
  EXPECT_FALSE(custrun.screensWith("CUSTOMERS BY STATE").empty()) << custrun.log;
  EXPECT_FALSE(custrun.screensWith("ORDER  CUST N ORDER DA STATUS   LI PROD").empty());
  EXPECT_THAT(printer(1), HasSubstr("CUST N NAME                     ORDER  ORDER DA TOTAL"));
  EXPECT_THAT(custrun.lastScreen, Not(HasSubstr("IS INCORRECT")));

  // SCRNRUN: the customer screen, then the orders through their alternate screen.
  RunResult scrnrun = run("52B" + pages(80) + "E6");
  ASSERT_EQ(scrnrun.status, 0) << scrnrun.errors << scrnrun.lastScreen;
  EXPECT_TRUE(scrnrun.screensWith(" IS INCORRECT").empty()) << scrnrun.log;
  EXPECT_FALSE(scrnrun.screensWith("CUST N NAME                     CITY").empty());
  EXPECT_FALSE(scrnrun.screensWith("ORDER  CUST N ORDER DA SHIP DATE  STATUS").empty());
}

}  // namespace
}  // namespace lister::testing
