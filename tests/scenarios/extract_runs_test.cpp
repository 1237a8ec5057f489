// A data extract from the report main menu: the relation index of ORDERS is built, the view of
// orders with their lines is extracted into a new data file, and the file is read back.
#include <fmt/format.h>

#include <map>

#include "formats/byte_codec.h"
#include "formats/data_record.h"
#include "formats/screen_definition.h"
#include "scenarios/scenario_fixture.h"

namespace lister::testing {
namespace {

using ::testing::HasSubstr;

// Builds the relation index of ORDERS (menu option 1) and acknowledges its end.
const std::string kBuildOrders = "1ORDERS{Enter}B{Enter}";
// Option 4 on the view ORDDETL (entry 3, drive B, no update); fields 1 ORDER NO, 5 LINE NO and
// 7 QUANTITY; LINE NO's print length 4 for its 2 characters; then the main menu's extract option.
const std::string kChooseExtract =
    "43BN"
    "1{Enter}5{Enter}7{Enter}"
    "F5{Enter}P4{Enter}E"
    "MR";

struct Field {
  int position = 0;
  int length = 0;
};

std::map<std::string, Field> fieldsOf(const std::string& screenBytes) {
  std::map<std::string, Field> fields;
  for (const ScreenItem& item : parseScreenDefinition(screenBytes))
    if (!item.isCaption()) fields[item.caption] = {item.position(), item.length()};
  return fields;
}

std::vector<std::string> recordsOf(const std::string& bytes, int length) {
  std::vector<std::string> records;
  for (size_t at = 0; at + static_cast<size_t>(length) <= bytes.size(); at += length)
    records.push_back(bytes.substr(at, static_cast<size_t>(length)));
  return records;
}

class ExtractRun : public ScenarioTest {
 protected:
  // The records of a data file of the sample, by its screen.
  std::vector<std::string> dataRecords(const std::string& name, int recordLength) {
    return recordsOf(data(name + ".DAT"), recordLength);
  }
};

TEST_F(ExtractRun, ExtractOfAViewIsWrittenWithThePrintLengthsAndReadsBack) {
  // The name of a file that holds data is refused with message 37 and asked again.
  RunResult r = run(kBuildOrders + kChooseExtract + "CUSTOMER{Enter}B{Enter}" +
                    "LINES{Enter}B{Enter}" + "X6");
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;

  auto nameScreens = r.screensWith("ENTER NEW FILE NAME =>");
  ASSERT_FALSE(nameScreens.empty());
  EXPECT_THAT(r.screen(nameScreens.front()),
              HasSubstr("PRESS  F1  KEY TO EXIT;   ** DATA EXTRACT SPECIFICATIONS **"));
  EXPECT_FALSE(r.screensWith("37-B:CUSTOMER.DAT ALREADY EXISTS, PRESS ANY KEY").empty());
  auto done = r.screensWith("RECORDS EXTRACTED");
  ASSERT_EQ(done.size(), 1u) << r.log;
  // Back in LISTASK after the extract, then X to the menu and 6 to the host.
  EXPECT_THAT(r.screen(done.front() + 1), HasSubstr("MULTI FILE EXTRACT"));
  EXPECT_THAT(r.screen(done.front() + 2), HasSubstr("1. BUILD MULTI FILE DATA"));

  // The source files as the host wrote them.
  const auto orders = fieldsOf(data("ORDERS.SCR"));
  const auto lines = fieldsOf(data("ORDLINE.SCR"));
  const Field order = orders.at("ORDER NO:"), lineOrder = lines.at("ORDER NO:"),
              lineNo = lines.at("LINE NO:"), quantity = lines.at("QUANTITY:");
  ASSERT_EQ(lineNo.length, 2);
  const int orderLength = recordLengthOf(parseScreenDefinition(data("ORDERS.SCR")));
  const int lineLength = recordLengthOf(parseScreenDefinition(data("ORDLINE.SCR")));

  // Every order in ORDER NO order with each of its lines in line order (one record with blank
  // line fields for an order without lines): ORDER NO, LINE NO and two blanks, QUANTITY.
  std::multimap<std::string, std::string> linesByOrder;  // ORDER NO+LINE NO -> record
  for (const std::string& rec : dataRecords("ORDLINE", lineLength))
    linesByOrder.emplace(fieldValue(rec, lineOrder.position, lineOrder.length) +
                             fieldValue(rec, lineNo.position, lineNo.length),
                         rec);
  std::map<std::string, int> orderNumbers;
  for (const std::string& rec : dataRecords("ORDERS", orderLength))
    orderNumbers.emplace(fieldValue(rec, order.position, order.length), 0);
  std::vector<std::string> expected;
  for (const auto& [number, unused] : orderNumbers) {
    bool any = false;
    for (auto it = linesByOrder.lower_bound(number);
         it != linesByOrder.end() && it->first.compare(0, number.size(), number) == 0; ++it) {
      const std::string& rec = it->second;
      expected.push_back(number + fieldValue(rec, lineNo.position, lineNo.length) + "  " +
                         fieldValue(rec, quantity.position, quantity.length));
      any = true;
    }
    if (!any) expected.push_back(number + std::string(2 + 2 + quantity.length, ' '));
  }

  const int recordLength = order.length + 4 + quantity.length;
  EXPECT_THAT(r.screen(done.front()),
              HasSubstr(std::to_string(expected.size()) + "  RECORDS EXTRACTED"));
  const std::string extract = data("LINES.DAT");
  ASSERT_EQ(extract.size() % recordLength, 0u);
  EXPECT_EQ(recordsOf(extract, recordLength), expected);
  // No index, control file or administration entry for the extract.
  EXPECT_FALSE(dataExists("LINES.IND"));
  EXPECT_FALSE(dataExists("LINES.CTL"));
  EXPECT_EQ(data("SCREEN.ADM").find("B:LINES "), std::string::npos);
}

TEST_F(ExtractRun, AnExtractHasAScreenOfItsOwnAndExportsWithIt) {
  RunResult r = run(kBuildOrders + kChooseExtract + "LINES{Enter}B{Enter}" + "X6");
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
  const auto done = r.screensWith("RECORDS EXTRACTED");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_THAT(r.screen(done.front()), HasSubstr("SCREEN B:LINES.SCR WRITTEN FOR IT"));
  const std::vector<ScreenItem> items = parseScreenDefinition(data("LINES.SCR"));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1].caption, "LINE NO:");
  EXPECT_EQ(items[1].length(), 4);
  EXPECT_EQ(items[2].position(), 11);
  EXPECT_EQ(items[2].format, "#I");

