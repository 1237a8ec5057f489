/*
 * Checks that help pages are fixed-length records whose texts sit where a field list places them.
 * buildHelpPage lays the texts out, buildHelpFile joins the pages, helpPageRecord fetches one by
 * its number and helpFieldText cuts a text out again. Reading outside the data gives no record or
 * blanks, while writing refuses with FormatError what does not fit.
 */
#include "formats/help_file.h"

#include <gtest/gtest.h>

#include "formats/format_error.h"

namespace lister {
namespace {

// The third number is the length and the last the start byte, counted from 1: 7 + 20 = 27 is where
// the next text begins.
const std::vector<HelpField> kLayout = {
    {2, 3, 6, 0, 1},    // topic id
    {4, 3, 20, 2, 7},   // first text line
    {5, 3, 10, 0, 27},  // second text line, ends at byte 36
};

TEST(HelpFile, PagesRoundTripThroughTheirFields) {
  std::string page = buildHelpPage(kLayout, {"2.03", "PRESS {F1} TO EXIT", "LAST"}, 40);
  ASSERT_EQ(page.size(), 40u);
  EXPECT_EQ(page.substr(0, 6), "2.03  ");
  std::string file = buildHelpFile({page, std::string(40, 'x')}, 40);
  auto record = helpPageRecord(file, 40, 1);
  ASSERT_TRUE(record);
  EXPECT_EQ(helpFieldText(*record, kLayout[0]), "2.03  ");
  EXPECT_EQ(helpFieldText(*record, kLayout[1]), "PRESS {F1} TO EXIT  ");
  EXPECT_EQ(helpFieldText(*record, kLayout[2]), "LAST      ");
  EXPECT_EQ(helpPageRecord(file, 40, 2), std::string(40, 'x'));
}

TEST(HelpFile, RecordNumbersOutsideTheFileAreNotFound) {
  const std::string file(100, 'a');  // two whole records of 40 and a short third one
  struct Case {
    int recordLength, recordNumber;
    bool found;
  } cases[] = {{40, 0, false}, {40, -3, false}, {40, 1, true},          {40, 3, true},
               {40, 4, false}, {0, 1, false},   {40, 2000000000, false}};
  // In the last case 40 x 2000000000 does not fit a 32-bit int, so an offset that wrapped could
  // land inside the file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recordNumber);
    EXPECT_EQ(helpPageRecord(file, c.recordLength, c.recordNumber).has_value(), c.found);
  }
  EXPECT_EQ(*helpPageRecord(file, 40, 3), std::string(20, 'a') + std::string(20, ' '));
}

TEST(HelpFile, FieldsPastTheRecordReadAsBlanks) {
  const std::string record = "0123456789";
  struct Case {
    int start, length;
    const char* text;
  } cases[] = {{1, 4, "0123"}, {8, 5, "789  "}, {11, 3, "   "}, {500, 2, "  "},
               {0, 3, ""},     {4, 0, ""},      {4, -2, ""}};
  // A start past the end still gives the full length in blanks, but start 0 or a length below 1
  // gives an empty text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    EXPECT_EQ(helpFieldText(record, HelpField{1, 1, c.length, 0, c.start}), c.text);
  }
}

TEST(HelpFile, WritingRefusesFieldsAndTextsThatDoNotFit) {
  // The third field ends at byte 36, past 30.
  EXPECT_THROW(buildHelpPage(kLayout, {"2.03", "", "X"}, 30), FormatError);
  EXPECT_THROW(buildHelpPage(kLayout, {"2.03.45"}, 40), FormatError);
  EXPECT_THROW(buildHelpPage(kLayout, {}, 0), FormatError);
  EXPECT_THROW(buildHelpFile({"short"}, 40), FormatError);
  EXPECT_NO_THROW(buildHelpPage(kLayout, {"", "", ""}, 1));  // empty texts need no room
}

}  // namespace
}  // namespace lister
