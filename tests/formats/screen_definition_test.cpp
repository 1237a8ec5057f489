/*
 * Checks how screen and view definitions are written and read, and the helpers that turn stored
 * headers, field formats and record bytes into usable values. Items are built by hand, written out
 * and compared with literal bytes; the host form is also read back and must equal the items it
 * came from. The tests share no state, as each builds its own items or strings. Text that breaks
 * the file's form must raise FormatError, while a record too short for a field is padded with
 * blanks instead.
 */
#include "formats/screen_definition.h"

#include <gtest/gtest.h>

#include "formats/data_record.h"
#include "formats/field_format.h"
#include "formats/format_error.h"

namespace lister {
namespace {

// The sixteen values leave out the caption's length, which attribute() counts as number 4. The
// expectations below therefore find attribute 5 in values[3], attribute 7 in values[5] and
// attribute 11 in values[9].
ScreenItem item(std::array<int, 16> values, std::string caption, std::string format = "",
                std::string header = "", std::string source = "") {
  ScreenItem i;
  i.values = values;
  i.caption = std::move(caption);
  i.format = std::move(format);
  i.header = std::move(header);
  i.source = std::move(source);
  return i;
}

TEST(ScreenDefinition, HostScreenLinesAsWritten) {
  const std::vector<ScreenItem> items = {
      item({2, 5, 0, 0, 0, 2, 7, 1, 0, 0, 0, 0, 0, 0, 0, 0}, "CUSTOMERS"),
      item({4, 5, 6, 1, 2, 1, 7, 1, 1, 1, 0, 0, 3, 4, 0, 0}, "CUST NO:", "&N", "", ""),
      item({5, 5, 8, 7, 2, 3, 7, 1, 0, 0, 1, 0, 0, 0, 0, 0}, "CREDIT:", "%Q", "A*****-ZZ**", ""),
  };
  const std::string text = serialiseScreenDefinition(items);
  EXPECT_EQ(text,
            "2,5,0,0,0,2,7,1,0,0,0,0,0,0,0,0,\"CUSTOMERS\"\r\n\"\",\"\",\"\"\r\n"
            "4,5,6,1,2,1,7,1,1,1,0,0,3,4,0,0,\"CUST NO:\"\r\n\"&N\",\"\",\"\"\r\n"
            "5,5,8,7,2,3,7,1,0,0,1,0,0,0,0,0,\"CREDIT:\"\r\n\"%Q\",\"A*****-ZZ**\",\"\"\r\n");
  EXPECT_EQ(parseScreenDefinition(text), items);
  // Attribute numbers: 4 is the caption's length, 5 the position, 11 the key position.
  EXPECT_EQ(items[1].attribute(4), 8);
  EXPECT_EQ(items[1].attribute(5), 1);
  EXPECT_EQ(items[1].attribute(11), 1);
  EXPECT_EQ(items[2].attribute(7), 3);
  EXPECT_TRUE(items[2].isHidden());
}

// Attributes 6 and 7 go in as 2 and 3 and come out as 0, while 8 and 9 (here 7 and 2) are kept.
// Because the zeros replace real values, this text would not read back into equal items.
TEST(ScreenDefinition, ViewDefinitionStoresZerosForWriteIntensityAndAttributes10To17) {
  const std::vector<ScreenItem> items = {
      item({1, 35, 6, 1, 2, 3, 7, 2, 1, 1, 1, 2, 3, 4, 1, 5}, "CUST NO:", "&N", "",
           "B:CUSTOMER.SCR"),
  };
  EXPECT_EQ(serialiseViewDefinition(items),
            "1,35,6,1,0,0,7,2,0,0,0,0,0,0,0,0,\"CUST NO:\"\r\n"
            "\"&N\",\"\",\"B:CUSTOMER.SCR\"\r\n");
}

// The comma inside the quoted caption must not split it, and the byte 1A ends the file, so the
// text behind it is not taken for another item. The escape stops at 1A because "g" is not a
// hexadecimal digit.
TEST(ScreenDefinition, ToleratesLfLinesCtrlZAndBlanksAroundNumbers) {
  const std::vector<ScreenItem> items = parseScreenDefinition(
      " 1, 2 ,3,4,0,0,7,1,0,0,0,0,0,0,0,0,\"A, B\"\n\"\",\"\",\"\"\n\x1agarbage");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].caption, "A, B");
  EXPECT_EQ(items[0].column(), 2);
}

