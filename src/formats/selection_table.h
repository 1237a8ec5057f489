// Selection tables NAME.SEL: a whole report specification saved under a name.  A random file of
// 24 records of 170 bytes.  Every integer is a 2-byte little-endian word holding the value plus
// 1000; strings are left-justified and the rest of a record is blank.
//
//   RECORD  DESCRIPTION
//        1  words fieldsSelected, sortKeyLength, breakCount, report style, fieldCount (bytes
//           1..10); from byte 11: queryLiterals, byte 254, queryText, byte 255, screenFileName,
//           byte 255, formFileName, byte 253
//        2  the report title, as text
//        3  fieldSelected(i), i = 1..maxFields           one word each
//        4  printLength(i)
//        5  usageCode(i)
//        6  sortKeys(i, 1): field number, negative = descending
//        7  sortKeys(i, 2): start position
//        8  sortKeys(i, 3): length
//        9  breakFields(b, 1..4) for b = 1..5            20 words
//       10  setProgram(k, s), k = 1..10, s = 1..5 within each k    50 words
//       11  setProgram(k, s), k = 11..20                 50 words
//       12  queryCondition(1..7, c), c = 1..5            35 words
//       13  queryCondition(1..7, c), c = 6..10; setState(k, s), k = 1..3, s = 1..5; scanFlag(c),
//           c = 1..10                                     35 + 15 + 10 words
//       14  one byte per item: the decimals character of a numeric format, else the byte 1
//   15..24  column headers of items 1..60, six per record, 20 bytes each; a header shorter than
//           20 characters is followed by the byte 1
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lister {

constexpr size_t kSelectionRecordSize = 170;
constexpr int kSelectionRecords = 24;
constexpr size_t kSelectionFileSize = kSelectionRecordSize * kSelectionRecords;
constexpr int kSelectionWordBias = 1000;
constexpr int kSelectionBreaks = 5, kSelectionBreakValues = 4;
constexpr int kSetPrograms = 20, kSetSteps = 5;
constexpr int kConditionRows = 7, kConditions = 10;
constexpr int kSetStates = 3;
constexpr int kSelectionHeaders = 60, kHeadersPerRecord = 6;
constexpr size_t kSelectionHeaderWidth = 20;
constexpr size_t kSelectionTextOffset = 10;  // byte 11
constexpr int kMinSelectionFields = 60, kMaxSelectionFields = 85;
constexpr char kQueryTextMark = '\xFE', kNameMark = '\xFF', kFormEndMark = '\xFD';
constexpr char kNoDecimals = '\x01';
// Report styles (options 47, 48, 49): 1 detail and totals, 2 detail only, 3 totals only.
constexpr int kDetailAndTotalsStyle = 1, kDefaultReportStyle = 2, kTotalsOnlyStyle = 3;
static_assert(kMaxSelectionFields * 2 == kSelectionRecordSize);
static_assert(kHeadersPerRecord * kSelectionHeaderWidth <= kSelectionRecordSize);
static_assert(kSelectionHeaders == kHeadersPerRecord * 10);
static_assert((kConditionRows * 5 + kSetStates * kSetSteps + kConditions) * 2 <=
              kSelectionRecordSize);

struct SelectionTable {
  int fieldsSelected = 0;
  int sortKeyLength = 0;
  int breakCount = 0;
  int reportStyle = kDefaultReportStyle;
  int fieldCount = 0;
  std::string queryLiterals;
  std::string queryText;
  std::string screenFileName;
  std::string formFileName;
  std::string title;  // without trailing blanks
  // Per item 1..maxFields at index i - 1.
  std::vector<int> fieldSelected, printLength, usageCode;
  std::vector<int> sortField, sortStart, sortLength;
  std::vector<int> breakFields;            // (b, v) at (b - 1) * 4 + v - 1
  std::vector<int> setProgram;             // (k, s) at (k - 1) * 5 + s - 1
  std::vector<int> queryCondition;         // (row, c) at (c - 1) * 7 + row - 1
  std::vector<int> setState;               // (k, s) at (k - 1) * 5 + s - 1
  std::vector<int> scanFlag;               // c at c - 1
  std::string formatBytes;                 // per item: decimals character or kNoDecimals
  std::vector<std::string> columnHeaders;  // items 1..60

  // All tables sized for maxFields items, zeros and empty texts.
  explicit SelectionTable(int maxFields = kMinSelectionFields);
  int maxFields() const { return static_cast<int>(fieldSelected.size()); }
  bool operator==(const SelectionTable&) const = default;
};

// The byte record 14 keeps for an item's format: its first character when the format has two
// characters and the second is the first of wholeFieldFormatChars, else the byte 1.
char selectionFormatByte(std::string_view format, std::string_view wholeFieldFormatChars);

// Parses a table file (a shorter file reads as if padded with zero bytes).  FormatError when
// maxFields is outside 60..85, or record 1 has no name marks (no byte 255 from byte 11 on, or
// no screen name before the next one): such a file holds no table.
SelectionTable parseSelectionTable(std::string_view bytes, int maxFields);
// The 4080 bytes of a table.  FormatError when the texts of record 1 or the title do not fit
// their record, or a value plus 1000 does not fit a 2-byte word.
std::string serialiseSelectionTable(const SelectionTable& table);

}  // namespace lister
