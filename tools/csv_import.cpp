/*
 * Turns the bytes of a CSV table into a set of database files and their registry entries.
 * importCsvFile drives the work: it reads the rows, settles the columns from a definition source
 * or by guessing, converts the values, and builds the view, relation index and entries in memory.
 * Problems gather in one LineErrors and are thrown between stages, because each stage relies on
 * what the one before has checked. Only then is the registry locked and read, the names compared
 * with those in use, the files staged and moved, and the registry rewritten under the same lock.
 */
#include "tools/csv_import.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

#include "formats/admin_file.h"
#include "formats/byte_codec.h"
#include "formats/data_record.h"
#include "formats/format_error.h"
#include "formats/relation_index.h"
#include "formats/relation_lines.h"
#include "formats/screen_definition.h"
#include "platform/file_lock.h"
#include "platform/file_ops.h"
#include "platform/temp_files.h"
#include "tools/csv_columns.h"
#include "tools/data_file_writer.h"
#include "tools/relation_source.h"
#include "tools/staging_folder.h"

namespace lister {

namespace {

constexpr size_t kCaptionCompared = 20;  // a view matches its items by this much of the caption
constexpr size_t kKeyCaptionWidth = 12;  // SCREEN.ADM keeps this much of the key field's caption
const char* const kRowNumberCaption = "ROW NO";

// The first column keys the file when its values are all there and all different and its
// caption fits the administration entry; otherwise a row number is put in front as the key.
bool firstColumnIsKey(const CsvRow& captions, const std::vector<CsvLine>& rows) {
  // The extra 1 keeps one place of the 12 free: a trimmed caption of 11 characters passes, one of
  // 12 does not.
  if (captions.empty() || trimBlanks(captions[0]).size() + 1 > kKeyCaptionWidth) return false;
  std::set<std::string_view> seen;
  for (const CsvLine& r : rows) {
    // Reading values[0] relies on the caller having refused rows whose width differs from the
    // caption row. Values are compared without their outer blanks, so "A" and "A " count as
    // repeated.
    const std::string_view v = trimBlanks(r.values[0]);
    if (v.empty() || !seen.insert(v).second) return false;
  }
  return true;
}

// Puts the numbers 1, 2, 3... in front of the rows. Captions and rows must grow together, since
// the columns are matched to the values by position afterwards.
void addRowNumbers(CsvRow& captions, std::vector<CsvLine>& rows) {
  captions.insert(captions.begin(), kRowNumberCaption);
  for (size_t i = 0; i < rows.size(); ++i)
    rows[i].values.insert(rows[i].values.begin(), std::to_string(i + 1));
}

void checkCaptions(const CsvRow& captions, int line, LineErrors& errors) {
  // Maps the first 20 characters of a caption to the column where they first stood. A third column
  // with the same start is therefore reported against the first one, not the second.
  std::map<std::string, size_t> seen;
  for (size_t c = 0; c < captions.size(); ++c) {
    const std::string caption(trimBlanks(captions[c]));
    if (caption.empty()) {
      errors.add(line, fmt::format("column {} has no caption", c + 1));
      // A blank caption is reported once and kept out of the map, so several blank ones are not
      // also reported as duplicates.
      continue;
    }
    const auto [at, fresh] = seen.emplace(caption.substr(0, kCaptionCompared), c);
    if (!fresh)
      errors.add(line, fmt::format("columns {} and {} have the same caption {}", at->second + 1,
                                   c + 1, caption));
  }
}

std::string storedName(const ImportTarget& t, const std::string& name) {
  // The braces build a string of two characters, 'B' and CUST giving "B:CUST". Parentheses would
  // choose the constructor taking a count and a character, and repeat the colon.
  return std::string{t.drive, ':'} + name;
}

// NAME.CTR: the file related to itself on its key (so the report menu can build it again),
// with one tuple per record in key order.
std::string relationIndexBytes(const DataFileSet& set, const std::string& master,
                               int blockEntries) {
  const RelationSlot self{master, master};
  std::string bytes =
      buildRelationIndex({RelationLineSource{self, {self}, 2, false}}, blockEntries);
  // Record numbers count from 1, which is why the comparison subtracts 1 before it looks up a
  // record. The stable sort leaves records with equal keys in file order.
  std::vector<int> order(set.records.size());
  for (size_t r = 0; r < order.size(); ++r) order[r] = static_cast<int>(r) + 1;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return recordKey(set.items, set.records[static_cast<size_t>(a - 1)]) <
           recordKey(set.items, set.records[static_cast<size_t>(b - 1)]);
  });
  const int recordBytes = 2 * blockEntries;
  RelationHeader header;
  header.fileCount = 1;
  // A tuple is counted as its key plus 2 bytes. With 128 block entries a record has 256 bytes, so
  // a key of 10 gives 256 / 12 = 21 tuples per group, and 256 / 42 = 6 groups, 126 tuples per
  // record. The key plus 2 must not exceed the record, as the next line divides by this result; at
  // 128 entries a key of 254 just fits.
  header.tuplesPerGroup = recordBytes / (2 + keyLengthOf(set.items));
  header.groupsPerRecord = recordBytes / (2 * header.tuplesPerGroup);
  header.tupleCount = static_cast<int>(order.size());
  header.relationCount = 1;
  const std::vector<std::string> tuples = packTupleRecords(
      order, 1, header.tuplesPerGroup * header.groupsPerRecord, static_cast<size_t>(recordBytes));
  // The 1 stands for the record ahead of the tuples: two tuple records make the last record number
  // 3.
  header.lastRecord = 1 + static_cast<int>(tuples.size());
  // The header can be completed only once the tuples are packed, because it carries the last
  // record number. It is written over a copy of the first record, which then goes back in place
  // before the tuple records are appended.
  std::string first = bytes.substr(0, static_cast<size_t>(recordBytes));
  writeRelationHeader(first, header);
  bytes.replace(0, first.size(), first);
  for (const std::string& t : tuples) bytes += t;
  return bytes;
}