  std::string errors, out;
  ASSERT_EQ(tool({"export-csv", dir().path().string(), "LINES"}, &errors, &out), 0) << errors;
  EXPECT_EQ(out.substr(0, out.find('\n') + 1), "ORDER NO,LINE NO,QUANTITY\r\n");
  const std::string firstRecord = data("LINES.DAT").substr(0, 14);
  EXPECT_EQ(out.substr(out.find('\n') + 1, out.find('\n', out.find('\n') + 1) - out.find('\n')),
            fmt::format("{},{},{}\r\n", firstRecord.substr(0, 6),
                        std::string(trimBlanks(firstRecord.substr(6, 4))),
                        std::string(trimBlanks(firstRecord.substr(10)))));

  // A screen of that name is never replaced.
  dir().writeFile("data/OTHER.SCR", "mine");
  RunResult again = run(kBuildOrders + kChooseExtract + "OTHER{Enter}B{Enter}" + "X6");
  ASSERT_EQ(again.status, 0) << again.errors << again.lastScreen;
  EXPECT_FALSE(again.screensWith("B:OTHER.SCR EXISTS ALREADY, LEFT AS IT WAS").empty());
  EXPECT_EQ(data("OTHER.SCR"), "mine");
}

TEST_F(ExtractRun, F1AtTheNameGoesBackToTheSpecificationAndF3AtTheDriveLeaves) {
  RunResult back = run(kBuildOrders + kChooseExtract + "{F1}" + "X6");
  ASSERT_EQ(back.status, 0) << back.errors << back.lastScreen;
  auto asked = back.screensWith("ENTER NEW FILE NAME =>");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_THAT(back.screen(asked.front() + 1), HasSubstr("MULTI FILE EXTRACT"));

  // F3 as the last exit key leaves the subsystem: the run ends without another key.
  RunResult home = run(kBuildOrders + kChooseExtract + "LINES{Enter}{F3}");
  ASSERT_EQ(home.status, 0) << home.errors << home.lastScreen;
  EXPECT_THAT(home.screen(static_cast<int>(home.screensWith("").size()) - 1),
              HasSubstr("ENTER DRIVE (A-D) =>"));
  EXPECT_FALSE(dataExists("LINES.DAT"));
}

}  // namespace
}  // namespace lister::testing
