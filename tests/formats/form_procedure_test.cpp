/*
 * Checks four small file formats against literal text, passing it to free functions and comparing
 * what comes back. Forms and procedures are lines of comma-separated values ending in CR LF; glyph
 * and capture files are unbroken runs of fixed-length records numbered from 1. Each test builds
 * its own input, so no state or order links them. Malformed input must raise FormatError, while
 * records missing from a glyph or capture file read as blanks.
 */
#include <gtest/gtest.h>

#include "formats/form_file.h"
#include "formats/format_error.h"
#include "formats/glyph_file.h"
#include "formats/procedure_file.h"
#include "formats/screen_capture.h"

namespace lister {
namespace {

TEST(FormFile, ItemsKeepValuesOneToNineAndTheFieldName) {
  const std::string text =
      "3,40,4,0,1,1,7,8,9,10,11,12,13,14,15,16,\"PAGE:\"\r\n\"\",\"x\",\"y\"\r\n"
      "8,5,20,2,4,2,0,0,0,0,0,0,0,0,0,0,\"NAME \"\r\n\"CUSTOMER NAME:\",\"\",\"\"\r\n";
  const std::vector<FormItem> items = parseFormFile(text);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].label, "PAGE:");
  // attributes() returns ten numbers although nine of the text's sixteen are kept: an extra zero
  // stands beside the fourth, so 3,40,4,0,1 becomes 3,40,4,0,0,1.
  EXPECT_EQ(items[0].attributes(), (std::array<int, 10>{3, 40, 4, 0, 0, 1, 1, 7, 8, 9}));
  EXPECT_EQ(items[1].fieldName, "CUSTOMER NAME:");
  EXPECT_EQ(items[1].style, 4);
  EXPECT_EQ(items[1].section, 2);
  // Written back, values 10 to 16 and the unused strings become zeros and empty strings.
  EXPECT_EQ(serialiseFormFile(items),
            "3,40,4,0,1,1,7,8,9,0,0,0,0,0,0,0,\"PAGE:\"\r\n\"\",\"\",\"\"\r\n"
            "8,5,20,2,4,2,0,0,0,0,0,0,0,0,0,0,\"NAME \"\r\n\"CUSTOMER NAME:\",\"\",\"\"\r\n");
  EXPECT_EQ(parseFormFile(serialiseFormFile(items)), items);
}

TEST(FormFile, RegistryEntriesOfFormsAndTables) {
  const AdminEntry form = formAdminEntry("B:ORDERS", "B:INVOICE", "ADM1", "INVOICE FORM");
  const std::string r = serialiseAdminRecord(form);
  EXPECT_EQ(r.substr(0, 26), "B:ORDERS  B:INVOICE ADM1  ");
  const std::string t = serialiseAdminRecord(tableAdminEntry("B:ORDERS", "B:BIGORD", "ADM1"));
  EXPECT_EQ(t.substr(20, 6), "ADM1TB");
  EXPECT_EQ(t.substr(26, 12), std::string(12, ' '));
  // Offsets 38 and 39 hold zero bytes, not blanks; the 40 blanks after them bring the record to 80
  // bytes.
  EXPECT_EQ(t.substr(38, 2), std::string(2, '\0'));
  EXPECT_EQ(t.substr(40), std::string(40, ' '));
}

TEST(ProcedureFile, FourQuotedStringsPerLineUpToTheStepLimit) {
  const std::vector<ProcedureStep> steps = {{"B:CUSTVIEW", "B:BYSTATE", "P1", " "},
                                            {"B:ORDVIEW", "", "S", "B"}};
  const std::string text = serialiseProcedureFile(steps);
  EXPECT_EQ(text,
            "\"B:CUSTVIEW\",\"B:BYSTATE\",\"P1\",\" \"\r\n\"B:ORDVIEW\",\"\",\"S\",\"B\"\r\n");
  EXPECT_EQ(parseProcedureFile(text, 10), steps);
  // The limit cuts the list without an error, so a longer procedure loses its tail.
  EXPECT_EQ(parseProcedureFile(text, 1).size(), 1u);
  EXPECT_FALSE(isScreenProcedure(steps));
  EXPECT_TRUE(isScreenProcedure({{"B:CUSTOMER", "", "", "M"}, {"B:X", "", "", " "}}));
  EXPECT_TRUE(parseProcedureFile("", 10).empty());
  EXPECT_THROW(parseProcedureFile("\"A\",\"B\",\"C\"\r\n", 10), FormatError);
  EXPECT_THROW(parseProcedureFile("\"A\",\"B\",\"C\",\"D\r\n", 10), FormatError);
}

TEST(GlyphFile, CharactersFindTheirRecordByKeyMapPositionAndZeroUses36) {
  const std::string keyMapTo = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789";
  EXPECT_EQ(glyphRecordFor('A', keyMapTo), 1);
  EXPECT_EQ(glyphRecordFor('1', keyMapTo), 27);
  // The map has 35 characters and lacks 0, which gets 36; the others take their index plus one, so
  // 1 at index 26 gives 27.
  EXPECT_EQ(glyphRecordFor('0', keyMapTo), 36);
  EXPECT_EQ(glyphRecordFor('1', "AB"), 0);  // blank block
  const std::string file = serialiseGlyphFile({{"#..", ".#."}, {"XX ", " XX"}}, 2, 3);
  EXPECT_EQ(file, "#...#.XX  XX");
  EXPECT_EQ(glyphRow(glyphRecord(file, 2, 2, 3), 2, 3), " XX");
  EXPECT_EQ(glyphRecord(file, 3, 2, 3), std::string(6, ' '));
  EXPECT_EQ(glyphRecord(file, 0, 2, 3), std::string(6, ' '));
  EXPECT_THROW(serialiseGlyphFile({{"#.."}}, 2, 3), FormatError);
  EXPECT_THROW(serialiseGlyphFile({{"#..", ".#"}}, 2, 3), FormatError);
}

TEST(ScreenCapture, PagesOccupyLastRowRecordsEach) {
  EXPECT_EQ(captureRecordNumber(1, 1, 25), 1);
  // (3 - 1) x 25 + 2 = 52: the page comes first, then the row, which may not pass the last row.
  EXPECT_EQ(captureRecordNumber(3, 2, 25), 52);
  EXPECT_THROW(captureRecordNumber(1, 26, 25), FormatError);
  EXPECT_EQ(captureRecord("TOTAL", 8), "TOTAL   ");
  const std::string file =
      captureRecord("P1R1", 4) + captureRecord("P1R2", 4) + captureRecord("P2R1", 4);
  // Page 2 starts at record 3; record 4 is past the end and reads as blanks.
  EXPECT_EQ(capturePage(file, 2, 2, 4), (std::vector<std::string>{"P2R1", "    "}));
}

}  // namespace
}  // namespace lister
