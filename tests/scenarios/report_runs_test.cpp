// List reports on a multi-file view, from the report main menu to the end: the relation index is
// built, the report is specified (fields, lengths, a total with its average, two sort keys with a
// break, a query) and shown on the screen or printed.
#include <algorithm>

#include "formats/control_file.h"
#include "formats/paged_index.h"
#include "formats/relation_index.h"
#include "scenarios/scenario_fixture.h"

namespace lister::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Menu option 1 on CUSTOMER (the data drive at the drive question), the work files on the data
// drive, the end message acknowledged.
const std::string kBuildCustomer = "1CUSTOMER{Enter}Bxx";
// Option 2 on view 2, CUSTORD (customers, their orders and payments), without changing the view.
// Fields 1-5; NAME printed 12 wide; TOTAL (item 5) totalled and averaged; sort on CUST NO
// with a simple break, then ORDER NO descending; query TOTAL > 20000; report style 1 (detail and
// totals) chosen on the main menu.
const std::string kSpecifyCustord =
    "22{Enter}BN"
    "1{Enter}2{Enter}3{Enter}4{Enter}5{Enter}"
    "F2{Enter}P12{Enter}E"
    "T5{Enter}AE"
    "S1{Enter}B3{Enter}DE"
    "Q#5>20000{Enter}"
    "MY1";
// Back from the report specification to the menu, and the end.
const std::string kLeave = "X6";

class ReportRuns : public ScenarioTest {
 protected:
  RelationHeader relationHeader() const {
    return parseRelationHeader(data("CUSTOMER.CTR").substr(0, 256));
  }
  // The sort keys of INDEX.SRT in order, as CONTROL.SRT describes them.
  std::vector<std::string> sortKeys(int keyLength, int fileCount) const {
    ControlFile control = parseControlFile(data("CONTROL.SRT"));
    std::vector<std::string> keys;
    for (const std::string& e :
         readIndexEntries(control, data("INDEX.SRT"), 2 + keyLength + 2 * fileCount, 256))
      keys.push_back(e.substr(2, static_cast<size_t>(keyLength)));
    return keys;
  }
};

TEST_F(ReportRuns, BuildThenReportOnTheScreenWithTotalsSortBreaksQueryScrollAndSearch) {
  // The viewer: page 1 continued; on page 2 scroll back and forth, then search for a customer;
  // the remaining pages continued to the end of the report.
  std::string keys = kBuildCustomer + kSpecifyCustord + "D{Enter}LBFESC00042{Enter}E";
  for (int i = 0; i < 7; ++i) keys += "{Enter}";
  RunResult r = run(keys + kLeave);
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;

  // The build: its progress line, its end message, and the header of the relation index.
  ASSERT_FALSE(r.screensWith("RELATIONSHIPS FOR B:CUSTOMER ARE COMPLETED").empty());
  EXPECT_FALSE(r.screensWith("MULTI_FILE INDEX CONTAINS 152  RECORDS").empty());
  RelationHeader h = relationHeader();
  EXPECT_EQ(h.fileCount, 3);
  EXPECT_EQ(h.relationCount, 2);
  EXPECT_EQ(h.tupleCount, 152);
  EXPECT_TRUE(h.usableForReports(128));
  EXPECT_FALSE(dataExists("RELATE.INR"));
  EXPECT_FALSE(dataExists("RELATE.DBS"));

  // The sort: CUST NO ascending, ORDER NO descending within it, one entry per selected tuple.
  std::vector<std::string> sorted = sortKeys(12, 3);
  ASSERT_EQ(sorted.size(), 29u);
  EXPECT_TRUE(std::is_sorted(
      sorted.begin(), sorted.end(),
      [](const std::string& a, const std::string& b) { return a.substr(0, 6) < b.substr(0, 6); }));
  EXPECT_EQ(parseControlFile(data("CONTROL.SRT")).values.ctlKeyLength, 12);

  // The first page: heading with the 12-wide NAME column, the orders without a customer first
  // (blank CUST NO), newest order first, then a subtotal per customer.
  const int first = r.screensWith("S-SEARCH    L-SCROLL").front();
  const std::string page1 = r.screen(first);
  EXPECT_THAT(page1, StartsWith("12-22-2026\nCUST N NAME         ORDER  ORDER DA TOTAL"));
  EXPECT_LT(page1.find("R00400 09/02/88 $33,135.32"), page1.find("R00397 10/23/89 $42,473.12"));
  EXPECT_THAT(page1, HasSubstr("TOTAL=>CUST NO:       TOTAL(AVE)=    $37,804.22"));
  EXPECT_THAT(page1, HasSubstr("C00005 BAKER SUPPLY R00006 01/26/89 $29,855.78"));
  EXPECT_THAT(page1, HasSubstr("TOTAL=>CUST NO:C00005 TOTAL(AVE)=    $29,855.78"));

  // Scrolling back shows page 1 again, forward page 2; the search finds the customer's line.
  EXPECT_THAT(r.screen(first + 3), HasSubstr("F-FORWARD    B-BACKWARD    E-END SCROLL"));
  EXPECT_THAT(r.screen(first + 3), HasSubstr("R00400 09/02/88"));
  EXPECT_THAT(r.screen(first + 4), HasSubstr("C00057 SMITH FARMS"));
  EXPECT_THAT(r.screen(first + 4), Not(HasSubstr("R00400")));
  const std::vector<int> found = r.screensWith("E-END SEARCH");
  ASSERT_FALSE(found.empty());
  EXPECT_THAT(r.screen(found.front()), StartsWith("C00042 OWENS OFFICE R00037 01/26/88"));

  // The last page: the last customer's subtotal, the grand average and the record count.
  const int last = r.screensWith("RECORDS PROCESSED").front();
  EXPECT_THAT(r.screen(last), HasSubstr("TOTAL=>CUST NO:C00250 TOTAL(AVE)=    $25,427.44"));
  EXPECT_THAT(r.screen(last), HasSubstr("GRAND TOTAL:  TOTAL(AVE)=      $31,628.55"));
  EXPECT_THAT(r.screen(last), HasSubstr(" 29  RECORDS PROCESSED"));
  EXPECT_FALSE(dataExists("SCREEN.PRT"));

  // After the report the report specification is offered again, then the menu.
  EXPECT_THAT(r.screen(last + 1), HasSubstr("SORT IS ACTIVE"));
  EXPECT_THAT(r.screen(last + 2), HasSubstr("1. BUILD MULTI FILE DATA"));
}

