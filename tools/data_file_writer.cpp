/*
 * Turns field definitions and value rows into the byte images of a data file with its screen and
 * indexes, and maintains the administration files. The specs from parseFieldSpecs go to
 * buildDataFileSet, which fixes the item positions first, because the records and then the index
 * keys are cut from them. Nothing reaches the disk until writeDataFiles gets the finished set. The
 * administration functions stand apart: they read the table under a lock, change it in memory and
 * write it back with a new terminator.
 */
#include "tools/data_file_writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "formats/byte_codec.h"
#include "formats/data_record.h"
#include "formats/field_format.h"
#include "formats/paged_index.h"
#include "formats/value_line.h"
#include "platform/file_ops.h"

namespace lister {

namespace {

constexpr int kRowsPerColumn = 18;
constexpr int kFirstFieldRow = 4;
constexpr int kWhite = 8, kBlack = 1;

// std::stoi stops at the first character that is no digit, so "12x" would pass as 12; comparing
// the used length with the text refuses it. Empty and overflowing text throw inside stoi and end
// in the same message. A minus sign is accepted here, so ranges are the caller's concern.
int parseNumber(const std::string& text, int line, const char* what) {
  try {
    size_t used = 0;
    const int n = std::stoi(text, &used);
    if (used != text.size()) throw std::invalid_argument(text);
    return n;
  } catch (const std::exception&) {
    throw std::runtime_error(
        fmt::format("field definition line {}: {} \"{}\" is not a number", line, what, text));
  }
}

}  // namespace

std::vector<FieldSpec> parseFieldSpecs(std::string_view text) {
  std::vector<FieldSpec> specs;
  int lineNumber = 0;
  for (std::string_view line : splitTextLines(text)) {
    // Counted before comments and blank lines are skipped, so that messages give the line as an
    // editor shows it.
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty parts are kept and the piece after the last bar is added too: "NAME|5||0||" gives six
    // parts, three of them empty. Trailing bars can therefore not be left out.
    for (;;) {
      const size_t bar = line.find('|', start);
      parts.emplace_back(line.substr(start, bar == std::string_view::npos ? bar : bar - start));
      if (bar == std::string_view::npos) break;
      start = bar + 1;
    }
    if (parts.size() != 6)
      throw std::runtime_error(
          fmt::format("field definition line {}: {} parts, six expected "
                      "(caption|length|format|key|flags|specification)",
                      lineNumber, parts.size()));
    FieldSpec f;
    f.caption = parts[0];
    f.length = parseNumber(parts[1], lineNumber, "length");
    f.format = parts[2];
    f.keyOrder = parseNumber(parts[3], lineNumber, "key");
    f.flags = parts[4];
    f.specification = parts[5];
    // Length 0 is a caption without data, which has no bytes to give to a key.
    if (f.length < 0 || (f.length == 0 && f.keyOrder > 0))
      throw std::runtime_error(
          fmt::format("field definition line {}: a key needs a length", lineNumber));
    specs.push_back(std::move(f));
  }
  return specs;
}

DataFileSet buildDataFileSet(const std::vector<FieldSpec>& fields, const std::vector<CsvRow>& rows,
                             const DataFileOptions& options) {
  DataFileSet set;
  if (!options.title.empty()) {
    ScreenItem title;
    // The same value order as for the fields below: row 2, column 30, and length 0, which keeps
    // the title out of the record. The 2 in sixth place is what flag B gives a field.
    title.values = {2, 30, 0, 0, 0, 2, kWhite, kBlack, 0, 0, 0, 0, 0, 0, 0, 0};
    title.caption = options.title;
    set.items.push_back(std::move(title));
  }
  // Both offsets count from 1, since 0 stands for no data or no key. Key fields of lengths 6 and 4
  // with a caption between them get positions 1, 0, 7 and key offsets 1, 0, 7.
  int position = 1, keyOffset = 1, placed = 0;
  for (const FieldSpec& f : fields) {
    auto has = [&](char flag) { return f.flags.find(flag) != std::string::npos; };
    ScreenItem item;
    const int row = kFirstFieldRow + placed % kRowsPerColumn;
    const int column = placed < kRowsPerColumn ? 3 : 42;
    ++placed;
    // H wins over B when a field has both flags. A caption gets position 0 and, its length being
    // 0, does not move the next field.
    item.values = {row,
                   column,
                   f.length,
                   f.length > 0 ? position : 0,
                   has('W') ? 2 : 0,
                   has('H') ? 3 : (has('B') ? 2 : 1),
                   kWhite,
                   kBlack,
                   has('F') ? 1 : 0,
                   f.keyOrder > 0 ? keyOffset : 0,
                   has('D') ? 1 : 0,
                   0,
                   0,
                   0,
                   0,
                   0};
    item.caption = f.caption;
    item.format = f.format;
    item.header = f.specification;
    if (f.keyOrder > 0) {
      keyOffset += f.length;
      if (set.keyCaption.empty()) set.keyCaption = f.caption;
    }
    position += f.length;
    set.items.push_back(std::move(item));
  }
  const int keyLength = keyLengthOf(set.items);
  if (keyLength == 0) throw std::runtime_error("the screen has no key field");

  // Pointers into set.items, valid because no item is added after this point. Their order is the
  // order of the values in a row.
  std::vector<const ScreenItem*> data;
  for (const ScreenItem& item : set.items)
    if (item.length() > 0) data.push_back(&item);
  // Record numbers go into the indexes through int16Bytes, so a higher number could not be stored.
  if (rows.size() > static_cast<size_t>(kInt16Max))
    throw std::runtime_error(
        fmt::format("{} records: a data file holds at most {}", rows.size(), kInt16Max));
  for (size_t r = 0; r < rows.size(); ++r) {
    // A short row is refused, not filled up with blanks, since its values might belong to other
    // fields.
    if (rows[r].size() != data.size())
      throw std::runtime_error(
          fmt::format("data row {}: {} values for {} fields", r + 1, rows[r].size(), data.size()));
    std::string record;
    for (size_t k = 0; k < data.size(); ++k) {
      const ScreenItem& item = *data[k];
      // The cut must come before the padding: it keeps value.size() within the length, so the
      // unsigned subtraction below cannot wrap. In a numeric field of length 5, "42" gets three
      // blanks in front and "1234567" becomes "12345".
      std::string value = rows[r][k].substr(0, static_cast<size_t>(item.length()));
      if (isNumericFormat(item.format, options.wholeFieldFormatChars))
        value.insert(0, static_cast<size_t>(item.length()) - value.size(), ' ');
      putFieldValue(record, item.position(), item.length(), value);
    }
    set.dataBytes += record;
    set.records.push_back(std::move(record));
  }
  set.screenBytes = serialiseScreenDefinition(set.items);

  const int count = static_cast<int>(set.records.size());
  // An entry is the two-byte record number followed by the key, so a key of 6 makes entries of 8
  // bytes.
  PagedIndex index(
      IndexShape{keyLength, 2 + keyLength, options.pageSize, 2 * options.blockEntries});
  // Records are numbered from 1, while the vector starts at 0.
  for (int r = 1; r <= count; ++r)
    index.insertEntry(int16Bytes(r, "record number") +
                      recordKey(set.items, set.records[static_cast<size_t>(r - 1)]));
  // Flushed after the last insert and before the image and the control file are taken from the
  // index.
  index.flushPage();
  set.indexBytes = index.fileImage();
  set.controlBytes = serialiseControlFile(index.controlFile(count, count));

  if (!options.secondaryKey.empty()) {
    const ScreenItem* key = nullptr;
    // The search runs to the end, so of two key fields with the same caption the later is used.
    for (const ScreenItem& item : set.items)
      if (item.caption == options.secondaryKey && item.keyPosition() > 0) key = &item;
    if (!key)
      throw std::runtime_error(
          fmt::format("the secondary key {} is not a key field", options.secondaryKey));
    // Built like the main index, but its key is this one field instead of the whole record key.
    PagedIndex secondary(
        IndexShape{key->length(), 2 + key->length(), options.pageSize, 2 * options.blockEntries});
    for (int r = 1; r <= count; ++r)
      secondary.insertEntry(
          int16Bytes(r, "record number") +
          fieldValue(set.records[static_cast<size_t>(r - 1)], key->position(), key->length()));
    secondary.flushPage();
    // Without a secondary key both strings stay empty, which tells writeDataFiles to leave the two
    // files out.
    set.secondaryIndex = secondary.fileImage();
    set.secondaryControl = serialiseControlFile(secondary.controlFile(count, count));
  }
  return set;
}

// The column count is n / 20 rounded up, and the first column moves left by 15 for each one. With
// 45 items there are three, at 5, 31 and 57; item 21 opens the second at row 1. A single column
// stands at 35.
void layoutViewItems(std::vector<ScreenItem>& items) {
  const int n = static_cast<int>(items.size());
  const int columns = n < 21 ? 1 : std::min(3, (n + 19) / 20);
  for (int i = 0; i < n; ++i) {
    items[static_cast<size_t>(i)].setAttribute(1, i % 20 + 1);
    items[static_cast<size_t>(i)].setAttribute(2, 50 - 15 * columns + 26 * (i / 20));
  }
}

// Atomic per file, not for the set: an exception from one write ends the sequence with the earlier
// files already in place.
void writeDataFiles(const std::filesystem::path& dir, const std::string& name,
                    const DataFileSet& set) {
  writeFileAtomic(dir / (name + ".SCR"), set.screenBytes);
  writeFileAtomic(dir / (name + ".DAT"), set.dataBytes);
  writeFileAtomic(dir / (name + ".IND"), set.indexBytes);
  writeFileAtomic(dir / (name + ".CTL"), set.controlBytes);
  if (!set.secondaryControl.empty()) {
    writeFileAtomic(dir / (name + ".INS"), set.secondaryIndex);
    writeFileAtomic(dir / (name + ".CTS"), set.secondaryControl);
  }
}

namespace {

// `all` must not be empty, because the terminator is made from its last entry. Both callers have
// at least one entry by then.
void writeAdminFile(const std::filesystem::path& path, const std::vector<AdminEntry>& all,
                    bool formAdmin) {
  std::string bytes;
  for (const AdminEntry& e : all) bytes += serialiseAdminRecord(e);
  bytes += formAdmin ? formAdminTerminator(all.back()) : screenAdminTerminator(all.back());
  writeFileAtomic(path, bytes);
}

// A missing file reads as an empty table, so the first entry creates it.
std::vector<AdminEntry> readAdminFile(const std::filesystem::path& path) {
  return fileExists(path) ? parseAdminFile(readWholeFile(path)) : std::vector<AdminEntry>{};
}

}  // namespace

void appendAdminEntries(const std::filesystem::path& path, const std::vector<AdminEntry>& entries,
                        bool formAdmin) {
  if (entries.empty()) return;
  // Held until the function returns. If it covered the write alone, two processes could read the
  // same table and the later write would drop the other's entry.
  const FileLock held = lockAdminFile(path);
  std::vector<AdminEntry> all = readAdminFile(path);
  all.insert(all.end(), entries.begin(), entries.end());
  writeAdminFile(path, all, formAdmin);
}

void registerAdminEntry(const std::filesystem::path& path, const AdminEntry& entry,
                        bool formAdmin) {
  const FileLock held = lockAdminFile(path);
  std::vector<AdminEntry> all = readAdminFile(path);
  // Padded to the stored width, as the entries read from the file are compared in full; a short
  // name would otherwise match none and be appended again.
  const std::string access = fmt::format("{:<{}}", entry.accessName, kAdminAccessWidth);
  auto same = [&](const AdminEntry& e) {
    return sameStoredName(e.entryName, entry.entryName) && e.accessName == access &&
           e.entryKind == entry.entryKind;
  };
  auto found = std::find_if(all.begin(), all.end(), same);
  // Replacing in place keeps the order of the table. The same name under another access name or
  // kind is a different entry and stays.
  if (found != all.end())
    *found = entry;
  else
    all.push_back(entry);
  writeAdminFile(path, all, formAdmin);
}

}  // namespace lister
