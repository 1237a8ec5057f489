// The report specification between two reports on the same view: what the operator changes
// reaches the next report, and what was not accepted does not.
#include <sstream>

#include "scenarios/scenario_fixture.h"

namespace lister::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Builds ORDERS' relation index and opens the field screen of view 3, ORDERS WITH ALL THEIR
// LINES, without updating it.
const std::string kOrderLines =
    "1ORDERS{Enter}B{Enter}"
    "23BN";

// The report lines of a logged report page: the lines after the heading row and its blank row
// up to the first blank line.
std::vector<std::string> reportLines(const std::string& page, const std::string& heading) {
  std::vector<std::string> lines;
  std::istringstream in(page.substr(page.find(heading)));
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  while (std::getline(in, line) && !line.empty()) lines.push_back(line);
  return lines;
}

TEST_F(ScenarioTest, AChangedSortKeyStartSortsTheNextReportAgain) {
  // ORDER NO and ORDER DATE sorted by the whole date; then the key starts at the day
  // (position 4), the length prompt left with F1: the key shrinks to "DD/YY".
  const std::string heading = "ORDER  ORDER DA";
  RunResult r = run(kOrderLines +
                    "1{Enter}3{Enter}"
                    "S3{Enter}E"
                    "MD{F3}" +
                    "S3{Enter}P4{Enter}{F1}E"
                    "MD{F3}{F3}{F3}");
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
  const auto pages = r.screensWith(heading);
  ASSERT_EQ(pages.size(), 2u) << r.log;
  const auto first = reportLines(r.screen(pages[0]), heading);
  const auto second = reportLines(r.screen(pages[1]), heading);
  ASSERT_GT(first.size(), 5u);
  ASSERT_EQ(second.size(), first.size());
  EXPECT_NE(first, second);
  // "ORDER  ORDER DA": the date is at columns 8..15, its day and year at 11..15.
  for (size_t i = 1; i < second.size(); ++i) {
    EXPECT_LE(first[i - 1].substr(7, 8), first[i].substr(7, 8)) << first[i];
    EXPECT_LE(second[i - 1].substr(10, 5), second[i].substr(10, 5)) << second[i];
  }
}

TEST_F(ScenarioTest, ARejectedQueryLeftWithF2LeavesTheQueryThatWasInForce) {
  struct Case {
    const char* name;
    std::string before;  // the query in force before the rejected one
    bool onlyOpen;       // the report lists only lines whose STATUS (item 4) is OPEN
  };
  const Case cases[] = {
      {"no query before", "", false},
      {"a query before", "Q#4=OPEN{Enter}", true},
  };
  for (const Case& c : cases) {
    // #2='' is refused with message 42; x acknowledges it and the prompt shows the text again.
    RunResult r = run(kOrderLines + c.before +
                      "Q#2=''{Enter}x{F2}"
                      "MD{F3}{F3}{F3}");
    ASSERT_EQ(r.status, 0) << c.name << r.errors << r.lastScreen;
    ASSERT_FALSE(r.screensWith("42-QUERY CONSTRUCTION (QUOTES) ERROR").empty()) << c.name;
    EXPECT_TRUE(r.screensWith("QUERY BUG").empty()) << c.name;
    const std::string heading = "ORDER  CUST N ORDER DA STATUS";
    const auto pages = r.screensWith(heading);
    ASSERT_FALSE(pages.empty()) << c.name << r.log;
    const auto lines = reportLines(r.screen(pages.front()), heading);
    ASSERT_GT(lines.size(), 5u) << c.name;
    bool allOpen = true;
    for (const std::string& line : lines) allOpen = allOpen && line.substr(23, 4) == "OPEN";
    EXPECT_EQ(allOpen, c.onlyOpen) << c.name;
    // The main menu's status says whether a query is in force.
    const auto menu = r.screensWith("D-DISPLAY");
    ASSERT_FALSE(menu.empty()) << c.name;
    if (c.before.empty()) {
      EXPECT_THAT(r.screen(menu.back()), Not(HasSubstr("QUERY IS ACTIVE"))) << c.name;
    }
  }
}

}  // namespace
}  // namespace lister::testing
