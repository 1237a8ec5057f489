/*
 * Converts a selection table between its fixed-size file image and a SelectionTable. Both
 * directions work on a list of records in memory, where WordCursor walks the integers in order and
 * the texts are cut out by marks or fixed widths. The sequence of get calls in the parser is the
 * file layout and the put calls in the serialiser mirror it, so a change to one needs the same
 * change in the other. maxFields is not read from the bytes; the caller supplies it when parsing,
 * and it decides how many entries of each field array are used.
 */
#include "formats/selection_table.h"

#include <fmt/format.h>

#include "formats/byte_codec.h"
#include "formats/format_error.h"

namespace lister {

// Members are initialised in declaration order, so fieldSelected has to be declared ahead of those
// that call its size(). maxFields must not be negative, as the cast would make it a huge size;
// parseSelectionTable checks the range before it constructs a table.
SelectionTable::SelectionTable(int maxFields)
    : fieldSelected(static_cast<size_t>(maxFields)),
      printLength(fieldSelected.size()),
      usageCode(fieldSelected.size()),
      sortField(fieldSelected.size()),
      sortStart(fieldSelected.size()),
      sortLength(fieldSelected.size()),
      breakFields(kSelectionBreaks * kSelectionBreakValues),
      setProgram(kSetPrograms * kSetSteps),
      queryCondition(kConditionRows * kConditions),
      setState(kSetStates * kSetSteps),
      scanFlag(kConditions),
      formatBytes(fieldSelected.size(), kNoDecimals),
      columnHeaders(kSelectionHeaders) {}

// With "#" as wholeFieldFormatChars, "2#" gives '2', while "2", "12#" and "2%" give kNoDecimals.
// Only the first character of that set is compared.
char selectionFormatByte(std::string_view format, std::string_view wholeFieldFormatChars) {
  if (format.size() == 2 && !wholeFieldFormatChars.empty() && format[1] == wholeFieldFormatChars[0])
    return format[0];
  return kNoDecimals;
}

static void checkMaxFields(int maxFields) {
  if (maxFields < kMinSelectionFields || maxFields > kMaxSelectionFields)
    throw FormatError(fmt::format("selection table: maxFields {} outside {}..{}", maxFields,
                                  kMinSelectionFields, kMaxSelectionFields));
}

namespace {

// Words of one record, read or written in order.
class WordCursor {
 public:
  WordCursor(std::string& record) : record_(record) {}
  // Words are stored with kSelectionWordBias added, so a stored word equal to the bias means 0 and
  // smaller words mean negative values.
  int get() { return getInt16(record_, take(), "selection table word") - kSelectionWordBias; }
  void put(int value) {
    putInt16(record_, take(), static_cast<long>(value) + kSelectionWordBias,
             "selection table value + 1000");
  }
  void get(std::vector<int>& values, size_t from, size_t count) {
    for (size_t k = 0; k < count; ++k) values[from + k] = get();
  }
  void put(const std::vector<int>& values, size_t from, size_t count) {
    for (size_t k = 0; k < count; ++k) put(values[from + k]);
  }

