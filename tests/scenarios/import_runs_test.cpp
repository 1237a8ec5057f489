// A user's own CSV from import to report and back out: lister-tool import-csv makes the
// database, lister reports on it with a query, a sort with a break and totals printed to a UTF-8
// file printer, and export-csv gives the values back.
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "platform/cp437.h"
#include "scenarios/scenario_fixture.h"

namespace lister::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct Order {
  const char* id;
  const char* customer;  // UTF-8
  const char* region;
  const char* amount;  // as the CSV writes it
  long cents;          // the amount in cents
  const char* qty;     // blank for none
  const char* ordered;
};

const Order kOrders[] = {
    {"1001", "Crème Brûlée", "NORTH", "1250.5", 125050, "3", "2026-01-15"},
    {"1002", "Müller GmbH", "SOUTH", "-320.25", -32025, "", "2026-02-01"},
    {"1003", "Straße & Co", "NORTH", "99.99", 9999, "7", "2025-12-31"},
    {"1004", "Øresund", "EAST", "0.01", 1, "2", "2026-03-09"},
    {"1005", "Smith, \"Jr\"", "SOUTH", "-10", -1000, "", "2026-03-10"},
    {"1006", "Noël", "EAST", "42", 4200, "12", "2026-04-01"},
};

std::string csvOf(const std::string& note) {
  std::string csv = "\xEF\xBB\xBFID,CUSTOMER,REGION,AMOUNT,QTY,ORDERED,NOTE\r\n";
  for (const Order& o : kOrders) {
    std::string customer = o.customer;
    if (customer.find_first_of(",\"") != std::string::npos) {
      std::string quoted = "\"";
      for (char c : customer) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      customer = quoted + "\"";
    }
    csv += fmt::format("{},{},{},{},{},{},{}\r\n", o.id, customer, o.region, o.amount, o.qty,
                       o.ordered, note);
  }
  return csv;
}

// The amount in the form of the report's totals: two places, thousands grouped.
std::string money(long cents) {
  std::string whole = std::to_string(std::labs(cents) / 100);
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(at, ",");
  return fmt::format("{}{}.{:02}", cents < 0 ? "-" : "", whole, std::labs(cents) % 100);
}