// A relation index that only relates the file to itself (as an import writes it) may be
// replaced; one with other relationships belongs to views of several files.
bool onlySelfRelation(const std::string& ctr, const std::string& screen) {
  try {
    // The length is checked first so that there is a whole relation line to cut out below. A
    // shorter index counts as one that may not be replaced.
    if (ctr.size() < kRelationLineBytes || parseRelationHeader(ctr).relationCount != 1)
      return false;
    const RelationLine line = parseRelationLine(ctr.substr(0, kRelationLineBytes), 1);
    for (int slot = firstUsableSlot(1); slot <= kRelationSlots; ++slot)
      if (!sameStoredName(line.slot(slot).masterName, screen) ||
          !sameStoredName(line.slot(slot).entryName, screen))
        return false;
    return true;
  } catch (const FormatError&) {
    // An index that cannot be parsed gets the same answer as one with foreign relationships, so
    // the import refuses to overwrite it.
    return false;
  }
}

// The report view: every data field of the screen, laid out as the view definition would.
std::vector<ScreenItem> reportView(const DataFileSet& set, const std::string& screen) {
  std::vector<ScreenItem> items;
  for (const ScreenItem& item : set.items) {
    if (item.isCaption() || item.isHidden()) continue;
    // Works on a copy, so that the items of the data file's own screen keep their layout and
    // source.
    ScreenItem v = item;
    v.source = screen + ".SCR";
    items.push_back(std::move(v));
  }
  // The layout runs once over the finished list, after captions and hidden items have been left
  // out.
  layoutViewItems(items);
  return items;
}

// Entries of SCREEN.ADM named like one of ours, of any access name and kind.
std::vector<std::string> entriesInUse(const std::vector<AdminEntry>& all,
                                      const std::vector<AdminEntry>& ours) {
  // Compares by entry name alone, unlike adminBytes, which also compares the access name. An entry
  // under another access name therefore blocks an import without replace, yet stays untouched by
  // one with it.
  std::vector<std::string> used;
  for (const AdminEntry& o : ours)
    for (const AdminEntry& e : all)
      if (sameStoredName(e.entryName, o.entryName))
        used.push_back(fmt::format("{} is in SCREEN.ADM ({} {})",
                                   std::string(trimRight(o.entryName)),
                                   std::string(trimRight(e.accessName)), e.entryKind));
  return used;
}

// `ours` replace the entries of the same name and access name where they stand; the others are
// appended.  Entries of other access names are left as they are.
std::string adminBytes(std::vector<AdminEntry> all, const std::vector<AdminEntry>& ours) {
  for (const AdminEntry& o : ours) {
    // The access name is padded to the stored width before it is compared, otherwise a shorter
    // name would not equal the padded one read from the registry.
    const std::string access = padTo(o.accessName, kAdminAccessWidth);
    bool placed = false;
    for (auto it = all.begin(); it != all.end();) {
      if (sameStoredName(it->entryName, o.entryName) && it->accessName == access) {
        // The first match takes the new entry and later matches are dropped, so A, X, A becomes A,
        // X. erase already returns the next element, hence the continue that skips the increment.
        if (placed) {
          it = all.erase(it);
          continue;
        }
        *it = o;
        placed = true;
      }
      ++it;
    }
    if (!placed) all.push_back(o);
  }
  std::string bytes;
  for (const AdminEntry& e : all) bytes += serialiseAdminRecord(e);
  // back() needs a list that is not empty. The importer passes two entries of its own, so this
  // holds even when the registry did not exist before.
  return bytes + screenAdminTerminator(all.back());
}

}  // namespace