 private:
  size_t take() {
    const size_t at = offset_;
    offset_ += 2;
    return at;
  }
  std::string& record_;
  // Kept between calls, so one cursor can go through several arrays in the same record; a new
  // cursor starts again at the first word.
  size_t offset_ = 0;
};

}  // namespace

SelectionTable parseSelectionTable(std::string_view bytes, int maxFields) {
  checkMaxFields(maxFields);
  std::string file(bytes.substr(0, kSelectionFileSize));
  // Bytes beyond the file size are dropped and a short file is filled with zero bytes. Words in
  // the filled part therefore come out as minus kSelectionWordBias, not as 0.
  file.resize(kSelectionFileSize, '\0');
  std::vector<std::string> rec;
  for (int r = 0; r < kSelectionRecords; ++r)
    rec.push_back(file.substr(static_cast<size_t>(r) * kSelectionRecordSize, kSelectionRecordSize));
  const size_t n = static_cast<size_t>(maxFields);
  SelectionTable t(maxFields);

  const std::string& r1 = rec[0];
  // After the words come literals, query mark, query text, name mark, screen name, name mark, form
  // name and end mark. The search starts past the words because their bytes can equal the mark.
  const size_t p = r1.find(kNameMark, kSelectionTextOffset);
  if (p == std::string::npos)
    throw FormatError("selection table: record 1 holds no name mark (byte 255) from byte 11 on");
  const size_t p2 = r1.find(kNameMark, p + 1);
  // Two marks side by side give p2 - p = 1, an empty screen name, which is refused as well.
  if (p2 == std::string::npos || p2 - p < 2)
    throw FormatError("selection table: record 1 holds no screen name between its name marks");
  WordCursor w1(rec[0]);
  t.fieldsSelected = w1.get();
  t.sortKeyLength = w1.get();
  t.breakCount = w1.get();
  t.reportStyle = w1.get();
  t.fieldCount = w1.get();
  const std::string_view text = std::string_view(r1).substr(0, p);
  // Searching only the text before the first name mark keeps a query mark inside a later name from
  // being picked up. If there is none, everything up to p is literals and queryText stays empty.
  const size_t mark = text.find(kQueryTextMark, kSelectionTextOffset);
  const size_t literalsEnd = mark == std::string::npos ? p : mark;
  t.queryLiterals = r1.substr(kSelectionTextOffset, literalsEnd - kSelectionTextOffset);
  if (mark != std::string::npos) t.queryText = r1.substr(mark + 1, p - mark - 1);
  t.screenFileName = r1.substr(p + 1, p2 - p - 1);
  // Without an end mark the form name runs to the end of the record, and trimming then removes the
  // padding.
  const size_t formEnd = r1.find(kFormEndMark, p2 + 1);
  t.formFileName = trimRight(std::string_view(r1).substr(
      p2 + 1, (formEnd == std::string::npos ? r1.size() : formEnd) - p2 - 1));

  t.title = trimRight(rec[1]);
  WordCursor(rec[2]).get(t.fieldSelected, 0, n);
  WordCursor(rec[3]).get(t.printLength, 0, n);
  WordCursor(rec[4]).get(t.usageCode, 0, n);
  WordCursor(rec[5]).get(t.sortField, 0, n);
  WordCursor(rec[6]).get(t.sortStart, 0, n);
  WordCursor(rec[7]).get(t.sortLength, 0, n);
  WordCursor(rec[8]).get(t.breakFields, 0, t.breakFields.size());
  // This array is split over two records. The 50 in the next call is a position in the vector, not
  // in the record, where reading starts again at the first word.
  WordCursor(rec[9]).get(t.setProgram, 0, 50);
  WordCursor(rec[10]).get(t.setProgram, 50, 50);
  WordCursor(rec[11]).get(t.queryCondition, 0, 35);
  // One cursor serves three arrays, so the order of these calls matters: setState starts at byte
  // 70, after 35 two-byte conditions, and scanFlag follows directly behind it.
  WordCursor w13(rec[12]);
  w13.get(t.queryCondition, 35, 35);
  w13.get(t.setState, 0, t.setState.size());
  w13.get(t.scanFlag, 0, t.scanFlag.size());
  t.formatBytes = rec[13].substr(0, n);
  for (int i = 0; i < kSelectionHeaders; ++i) {
    const std::string& r = rec[14 + static_cast<size_t>(i / kHeadersPerRecord)];
    const std::string_view slot = std::string_view(r).substr(
        static_cast<size_t>(i % kHeadersPerRecord) * kSelectionHeaderWidth, kSelectionHeaderWidth);
    // The byte 1 ends a header text, which lets trailing blanks in front of it survive. A text
    // that fills its slot has no such byte; find then returns npos and min takes the whole slot.
    t.columnHeaders[static_cast<size_t>(i)] =
        slot.substr(0, std::min(slot.find('\x01'), slot.size()));
  }
  return t;
}

std::string serialiseSelectionTable(const SelectionTable& t) {
  const int maxFields = t.maxFields();
  checkMaxFields(maxFields);
  const size_t n = static_cast<size_t>(maxFields);
  // WordCursor::put indexes the vectors without a bounds check, so a short one would be read past
  // its end and a long one would lose values.
  auto sized = [&](const std::vector<int>& v, size_t want, const char* what) {
    if (v.size() != want)
      throw FormatError(
          fmt::format("selection table: {} holds {} values, {} expected", what, v.size(), want));
  };
  sized(t.printLength, n, "printLength");
  sized(t.usageCode, n, "usageCode");
  sized(t.sortField, n, "sortKeys");
  sized(t.sortStart, n, "sortKeys");
  sized(t.sortLength, n, "sortKeys");
  sized(t.breakFields, kSelectionBreaks * kSelectionBreakValues, "breakFields");
  sized(t.setProgram, kSetPrograms * kSetSteps, "setProgram");
  sized(t.queryCondition, kConditionRows * kConditions, "queryCondition");
  sized(t.setState, kSetStates * kSetSteps, "setState");
  sized(t.scanFlag, kConditions, "scanFlag");

  // Starting from blanks means that bytes not written below are stored as blanks.
  std::vector<std::string> rec(kSelectionRecords, std::string(kSelectionRecordSize, ' '));
  WordCursor w1(rec[0]);
  w1.put(t.fieldsSelected);
  w1.put(t.sortKeyLength);
  w1.put(t.breakCount);
  w1.put(t.reportStyle);
  w1.put(t.fieldCount);
  // The marks are written even when a part is empty. No part may contain the mark that ends it,
  // because the parser stops at the first one it meets.
  const std::string text = t.queryLiterals + kQueryTextMark + t.queryText + kNameMark +
                           t.screenFileName + kNameMark + t.formFileName + kFormEndMark;
  putField(rec[0], kSelectionTextOffset, kSelectionRecordSize - kSelectionTextOffset, text,
           "selection table query, screen and form names");
  putField(rec[1], 0, kSelectionRecordSize, t.title, "selection table title");
  WordCursor(rec[2]).put(t.fieldSelected, 0, n);
  WordCursor(rec[3]).put(t.printLength, 0, n);
  WordCursor(rec[4]).put(t.usageCode, 0, n);
  WordCursor(rec[5]).put(t.sortField, 0, n);
  WordCursor(rec[6]).put(t.sortStart, 0, n);
  WordCursor(rec[7]).put(t.sortLength, 0, n);
  WordCursor(rec[8]).put(t.breakFields, 0, t.breakFields.size());
  WordCursor(rec[9]).put(t.setProgram, 0, 50);
  WordCursor(rec[10]).put(t.setProgram, 50, 50);
  WordCursor(rec[11]).put(t.queryCondition, 0, 35);
  WordCursor w13(rec[12]);
  w13.put(t.queryCondition, 35, 35);
  w13.put(t.setState, 0, t.setState.size());
  w13.put(t.scanFlag, 0, t.scanFlag.size());
  // A longer formatBytes is cut to n and a shorter one filled up with kNoDecimals, so each field
  // has a format byte.
  std::string formats = t.formatBytes.substr(0, n);
  formats.resize(n, kNoDecimals);
  rec[13].replace(0, n, formats);
  // If the table holds fewer headers, the remaining slots stay blank and read back as full-width
  // blank texts, not as empty ones.
  for (int i = 0; i < kSelectionHeaders && static_cast<size_t>(i) < t.columnHeaders.size(); ++i) {
    std::string slot = t.columnHeaders[static_cast<size_t>(i)].substr(0, kSelectionHeaderWidth);
    // Only a text shorter than the slot gets the end byte, matching how the parser finds the end.
    // An empty header is therefore stored as the end byte followed by blanks.
    if (slot.size() < kSelectionHeaderWidth) slot += '\x01';
    slot.resize(kSelectionHeaderWidth, ' ');
    rec[14 + static_cast<size_t>(i / kHeadersPerRecord)].replace(
        static_cast<size_t>(i % kHeadersPerRecord) * kSelectionHeaderWidth, kSelectionHeaderWidth,
        slot);
  }
  std::string out;
  for (const std::string& r : rec) out += r;
  return out;
}

}  // namespace lister