// Code points of a UTF-8 line.
size_t width(const std::string& utf8) {
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

class ImportRuns : public ScenarioTest {
 protected:
  std::filesystem::path folder() const { return dir() / "mine"; }
};

TEST_F(ImportRuns, ImportedFileIsReportedWithExactTotalsOnAUtf8Printer) {
  const std::string note(150, 'n');
  dir().writeFile("orders.csv", csvOf(note));
  std::string errors, out;
  ASSERT_EQ(tool({"import-csv", (dir() / "orders.csv").string(), folder().string(), "ORDERS",
                  "--replace-unmappable"},
                 &errors, &out),
            0)
      << errors;
  EXPECT_THAT(out, HasSubstr("  ID: number, length 4, 0 decimals"));
  EXPECT_THAT(out, HasSubstr("  AMOUNT: number, length 7, 2 decimals"));
  EXPECT_THAT(out, HasSubstr("  QTY: number, length 2, 0 decimals"));
  EXPECT_THAT(out, HasSubstr("  ORDERED: date, length 10"));
  EXPECT_THAT(out, HasSubstr("  NOTE: text, length 150"));
  EXPECT_THAT(out, HasSubstr("1 characters without a code page 437 glyph stored as ?"));

  // The view is offered at once: fields 2 to 5 (CUSTOMER, REGION, AMOUNT, QTY); AMOUNT and QTY
  // totalled; sorted on REGION with a break; only amounts above -100; printed on printer 1.
  RunResult r = runIn(folder(),
                      "2 1 B N 2{Enter}3{Enter}4{Enter}5{Enter} T4{Enter}5{Enter}E S3{Enter}BE "
                      "Q#4>-100{Enter} MY1 P1{Enter} X6");
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
  EXPECT_THAT(r.screen(1), HasSubstr("1. ORDERS REPORT"));

  long cents = 0, qty = 0;
  for (const Order& o : kOrders)
    if (o.cents > -10000) {
      cents += o.cents;
      qty += std::atol(o.qty);
    }
  const std::string printed = dir().readFile("mine/PRINTER1.TXT");
  EXPECT_THAT(printed, HasSubstr(fmt::format("GRAND TOTAL:  AMOUNT=    {}  QTY=      {}",
                                             money(cents), qty)));
  EXPECT_THAT(printed, HasSubstr("TOTAL=>REGION:EAST  AMOUNT=      42.01  QTY=      14"));
  EXPECT_THAT(printed, Not(HasSubstr("Müller")));
  EXPECT_THAT(printed, HasSubstr(" 5  RECORDS PROCESSED"));
  // The names as a UTF-8 editor shows them, every detail line as wide as the others.
  std::vector<std::string> details;
  for (const char* name : {"Crème Brûlée", "Straße & Co", "?resund", "Smith, \"Jr\"", "Noël"}) {
    const size_t at = printed.find(std::string("\n") + name);
    ASSERT_NE(at, std::string::npos) << name << "\n" << printed;
    details.push_back(printed.substr(at + 1, printed.find('\r', at) - at - 1));
  }
  for (const std::string& line : details) EXPECT_EQ(width(line), width(details[0])) << line;
}

TEST_F(ImportRuns, ExportGivesTheValuesBackInTheirNormalForm) {
  dir().writeFile("orders.csv", csvOf("x"));
  ASSERT_EQ(tool({"import-csv", (dir() / "orders.csv").string(), folder().string(), "ORDERS",
                  "--replace-unmappable"}),
            0);
  std::string errors, out;
  ASSERT_EQ(tool({"export-csv", folder().string(), "ORDERS"}, &errors, &out), 0) << errors;
  EXPECT_EQ(out,
            "ID,CUSTOMER,REGION,AMOUNT,QTY,ORDERED,NOTE\r\n"
            "1001,Crème Brûlée,NORTH,1250.50,3,01/15/2026,x\r\n"
            "1002,Müller GmbH,SOUTH,-320.25,,02/01/2026,x\r\n"
            "1003,Straße & Co,NORTH,99.99,7,12/31/2025,x\r\n"
            "1004,?resund,EAST,0.01,2,03/09/2026,x\r\n"
            "1005,\"Smith, \"\"Jr\"\"\",SOUTH,-10.00,,03/10/2026,x\r\n"
            "1006,Noël,EAST,42.00,12,04/01/2026,x\r\n");
  ASSERT_EQ(tool({"export-json", folder().string(), "ORDERS"}, &errors, &out), 0) << errors;
  EXPECT_THAT(out, HasSubstr("{\"ID\": 1002, \"CUSTOMER\": \"Müller GmbH\", \"REGION\": "
                             "\"SOUTH\", \"AMOUNT\": -320.25, \"QTY\": null, \"ORDERED\": "
                             "\"02/01/2026\", \"NOTE\": \"x\"}"));
}

TEST_F(ImportRuns, IntoTheSampleDatabaseBesideItsViews) {
  dir().writeFile("orders.csv", csvOf("x"));
  std::string errors;
  ASSERT_EQ(tool({"import-csv", (dir() / "orders.csv").string(), dir().path().string(), "MYORDERS",
                  "--replace-unmappable"},
                 &errors),
            0)
      << errors;
  // Again: refused, and nothing changes; with --replace the entries stay where they were.
  const std::string admin = data("SCREEN.ADM");
  EXPECT_EQ(tool({"import-csv", (dir() / "orders.csv").string(), dir().path().string(), "MYORDERS",
                  "--replace-unmappable"},
                 &errors),
            65);
  EXPECT_THAT(errors, HasSubstr("B:MYORDERS is in SCREEN.ADM"));
  EXPECT_EQ(data("SCREEN.ADM"), admin);
  ASSERT_EQ(tool({"import-csv", (dir() / "orders.csv").string(), dir().path().string(), "MYORDERS",
                  "--replace-unmappable", "--replace"}),
            0);
  EXPECT_EQ(data("SCREEN.ADM"), admin);

  // A data file whose relation index holds the relationships of other views is never replaced.
  const std::string customer = data("CUSTOMER.CTR");
  EXPECT_EQ(tool({"import-csv", (dir() / "orders.csv").string(), dir().path().string(), "CUSTOMER",
                  "--replace-unmappable", "--replace"},
                 &errors),
            65);
  EXPECT_THAT(errors, HasSubstr("CUSTOMER.CTR holds the relationships of views of several files"));
  EXPECT_EQ(data("CUSTOMER.CTR"), customer);
  EXPECT_EQ(data("SCREEN.ADM"), admin);

  RunResult r = run("2 8 B N 1{Enter}2{Enter} M D {F3}{F3}{F3}");
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
  EXPECT_THAT(r.screen(1), HasSubstr("8. MYORDERS REPORT"));
  EXPECT_FALSE(r.screensWith("1006 Noël").empty()) << r.log;
}

}  // namespace
}  // namespace lister::testing
