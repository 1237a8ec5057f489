/*
 * Checks that exportDataFile turns a screen definition and its data file back into text. One test
 * takes the sample database round trip from CSV to data files to CSV, and the other writes a tiny
 * file by hand to pin down the JSON and CSV output exactly.
 */
#include "tools/data_export.h"

#include <gtest/gtest.h>

#include "formats/byte_codec.h"
#include "platform/file_ops.h"
#include "platform/temp_dir.h"
#include "tools/csv_table.h"
#include "tools/sample_database.h"

namespace lister {
namespace {

// Every data file of the sample exports as the CSV it was made from: its captions, then its
// values as the source wrote them.
TEST(DataExport, EverySampleDataFileGivesBackItsSource) {
  testing::TempDir dir;
  makeSample(dir.path(), LISTER_SAMPLE_DIR);
  for (const char* name : {"CUSTOMER", "ORDERS", "ORDLINE", "PRODUCT", "SUPPLIER", "PAYMENT"}) {
    ExportCount count;
    const std::vector<CsvRow> exported =
        parseCsv(exportDataFile(dir / "data", name, ExportFormat::Csv, count));
    const std::vector<CsvRow> source = parseCsv(
        readWholeFile(std::filesystem::path(LISTER_SAMPLE_DIR) / (std::string(name) + ".csv")));
    ASSERT_EQ(exported.size(), source.size()) << name;
    // The count covers records only, so the caption row makes up the difference of one.
    EXPECT_EQ(count.records + 1, static_cast<int>(source.size())) << name;
    for (size_t r = 1; r < source.size(); ++r) {
      CsvRow expected;
      // Fixed-width fields are padded with blanks, so blanks around a source value cannot survive
      // the trip and are trimmed from the expectation.
      for (const std::string& v : source[r]) expected.emplace_back(trimBlanks(v));
      EXPECT_EQ(exported[r], expected) << name << " row " << r;
    }
  }
}

TEST(DataExport, JsonHasNumbersTextAndNulls) {
  testing::TempDir dir;
  dir.writeFile("X.SCR",
                "4,3,3,1,0,1,8,1,0,1,0,0,0,0,0,0,\"NO:\"\r\n\"\",\"\",\"\"\r\n"
                "5,3,6,4,0,1,8,1,0,0,0,0,0,0,0,0,\"AMOUNT:\"\r\n\"%Q\",\"\",\"\"\r\n"
                "6,3,4,10,0,1,8,1,0,0,0,0,0,0,0,0,\"NAME:\"\r\n\"\",\"\",\"\"\r\n");
  dir.writeFile("X.DAT", std::string("A01 -1.50Cr\x8A"
                                     " A02      \"q\"\\"));
  ExportCount count;
  // A blank number field becomes null rather than 0 or an empty string, and -1.50 keeps its last
  // zero. Byte 8A comes out as è in UTF-8.
  EXPECT_EQ(exportDataFile(dir.path(), "X", ExportFormat::Json, count),
            "[\n  {\"NO\": \"A01\", \"AMOUNT\": -1.50, \"NAME\": \"Crè\"},\n"
            "  {\"NO\": \"A02\", \"AMOUNT\": null, \"NAME\": \"\\\"q\\\"\\\\\"}\n]\n");
  // In CSV the blank number is an empty value. Quotes are doubled inside a quoted value, and the
  // backslash stays as it is.
  EXPECT_EQ(exportDataFile(dir.path(), "X", ExportFormat::Csv, count),
            "NO,AMOUNT,NAME\r\nA01,-1.50,Crè\r\nA02,,\"\"\"q\"\"\\\"\r\n");
}

}  // namespace
}  // namespace lister