// Each text departs from a valid two-line item in one respect, and the reason is printed if the
// reader accepts it.
TEST(ScreenDefinition, MalformedFilesAreRefusedWithAReason) {
  struct Case {
    const char* text;
    const char* why;
  };
  const std::string lineB = "\r\n\"\",\"\",\"\"\r\n";
  const Case cases[] = {
      {"1,2,3,4,0,0,7,1,0,0,0,0,0,0,0,0,\"X\"\r\n", "second line missing"},
      {"1,2,3,4,0,0,7,1,0,0,0,0,0,0,0,\"X\"\r\n\"\",\"\",\"\"\r\n", "15 numbers"},
      {"1,2,3,4,0,0,7,1,0,0,0,0,0,0,0,0,0,\"X\"\r\n\"\",\"\",\"\"\r\n", "17 numbers"},
      {"1,2,Z,4,0,0,7,1,0,0,0,0,0,0,0,0,\"X\"\r\n\"\",\"\",\"\"\r\n", "letter for a number"},
      {"1,2,3,4,0,0,7,1,0,0,0,0,0,0,0,0,\"X\r\n\"\",\"\",\"\"\r\n", "unclosed caption"},
      {"1,2,3,4,0,0,7,1,0,0,0,0,0,0,0,0,\"X\"Y\r\n\"\",\"\",\"\"\r\n", "text after the quote"},
      {"1,2,99999,4,0,0,7,1,0,0,0,0,0,0,0,0,\"X\"\r\n\"\",\"\",\"\"\r\n", "beyond 16 bits"},
      {"1,2,-3,4,0,0,7,1,0,0,0,0,0,0,0,0,\"X\"\r\n\"\",\"\",\"\"\r\n", "negative length"},
      {"1,2,3,4,0,0,7,1,0,0,0,0,0,0,0,0,\"X\"\r\n\"\",\"\"\r\n", "two strings on line B"},
      {"1,2,3,4,0,0,7,1,0,0,0,0,0,0,0,0,\"X\"\r\n\r\n", "empty line B"},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(parseScreenDefinition(c.text), FormatError) << c.why;
  }
  // An empty file is valid and holds no items; it is not a case of a missing line.
  EXPECT_TRUE(parseScreenDefinition("").empty());
}

// A quote inside a text would look like its end to the reader, and a line break would split the
// item's second line, so the writer must throw rather than produce a file that cannot be read
// back.
TEST(ScreenDefinition, WriterRefusesTextsTheFileCannotHold) {
  EXPECT_THROW(serialiseScreenDefinition({item({}, "SAY \"HI\"")}), FormatError);
  EXPECT_THROW(serialiseScreenDefinition({item({}, "A", "", "LINE\r\nBREAK")}), FormatError);
}