std::string reportViewName(const std::string& name) {
  // The result has at most eight characters: CUST gives CUSTV, CUSTOMER gives CUSTOMEV.
  return (name.size() < 8 ? name : name.substr(0, 7)) + "V";
}

std::vector<std::string> importCsvFile(std::string_view csvBytes, const ImportRequest& request,
                                       const ImportTarget& target) {
  LineErrors errors(request.errorLimit);
  CsvText csv = readCsv(csvBytes, request.read, errors);
  if (csv.rows.empty()) {
    errors.add("the file holds no caption row");
    throw ImportRefused(errors.messages());
  }
  CsvRow captions = csv.rows.front().values;
  const int captionLine = csv.rows.front().line;
  // The data rows are moved out of csv.rows, which must not be read for them again; csv.replaced
  // is still used for the summary.
  std::vector<CsvLine> rows(std::make_move_iterator(csv.rows.begin() + 1),
                            std::make_move_iterator(csv.rows.end()));

  // The shape of the table.
  for (const CsvLine& r : rows)
    if (r.values.size() != captions.size())
      errors.add(r.line, fmt::format("{} values, the caption row has {}", r.values.size(),
                                     captions.size()));
  // Reported only when nothing else was found, since an earlier problem such as an unclosed quote
  // can itself be the reason that no rows remain.
  if (rows.empty() && !errors.any())
    errors.add(captionLine, "no rows of data follow the caption row");
  if (rows.size() > static_cast<size_t>(kInt16Max))
    errors.add(fmt::format("{} rows: a data file holds at most {}", rows.size(), kInt16Max));
  checkCaptions(captions, captionLine, errors);
  if (errors.any()) throw ImportRefused(errors.messages());

  // The columns.
  std::vector<FieldSpec> fields;
  std::vector<Column> columns;
  std::string keyNote;
  // With a definition source the CSV columns are matched by position and only their number is
  // compared. The captions of the source take effect, and no row number column is added.
  if (request.fieldsSource) {
    fields = parseFieldSpecs(*request.fieldsSource);
    columns = columnsOfFields(fields, target.wholeFieldFormatChars);
    if (columns.size() != captions.size())
      errors.add(fmt::format("the field definitions have {} data fields, the file {} columns",
                             columns.size(), captions.size()));
  } else {
    if (!firstColumnIsKey(captions, rows)) {
      // The note has to be made before the row numbers go in, because captions[0] is "ROW NO"
      // afterwards.
      keyNote = fmt::format(" (the key, as {} is blank, repeated or too long a caption)",
                            std::string(trimBlanks(captions[0])));
      addRowNumbers(captions, rows);
    }
    columns = inferColumns(captions, rows);
    for (const Column& c : columns) fields.push_back(c.spec);
  }
  // A title takes up one item of the screen, so with a limit of 60 only 59 fields fit beside it.
  const int titleItems = request.title.empty() ? 0 : 1;
  if (static_cast<int>(fields.size()) + titleItems > target.maxFields)
    errors.add(fmt::format("{} fields: a screen holds at most {} items", fields.size(),
                           target.maxFields - titleItems));
  int recordLength = 0;
  for (const Column& c : columns) {
    // The lengths add up to the record: six fields of 254 make 1524 and fit, seven make 1778 and
    // are refused.
    recordLength += c.spec.length;
    if (c.spec.length > kMaxItemLength)
      errors.add(fmt::format("{} is {} long: a field holds at most {}", c.spec.caption,
                             c.spec.length, kMaxItemLength));
  }
  if (recordLength > kMaxRecordLength)
    errors.add(fmt::format("a record of {} characters: the programs read at most {}", recordLength,
                           kMaxRecordLength));
  if (errors.any()) throw ImportRefused(errors.messages());
  int cutCount = 0;
  const std::vector<CsvRow> values = storedValues(columns, rows, request.cut, cutCount, errors);
  if (errors.any()) throw ImportRefused(errors.messages());

  // Everything in memory.
  DataFileOptions options;
  options.title = request.title;
  options.secondaryKey = request.secondaryKey;
  options.wholeFieldFormatChars = target.wholeFieldFormatChars;
  options.blockEntries = target.blockEntries;
  const DataFileSet set = buildDataFileSet(fields, values, options);
  const std::string screen = storedName(target, request.name);
  const std::string view = storedName(target, request.viewName);
  const std::vector<ScreenItem> viewItems = reportView(set, screen);
  const std::string viewBytes = serialiseViewDefinition(viewItems);
  const std::string ctrBytes = relationIndexBytes(set, screen, target.blockEntries);
  // The key item is found by its caption; the length goes into the screen's registry entry and the
  // summary.
  int keyLength = 0;
  for (const ScreenItem& item : set.items)
    if (item.caption == set.keyCaption) keyLength = item.length();
  const std::string descriptor = request.title.empty() ? request.name : request.title;
  // The order matters: the screen comes first and the view second, and the summary reads the
  // view's descriptor from ours[1]. Captions and descriptors are cut to the widths of the
  // registry.
  const std::vector<AdminEntry> ours = {
      AdminEntry{screen, screen, request.access, request.right,
                 set.keyCaption.substr(0, kKeyCaptionWidth), keyLength,
                 (descriptor + " DATA FILE").substr(0, kAdminDescriptorWidth)},
      AdminEntry{screen, view, request.access, std::string(kKindView),
                 viewItems.front().caption.substr(0, kKeyCaptionWidth), viewItems.front().length(),
                 (descriptor + " REPORT").substr(0, kAdminDescriptorWidth)}};
  // The result is dropped on purpose: an entry that cannot be serialised throws here, before the
  // lock is taken or a file touched.
  for (const AdminEntry& e : ours) serialiseAdminRecord(e);

  // Nothing is replaced unless asked for.
  const std::filesystem::path adm =
      target.adminFile.empty() ? target.dataDir / "SCREEN.ADM" : target.adminFile;
  // The registry is read, checked and rewritten under its lock, so that another writer's
  // entry made meanwhile is neither lost nor duplicated.
  const FileLock held = lockAdminFile(adm);
  const std::vector<AdminEntry> all =
      fileExists(adm) ? parseAdminFile(readWholeFile(adm)) : std::vector<AdminEntry>{};
  const std::filesystem::path ctr = target.dataDir / (request.name + ".CTR");
  // Applies to replace only; without it, the mere existence of the index refuses the import below.
  if (request.replace && fileExists(ctr) && !onlySelfRelation(readWholeFile(ctr), screen))
    throw ImportRefused({request.name + ".CTR holds the relationships of views of several files; "
                                        "nothing was written (import under another name)"});
  if (!request.replace) {
    // Registry entries and files are gathered into one list, so the refusal names all the
    // collisions found rather than the first.
    std::vector<std::string> used = entriesInUse(all, ours);
    for (const std::string& file : {request.name + ".DAT", request.name + ".SCR",
                                    request.viewName + ".SCR", request.name + ".CTR"})
      if (fileExists(target.dataDir / file)) used.push_back(file + " exists");
    if (!used.empty()) {
      used.push_back("nothing was written; --replace replaces them");
      throw ImportRefused(used);
    }
  }

  // The files take their places only when all of them are written; the registry entries last.
  removeOrphanTemporaries(target.dataDir);
  {
    // An exception from one of these writes comes before moveInto, so the files in the data
    // directory are still the old ones. The block ends the staging folder's life before the
    // registry is written.
    StagingFolder staging(target.dataDir / request.name);
    writeDataFiles(staging.path(), request.name, set);
    writeFileAtomic(staging.path() / (request.viewName + ".SCR"), viewBytes);
    writeFileAtomic(staging.path() / (request.name + ".CTR"), ctrBytes);
    staging.moveInto(target.dataDir);
  }
  // Written after the move, so that the new entries do not name files that are not yet in place.
  // It builds on the entries read under the lock still held.
  writeFileAtomic(adm, adminBytes(all, ours));

  std::vector<std::string> summary;
  // The key note belongs to column 0, which is the added row number whenever the note is not
  // empty.
  for (size_t c = 0; c < columns.size(); ++c)
    summary.push_back("  " + describeColumn(columns[c]) + (c == 0 ? keyNote : ""));
  if (cutCount > 0)
    summary.push_back(fmt::format("{} values cut to their field's length", cutCount));
  if (csv.replaced > 0)
    summary.push_back(
        fmt::format("{} characters without a code page 437 glyph stored as ?", csv.replaced));
  summary.push_back(fmt::format("{}: {} records of {} bytes, key {} of {} bytes", screen,
                                set.records.size(), recordLengthOf(set.items), set.keyCaption,
                                keyLength));
  summary.push_back(
      fmt::format("{}: report view \"{}\" of {} fields, relation index {}.CTR "
                  "built with {} tuples",
                  view, std::string(trimRight(ours[1].descriptor)), viewItems.size(), request.name,
                  set.records.size()));
  return summary;
}

}  // namespace lister