// Splits the printer file into its copies, each ended by its record count and a form feed.
std::vector<std::string> copies(const std::string& bytes) {
  const std::string end = " RECORDS PROCESSED\r\n\f";
  std::vector<std::string> out;
  size_t at = 0, found = 0;
  while ((found = bytes.find(end, at)) != std::string::npos) {
    out.push_back(bytes.substr(at, found + end.size() - at));
    at = found + end.size();
  }
  return out;
}

TEST_F(ReportRuns, PrintedInTwoCopiesAndInWidePrint) {
  RunResult r = run(kBuildCustomer + kSpecifyCustord + "P2{Enter}" + "MW1{Enter}" + kLeave);
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
  EXPECT_THAT(r.screen(r.screensWith("HOW MANY COPIES ?").front()), HasSubstr("=>1_"));

  const std::string printed = dir().readFile("PRINTER1.TXT");
  std::vector<std::string> parts = copies(printed);
  ASSERT_EQ(parts.size(), 3u) << printed.substr(0, 400);
  const std::string line80(80, '='), line132(132, '=');

  // Two equal copies at normal width, each with its heading, pages ended by form feeds, the
  // totals and the record count.
  EXPECT_EQ(parts[0], parts[1]);
  for (const std::string& copy : {parts[0], parts[2]}) {
    EXPECT_THAT(copy, StartsWith("12-22-2026\r\nCUST N NAME         ORDER  ORDER DA TOTAL"));
    EXPECT_THAT(copy, HasSubstr("TOTAL=>CUST NO:C00005 TOTAL(AVE)=    $29,855.78"));
    EXPECT_THAT(copy, HasSubstr("GRAND TOTAL:  TOTAL(AVE)=      $31,628.55"));
    EXPECT_THAT(copy, HasSubstr("\r\n\r\n 29  RECORDS PROCESSED\r\n\f"));
  }
  EXPECT_EQ(std::count(parts[0].begin(), parts[0].end(), '\f'), 3);
  EXPECT_THAT(parts[0], HasSubstr("\r\n" + line80 + "\r\n"));
  EXPECT_THAT(parts[0], Not(HasSubstr(line80 + "=")));

  // Wide print: the heading rule and the dashed lines 132 wide, the same lines per page.
  EXPECT_THAT(parts[2], HasSubstr("\r\n" + line132 + "\r\n"));
  EXPECT_THAT(parts[2], HasSubstr("\r\n" + std::string(132, '-') + "\r\n"));
  EXPECT_EQ(std::count(parts[2].begin(), parts[2].end(), '\f'), 3);
  EXPECT_THAT(parts[2], Not(HasSubstr("\n" + line80 + "\r\n")));
  EXPECT_EQ(printed.size(), parts[0].size() * 2 + parts[2].size());
}

// The order lines of ORDDETL (view 3) on printer 1: the total of the 798 unit prices is their
// exact sum, the computed LINE VALUE 15 x 368.64 is 5,529.60, and its total, recomputed from
// the totals, is 16,758 x 403,412.39.
TEST_F(ReportRuns, OrderLineTotalsAreExactToTheCent) {
  RunResult r = run(
      "1ORDERS{Enter}B{Enter}23BN5{Enter}7{Enter}8{Enter}9{Enter}10{Enter}MY1P1{Enter}" + kLeave);
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
  const std::string printed = printer(1);
  EXPECT_THAT(printed, HasSubstr("\r\n01   15   368.64  $5,529.60    1 \r\n"));
  EXPECT_THAT(printed,
              HasSubstr("GRAND TOTAL:  QUANTITY=     16,758  UNIT PRICE=     403,412.39 "));
  EXPECT_THAT(printed, HasSubstr("        LINE VALUE=  $6760384831.62  LINES="));
}

}  // namespace
}  // namespace lister::testing