// Values have a fixed length, so with length 2 in "A*-B*" the hyphen stands at offset 2 and the
// upper value at 3 and 4. The lower value's star becomes a blank and the upper one's the byte
// passed as third argument, 254 or FE, so the range runs from "A " to "B" plus FE. Stars outside a
// range stay as they are.
TEST(ValueSpecification, StarsBecomeLowestAndHighestOnlyInsideRanges) {
  struct Case {
    std::string header;
    int length;
    std::string expected;
  };
  const std::string hi(1, '\xFE');
  const Case cases[] = {
      {"A*-B*", 2, "A -B" + hi},
      {"A*,B*", 2, "A*,B*"},                 // a list, no range
      {"A*-B*,C*", 2, "A -B" + hi + ",C*"},  // range then single value
      {"**-**,X*-Y*", 2, "  -" + hi + hi + ",X -Y" + hi},
      {"A*-B", 2, "A -B"},  // upper value cut short: walk ends
      {"A*", 2, "A*"},
      {"", 3, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(prepareValueSpecification(c.header, c.length, 254), c.expected) << c.header;
}

// A pair is a count character and a mask character, and the count is the character's code less 35:
// "%" (37) gives two, "$" (36) one and "'" (39) four. So "%N$L%N$L'N" yields 2 + 1 + 2 + 1 + 4 =
// 10 characters. The 7F case shows that a format that is not numeric may grow past the field's
// length of 5, up to the limit of 80.
TEST(FieldFormat, ExpandsPairsAndDropsTheUnpairedLastCharacter) {
  struct Case {
    std::string format;
    int length;
    std::string expected;
  };
  const Case cases[] = {
      {"%N$L%N$L'N", 10, "NNLNNLNNNN"},
      {"%N$L%N$L%N", 8, "NNLNNLNN"},
      {"%N$L%N$L%N%", 8, "NNLNNLNN"},  // odd length: the last "%" has no mask character
      {"%", 8, ""},
      {"#Q", 7, "QQQQQQQ"},                     // a numeric format covers the whole field
      {"\x22X", 5, ""},                         // a count below 35 is no count
      {"\x7FX\x7FY", 5, std::string(80, 'X')},  // at most 80 characters
  };
  for (const Case& c : cases)
    EXPECT_EQ(expandFieldFormat(c.format, c.length, "QI$"), c.expected) << c.format;
  EXPECT_TRUE(isNumericFormat("#Q", "QI$"));
  // A third character, or a mask letter outside the given set, makes a format not numeric.
  EXPECT_FALSE(isNumericFormat("#Q#", "QI$"));
  EXPECT_FALSE(isNumericFormat("#N", "QI$"));
}

// Positions count from 1. A start of 0 yields blanks only, not a blank followed by the record's
// first byte.
TEST(DataRecord, FieldsAreCutFromTheRecordAndPaddedPastItsEnd) {
  EXPECT_EQ(fieldValue("ABCDEFGH", 3, 4), "CDEF");
  EXPECT_EQ(fieldValue("ABCDEFGH", 7, 4), "GH  ");
  EXPECT_EQ(fieldValue("ABCDEFGH", 9, 3), "   ");
  EXPECT_EQ(fieldValue("ABCDEFGH", 0, 2), "  ");
  EXPECT_EQ(fieldValue("ABCDEFGH", 1, 0), "");
  std::string record;
  // The empty record first grows by two blanks up to position 3, then takes four of the five
  // characters.
  putFieldValue(record, 3, 4, "XYZ12");
  EXPECT_EQ(record, "  XYZ1");
}

// The title has length 0 and adds nothing, so the record is 3 + 5 + 2 = 10 long. The key joins
// positions 1 to 3 and 9 to 10 in item order, "abc" then "ij", although the key positions of those
// items are 2 and 1.
TEST(DataRecord, RecordAndKeyFollowTheDataFieldsInItemOrder) {
  const std::vector<ScreenItem> items = {
      item({1, 1, 0, 0, 0, 0, 7, 1, 0, 0, 0, 0, 0, 0, 0, 0}, "TITLE"),
      item({2, 1, 3, 1, 0, 0, 7, 1, 0, 2, 0, 0, 0, 0, 0, 0}, "B:"),
      item({3, 1, 5, 4, 0, 0, 7, 1, 0, 0, 0, 0, 0, 0, 0, 0}, "C:"),
      item({4, 1, 2, 9, 0, 0, 7, 1, 0, 1, 0, 0, 0, 0, 0, 0}, "D:"),
  };
  EXPECT_EQ(recordLengthOf(items), 10);
  EXPECT_EQ(keyLengthOf(items), 5);
  EXPECT_EQ(recordKey(items, "abcdefghij"), "abcij");
}

}  // namespace
}  // namespace lister
