/*
 * Checks the selection table file byte by byte, then its round trip and its refusals. One filled
 * table is written out, single words and texts are looked up at computed offsets, and the file is
 * read back for comparison with the original. The other tests change one thing in a copy of that
 * table or in its file. Numbers are stored with 1000 added, which keeps small negative values
 * positive in the file.
 */
#include "formats/selection_table.h"

#include <gtest/gtest.h>

#include "formats/byte_codec.h"
#include "formats/format_error.h"

namespace lister {
namespace {

// Values sit at the far end of several arrays, so that an array written with the wrong size or
// order shows up at the offsets checked later.
SelectionTable sample() {
  SelectionTable t(60);
  t.fieldsSelected = 3;
  t.sortKeyLength = 12;
  t.breakCount = 1;
  t.reportStyle = 2;
  t.fieldCount = 9;
  t.queryLiterals = "ABC";
  t.queryText = "#2=ABC";
  t.screenFileName = "B:CUSTOMER.SCR";
  t.formFileName = "B:INVOICE.FRM";
  t.title = "CUSTOMER LIST";
  t.fieldSelected[0] = 1;
  t.printLength[0] = 20;
  t.usageCode[2] = 4;
  t.sortField[0] = -2;
  t.sortStart[0] = 1;
  t.sortLength[0] = 12;
  t.breakFields[4] = 7;       // break 2, value 1
  // The first subscript runs fastest: (5 - 1) * 20 + (20 - 1) = 99. In the same way
  // queryCondition(7, 10) is 9 * 7 + 6 = 69 and setState(3, 5) is 4 * 3 + 2 = 14.
  t.setProgram[99] = -5;      // setProgram(20, 5)
  t.queryCondition[69] = 11;  // queryCondition(7, 10)
  t.setState[14] = 3;         // setState(3, 5)
  t.scanFlag[9] = 1;
  t.formatBytes[1] = '%';
  t.columnHeaders[0] = "NAME";
  t.columnHeaders[1] = "EXACTLY TWENTY CHARS";
  t.columnHeaders[59] = "LAST";
  return t;
}

TEST(SelectionTable, RecordsHoldValuePlus1000WordsAndMarkedTexts) {
  const std::string file = serialiseSelectionTable(sample());
  ASSERT_EQ(file.size(), 24u * 170u);
  auto word = [&](int record, int n) {  // word n (1-based) of record (1-based)
    return getInt16(file, (record - 1) * 170 + (n - 1) * 2, "test");
  };
  EXPECT_EQ(word(1, 1), 1003);
  EXPECT_EQ(word(1, 5), 1009);
  // The texts start after five words, at byte 10. The literal is broken after each FF because the
  // "B" that follows is a hexadecimal digit and would be read as part of the escape.
  EXPECT_EQ(file.substr(10, 46),
            "ABC\xFE#2=ABC\xFF"
            "B:CUSTOMER.SCR\xFF"
            "B:INVOICE.FRM\xFD" +
                std::string(6, ' '));
  EXPECT_EQ(file.substr(170, 13), "CUSTOMER LIST");
  EXPECT_EQ(word(3, 1), 1001);
  EXPECT_EQ(word(3, 2), 1000);
  EXPECT_EQ(word(6, 1), 998);
  EXPECT_EQ(word(9, 5), 1007);
  EXPECT_EQ(word(11, 50), 995);
  // Record 13 carries elements of three arrays: queryCondition[69] at word 35, setState[14] at
  // word 50 and scanFlag[9] at word 60.
  EXPECT_EQ(word(13, 35), 1011);
  EXPECT_EQ(word(13, 50), 1003);
  EXPECT_EQ(word(13, 60), 1001);
  EXPECT_EQ(file.substr(13 * 170, 3), "\x01%\x01");
  // Headers: six per record from record 15, a short one ends in byte 1, a 20-character one has
  // no room for it.
  EXPECT_EQ(file.substr(14 * 170, 20), "NAME\x01" + std::string(15, ' '));
  EXPECT_EQ(file.substr(14 * 170 + 20, 20), "EXACTLY TWENTY CHARS");
  EXPECT_EQ(file.substr(14 * 170 + 40, 1), "\x01");
  // Header 60 has index 59: 59 / 6 = 9 records after record 15, remainder 5, hence record 24 at
  // offset 5 * 20 = 100.
  EXPECT_EQ(file.substr(23 * 170 + 100, 20), "LAST\x01" + std::string(15, ' '));
  EXPECT_EQ(file.substr(14 * 170 + 120, 50), std::string(50, ' '));

  EXPECT_EQ(parseSelectionTable(file, 60), sample());
}

TEST(SelectionTable, LongHeadersAreCutAndDecimalsByteFollowsTheFirstFormatLetter) {
  SelectionTable t = sample();
  t.columnHeaders[0] = "A HEADER LONGER THAN TWENTY";
  EXPECT_EQ(parseSelectionTable(serialiseSelectionTable(t), 60).columnHeaders[0],
            "A HEADER LONGER THAN");
  EXPECT_EQ(selectionFormatByte("%Q", "QI$"), '%');
  EXPECT_EQ(selectionFormatByte("%I", "QI$"), '\x01');
  EXPECT_EQ(selectionFormatByte("%Q%", "QI$"), '\x01');
}

TEST(SelectionTable, FilesWithoutATableOrValuesThatDoNotFitAreRefused) {
  EXPECT_THROW(parseSelectionTable("", 60), FormatError);  // empty file
  std::string noScreen = serialiseSelectionTable(sample());
  // The replacement is 4 + 36 = 40 bytes, just as long as the texts it covers, so the later
  // records keep their places and only the empty screen name is at issue.
  noScreen.replace(10, 40, "X\xFE\xFF\xFF" + std::string(36, ' '));
  EXPECT_THROW(parseSelectionTable(noScreen, 60), FormatError);
  EXPECT_THROW(parseSelectionTable(serialiseSelectionTable(sample()), 59), FormatError);
  SelectionTable big = sample();
  // 31768 + 1000 is 32768, one more than a signed 16-bit word can hold.
  big.printLength[0] = 31768;  // + 1000 does not fit a word
  EXPECT_THROW(serialiseSelectionTable(big), FormatError);
  SelectionTable longQuery = sample();
  // With 150 characters of query, the first record's words, texts and marks would need 194 bytes,
  // but a record has 170.
  longQuery.queryText = std::string(150, 'Q');
  EXPECT_THROW(serialiseSelectionTable(longQuery), FormatError);
}

// Unlike an empty screen name, which the reader refuses, an empty form name passes through
// unchanged.
TEST(SelectionTable, AnEmptyFormNameReadsBackEmptyForTheCallerToRefuse) {
  SelectionTable t = sample();
  t.formFileName = "";
  EXPECT_EQ(parseSelectionTable(serialiseSelectionTable(t), 60).formFileName, "");
}

}  // namespace
}  // namespace lister
