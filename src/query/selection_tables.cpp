/*
 * Moves a whole report specification between the shared state and a table file, and keeps FORM.ADM
 * in step with those files. Loading parses the file, compares it with the current screen, restores
 * it into a copy of the state and swaps the copy in only when every check has passed. Saving and
 * deleting take the registry lock, look the name up again through checkRegistry, and change the
 * table file before the registry. The state's tables count from 1 and the parsed table's arrays
 * from 0, hence the index shifts in the copy loops.
 */
#include "query/selection_tables.h"

#include <algorithm>
#include <cstdlib>

#include "formats/byte_codec.h"
#include "formats/form_file.h"
#include "formats/format_error.h"
#include "formats/selection_table.h"
#include "foundation/table_slots.h"
#include "foundation/usage_codes.h"
#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "query/query_compiler.h"
#include "query/report_fields.h"
#include "query/sort_keys.h"

namespace lister {
namespace {

// An extension in the given name is dropped before ".SEL" is put on, so d:NAME and d:NAME.EXT lead
// to the same file.
std::filesystem::path tablePath(const SharedState& state, const DriveTable& drives,
                                const std::string& tableFileName) {
  return drives.resolveOrThrow(dataFileName(storedNameOf(tableFileName), ".SEL",
                                            state.handover.dataDirectory,
                                            state.handover.driveOverride));
}

// Trailing blanks do not count on either side: "AB  " and "AB" are the same access name.
bool sameAccess(const SharedState& state, const AdminEntry& e) {
  return trimRight(e.accessName) == trimRight(state.handover.currentAccess);
}

int itemLength(const SharedState& state, int item) {
  return state.fields.fieldAttr.at(item, attr::kLength);
}
// The range tests must stay in front: they keep an item number of 0 or above fieldCount, which a
// stored table may hold, from being used as a row of fieldAttr.
bool usableItem(const SharedState& state, int item) {
  return item >= 1 && item <= state.fields.fieldCount && itemLength(state, item) > 0;
}

// Start and length of a key or break on `item` brought within the item's current length.
void fitToItem(const SharedState& state, int item, std::int32_t& start, std::int32_t& length) {
  // Needs an item with a length above 0, which callers establish with usableItem. In an item of
  // length 10, start 4 with length 9 would end at 12, so the length becomes 10 - 4 + 1 = 7. A
  // start of 12 goes back to 1 first, and the length is then judged from there.
  const int len = itemLength(state, item);
  if (start < 1 || start > len) start = 1;
  if (length < 1 || start + length - 1 > len) length = len - start + 1;
}

// The report's own values and those of every item: selection, print length, usage code.
void restoreItems(SharedState& s, const SelectionTable& t) {
  auto& r = s.report;
  auto& f = s.fields;
  // The row after the last possible field holds the report's own values, such as its title and
  // style.
  const int report = s.capacity.maxFields + 1;
  r.fieldsSelected = t.fieldsSelected;
  r.breakCount = t.breakCount;
  setReportStyle(s, t.reportStyle);
  r.formFileName = t.formFileName;
  // The drive given for this run replaces the one stored with the form: "B:ORDERS" with override
  // "C" becomes "C:ORDERS". Writing to character 0 relies on loadTable having refused an empty
  // form name.
  if (s.handover.driveOverride != " " && !s.handover.driveOverride.empty())
    r.formFileName[0] = s.handover.driveOverride[0];
  s.query.queryLiterals = t.queryLiterals;
  s.query.queryText = t.queryText;
  f.fieldHeader.at(report) = t.title + "_";

  // The table may describe fewer items than the screen has; items past its count keep their
  // present selection and print length.
  for (int i = 1; i <= t.fieldCount; ++i) {
    const auto k = static_cast<size_t>(i - 1);
    r.fieldSelected.at(i) = t.fieldSelected[k] == 1 ? 1 : 0;
    r.printLength.at(i) = t.printLength[k];
    // A usage code is taken over only when both the present and the stored code are totalled ones,
    // so loading never turns an item into a totalled one or takes that away.
    if (usagecode::isTotalled(usageCodeOf(s, i)) && usagecode::isTotalled(t.usageCode[k]))
      setUsageCode(s, i, t.usageCode[k]);
  }
}

// The sort keys; false when a key names an item that cannot be used, or one twice.
bool restoreSortKeys(SharedState& s, const SelectionTable& t) {
  auto& r = s.report;
  // The last row of sortKeys is left out of the copy. The rows that are copied include those after
  // the first free one, although only the rows before it are checked below.
  const int rows = std::min(t.maxFields(), r.sortKeys.rows() - 1);
  for (int k = 1; k <= rows; ++k) {
    const auto x = static_cast<size_t>(k - 1);
    r.sortKeys.at(k, keyslot::kItem) = t.sortField[x];
    r.sortKeys.at(k, keyslot::kStart) = t.sortStart[x];
    r.sortKeys.at(k, keyslot::kLength) = t.sortLength[x];
  }
  // The keys proper: the rows before the first free one.  Each names a usable item, at most
  // once, and is fitted to the item's current length.
  for (int k = 1; k <= std::min(rows, s.fields.fieldCount) && r.sortKeys.at(k, keyslot::kItem) != 0;
       ++k) {
    const int item = std::abs(r.sortKeys.at(k, keyslot::kItem));
    // Only the rows above k are searched, since row k itself holds the item. The direction does
    // not matter: keys 3 and -3 name the same item, so the second one makes the table unusable.
    if (!usableItem(s, item) || sortKeyRowOf(s, item, k - 1) != 0) return false;
    // Start and length are passed by reference and corrected in place; the item's sign, and with
    // it the direction, stays as stored.
    fitToItem(s, item, r.sortKeys.at(k, keyslot::kStart), r.sortKeys.at(k, keyslot::kLength));
  }
  return true;
}

// The breaks; false when one names an item that cannot be used or has no known type.
bool restoreBreaks(SharedState& s, const SelectionTable& t) {
  auto& r = s.report;
  // The whole break table is overwritten, with zeros in the rows the file format has no place for,
  // so no break of the previous report remains.
  for (int b = 1; b <= r.breakFields.rows(); ++b)
    for (int v = 1; v <= SharedState::kBreakValues; ++v)
      r.breakFields.at(b, v) =
          b <= kSelectionBreaks
              ? t.breakFields[static_cast<size_t>((b - 1) * kSelectionBreakValues + v - 1)]
              : 0;
  // restore has already held breakCount to the size of the table, so each b is a real row. Rows
  // past the count are copied but not checked.
  for (int b = 1; b <= r.breakCount; ++b) {
    const int item = r.breakFields.at(b, keyslot::kItem);
    const int type = r.breakFields.at(b, keyslot::kBreakType);
    if (!usableItem(s, item) || type < keyslot::kSimpleBreak || type > keyslot::kPageBreak)
      return false;
    fitToItem(s, item, r.breakFields.at(b, keyslot::kStart), r.breakFields.at(b, keyslot::kLength));
  }
  return true;
}

// The compiled query, into the state's tables; a value beyond them makes the table unusable.
bool restoreCompiledQuery(SharedState& s, const SelectionTable& t) {
  auto& q = s.query;
  // The copy loops below skip zeros, so without this clearing the cells of the previous query
  // would show through wherever the stored one has a zero.
  q.setProgram.fill(0);
  q.setState.fill(0);
  q.queryCondition.fill(0);
  q.scanFlag.fill(0);
  for (int k = 1; k <= kSetPrograms; ++k)
    for (int set = 1; set <= kSetSteps; ++set) {
      const int v = t.setProgram[static_cast<size_t>((k - 1) * kSetSteps + set - 1)];
      // Zeros are passed over before the bounds are tested. A file laid out for more sets than
      // this state has is therefore still accepted while the surplus cells are empty; one value
      // other than zero out there refuses it.
      if (v == 0) continue;
      if (k > q.setProgram.rows() || set > q.setProgram.cols()) return false;
      q.setProgram.at(k, set) = v;
    }
  for (int k = 1; k <= kSetStates; ++k)
    for (int set = 1; set <= kSetSteps; ++set) {
      const int v = t.setState[static_cast<size_t>((k - 1) * kSetSteps + set - 1)];
      if (v == 0) continue;
      if (k > q.setState.rows() || set > q.setState.cols()) return false;
      q.setState.at(k, set) = v;
    }
  for (int c = 1; c <= kConditions; ++c) {
    for (int row = 1; row <= kConditionRows; ++row) {
      // The file keeps the rows of one condition together, while the state's table takes the row
      // first and the condition second.
      const int v = t.queryCondition[static_cast<size_t>((c - 1) * kConditionRows + row - 1)];
      if (v == 0) continue;
      if (c > q.queryCondition.cols()) return false;
      q.queryCondition.at(row, c) = v;
    }
    const int scan = t.scanFlag[static_cast<size_t>(c - 1)];
    if (scan == 0) continue;
    if (c > q.scanFlag.size()) return false;
    q.scanFlag.at(c) = scan;
  }
  // The evaluator's working cells start clear.
  for (int set = 1; set <= q.setState.cols(); ++set) {
    // saveTable writes setState as it stands, working cells included, so positions and results of
    // an earlier evaluation can come back with the file.
    q.setState.at(setslot::kPosition, set) = 0;
    if (q.setState.rows() >= setslot::kResult) q.setState.at(setslot::kResult, set) = 0;
  }
  // This check comes last because it judges the query in the state's tables, which have to be
  // filled by then.
  return compiledQueryIsSound(s);
}

// Copies the stored specification into `s`; false when a value does not fit the current
// field table or the state's tables.
bool restore(SharedState& s, const SelectionTable& t, const std::string& tableFileName) {
  auto& r = s.report;
  auto& f = s.fields;
  const int n = t.fieldCount;
  // These bounds are tested before anything is written, because restoreBreaks uses breakCount to
  // index both the stored and the current break rows.
  if (t.fieldsSelected < 0 || t.fieldsSelected > 1 || t.breakCount < 0 ||
      t.breakCount > std::min({s.capacity.maxBreakFields, kSelectionBreaks, r.breakFields.rows()}))
    return false;
  // From here on values go straight into `s`, and a later failure leaves it half restored. The
  // caller must therefore pass a copy that it can throw away.
  restoreItems(s, t);
  r.selectionCurrent = 0;
  if (!restoreSortKeys(s, t) || !restoreBreaks(s, t) || !restoreCompiledQuery(s, t)) return false;
  r.selectionFileName = tableFileName;
  for (int i = 1; i <= n; ++i) {
    const char byte = t.formatBytes[static_cast<size_t>(i - 1)];
    // Only the first character of the format is replaced, and only for an item that has decimals
    // now; other items keep their format whatever the file says.
    if (byte != kNoDecimals && hasDecimals(s, i)) f.fieldFormat.at(i)[0] = byte;
  }
  for (int i = 1; i <= std::min(n, kSelectionHeaders); ++i)
    r.columnHeader.at(i) = t.columnHeaders[static_cast<size_t>(i - 1)];
  // Runs after the keys are in place, since it adds up the items they name. The length stored in
  // the file is not used, because item lengths may differ now.
  r.sortKeyLength = builtSortKeyLength(s);
  return true;
}

// FORM.ADM's bytes; a missing file has none.  Anything else that cannot be read (a damaged
// disk, a directory in its place) is unreadable, and must then not be written over.
std::string readRegistryBytes(const std::filesystem::path& path, bool& unreadable) {
  unreadable = false;
  try {
    return readWholeFile(path);
  } catch (const FileError& e) {
    std::error_code ec;
    // "Not found" is believed only when nothing exists at the path. The overload with an error
    // code is used so that this test does not itself throw out of the handler.
    unreadable = e.kind() != FileError::Kind::NotFound || std::filesystem::exists(path, ec);
    return "";
  }
}

std::vector<AdminEntry> readRegistry(const SharedState& state, const std::filesystem::path& path,
                                     bool& unreadable) {
  // Missing and unreadable files both arrive here as empty text, so only the flag tells them
  // apart.
  std::vector<AdminEntry> entries = parseAdminFile(readRegistryBytes(path, unreadable));
  // The drive is changed in the parsed entries only. Code that writes FORM.ADM starts from the raw
  // bytes instead, so this substitution does not reach the disk.
  if (const char drive = state.dataDriveLetter())
    for (auto& e : entries) applyDataDrive(e, drive);
  return entries;
}

std::string screenStoredName(const SharedState& state) {
  return storedNameOf(state.fields.screenFileName);
}

void putRecord(std::string& bytes, int record, const std::string& data) {
  // Records count from 1, so record 3 starts at 2 * kAdminRecordSize. The text is lengthened first
  // when the record lies past its end. `data` must be exactly one record long, or every record
  // after it would shift.
  const size_t at = static_cast<size_t>(record - 1) * kAdminRecordSize;
  if (bytes.size() < at + kAdminRecordSize) bytes.resize(at + kAdminRecordSize, '\0');
  bytes.replace(at, kAdminRecordSize, data);
}

}  // namespace

std::string storedNameOf(const std::string& fileName) {
  // The search starts behind the drive prefix and stops at the first dot: in "B:ORDERS.SEL" it
  // finds position 8 and returns "B:ORDERS". A name without a dot is returned whole.
  const size_t dot = fileName.find('.', 2);
  return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

TableLoadResult loadTable(SharedState& state, const DriveTable& drives,
                          const std::string& tableFileName) {
  // The outcome starts as Invalid, so both handlers can return it unchanged.
  TableLoadResult result;
  SelectionTable table;
  try {
    const std::filesystem::path path = tablePath(state, drives, tableFileName);
    table = parseSelectionTable(readWholeFile(path), state.capacity.maxFields);
  } catch (const FileError&) {
    return result;
  } catch (const FormatError&) {
    return result;
  }
  result.outcome = TableLoad::Incompatible;
  // The field count is checked here because restoreItems uses it to index the state's rows. An
  // equal or smaller count than the screen's is accepted.
  if (table.fieldCount < 0 || table.fieldCount > state.fields.fieldCount ||
      !sameStoredName(table.screenFileName, state.fields.screenFileName) ||
      table.formFileName.empty())
    return result;
  // All restoring happens in this copy. A refusal at any step leaves the caller's state as it was,
  // and success replaces it in one move.
  SharedState scratch = state;
  if (!restore(scratch, table, tableFileName)) return result;
  state = std::move(scratch);
  result.outcome = TableLoad::Loaded;
  // A negative excess means that the key fits with room to spare, and is reported as 0.
  result.sortExcess = std::max(0, sortKeyExcess(state));
  return result;
}

RegistryCheck checkRegistry(const SharedState& state, const DriveTable& drives,
                            const std::string& formAdmName, const std::string& tableFileName) {
  RegistryCheck check;
  bool unreadable = false;
  check.entries = readRegistry(state, drives.resolveOrThrow(formAdmName), unreadable);
  if (unreadable) {
    check.state = RegistryState::Unreadable;
    return check;
  }
  const std::string table = storedNameOf(tableFileName);
  const std::string screen = screenStoredName(state);
  for (size_t i = 0; i < check.entries.size(); ++i) {
    const AdminEntry& e = check.entries[i];
    if (e.entryKind != kKindTable || !sameStoredName(e.entryName, table)) continue;
    // One entry of another screen settles the matter at once, even when an entry for this screen
    // was found before it.
    if (!sameStoredName(e.masterName, screen)) {
      check.state = RegistryState::InUse;
      check.record = static_cast<int>(i) + 1;
      return check;
    }
    // The first match gives the record number. The loop still goes on, because a later entry may
    // show the name in use by another screen.
    if (sameAccess(state, e) && check.state != RegistryState::ExistingEntry) {
      check.state = RegistryState::ExistingEntry;
      check.record = static_cast<int>(i) + 1;
    }
  }
  if (check.state != RegistryState::ExistingEntry) {
    check.state = RegistryState::NewEntry;
    // The new entry goes right behind the last one: with 5 entries it gets record 6, where
    // saveTable writes it.
    check.record = static_cast<int>(check.entries.size()) + 1;
  }
  return check;
}

void saveTable(const SharedState& state, const DriveTable& drives, const std::string& formAdmName,
               const std::string& tableFileName) {
  const auto& r = state.report;
  const auto& f = state.fields;
  const auto& q = state.query;
  const int maxFields = state.capacity.maxFields;
  SelectionTable t(maxFields);
  t.fieldsSelected = r.fieldsSelected;
  t.sortKeyLength = r.sortKeyLength;
  t.breakCount = r.breakCount;
  // The report style sits in the computed-flag column of the report's own row, the row after the
  // last field.
  t.reportStyle = f.fieldAttr.at(maxFields + 1, attr::kComputedFlag);
  t.fieldCount = f.fieldCount;
  t.queryLiterals = q.queryLiterals;
  t.queryText = q.queryText;
  t.screenFileName = f.screenFileName;
  t.formFileName = r.formFileName;
  t.title = f.fieldHeader.at(maxFields + 1);
  while (!t.title.empty() && t.title.back() == ' ') t.title.pop_back();
  // All rows up to the capacity are stored, not just those of the screen's items.
  for (int i = 1; i <= maxFields; ++i) {
    const auto k = static_cast<size_t>(i - 1);
    t.fieldSelected[k] = r.fieldSelected.at(i);
    t.printLength[k] = r.printLength.at(i);
    t.usageCode[k] = usageCodeOf(state, i);
    t.sortField[k] = r.sortKeys.at(i, keyslot::kItem);
    t.sortStart[k] = r.sortKeys.at(i, keyslot::kStart);
    t.sortLength[k] = r.sortKeys.at(i, keyslot::kLength);
    t.formatBytes[k] = selectionFormatByte(f.fieldFormat.at(i), state.screen.wholeFieldFormatChars);
  }
  // Each copy stops at the smaller of the file's and the state's dimensions, so neither side is
  // indexed past its end.
  for (int b = 1; b <= std::min(kSelectionBreaks, r.breakFields.rows()); ++b)
    for (int v = 1; v <= kSelectionBreakValues; ++v)
      t.breakFields[static_cast<size_t>((b - 1) * 4 + v - 1)] = r.breakFields.at(b, v);
  for (int k = 1; k <= std::min(kSetPrograms, q.setProgram.rows()); ++k)
    for (int s = 1; s <= std::min(kSetSteps, q.setProgram.cols()); ++s)
      t.setProgram[static_cast<size_t>((k - 1) * kSetSteps + s - 1)] = q.setProgram.at(k, s);
  for (int k = 1; k <= std::min(kSetStates, q.setState.rows()); ++k)
    for (int s = 1; s <= std::min(kSetSteps, q.setState.cols()); ++s)
      t.setState[static_cast<size_t>((k - 1) * kSetSteps + s - 1)] = q.setState.at(k, s);
  for (int c = 1; c <= std::min(kConditions, q.queryCondition.cols()); ++c) {
    for (int row = 1; row <= kConditionRows; ++row)
      t.queryCondition[static_cast<size_t>((c - 1) * kConditionRows + row - 1)] =
          q.queryCondition.at(row, c);
    t.scanFlag[static_cast<size_t>(c - 1)] = q.scanFlag.at(c);
  }
  for (int i = 1; i <= kSelectionHeaders; ++i)
    t.columnHeaders[static_cast<size_t>(i - 1)] = r.columnHeader.at(i);

  std::string bytes;
  try {
    // The bytes are built before the lock is taken and before any file is touched, so a
    // specification that does not fit the format fails with the disk unchanged. It is rethrown as
    // FileError, the error callers expect from a save.
    bytes = serialiseSelectionTable(t);
  } catch (const FormatError& e) {
    throw FileError(FileError::Kind::WriteError, tableFileName, e.what());
  }
  // The registry as it stands under its lock: another operator may have registered a table
  // since the dialogue looked.  The table file comes first and its entry last, so a save that
  // is cut off leaves a table that loads and is registered by the next save.
  const std::filesystem::path admPath = drives.resolveOrThrow(formAdmName);
  // The lock has to be a named object: it must live until the function returns, covering the
  // check, the table file and the registry write.
  const FileLock held = lockAdminFile(admPath);
  const RegistryCheck registry = checkRegistry(state, drives, formAdmName, tableFileName);
  if (registry.state == RegistryState::InUse)
    throw FileError(FileError::Kind::AccessDenied, admPath, "table name in use");
  writeFileAtomic(tablePath(state, drives, tableFileName), bytes);

  // An existing entry already names this table, screen and access name and needs no change. With
  // an unreadable registry, only the table file is written.
  if (registry.state != RegistryState::NewEntry) return;
  bool unreadable = false;
  // The raw bytes are read again because the checked entries carry the data drive. The records of
  // other tables and forms thus go back byte for byte.
  std::string adm = readRegistryBytes(admPath, unreadable);
  if (unreadable) throw FileError(FileError::Kind::ReadError, admPath, "FORM.ADM unreadable");
  const AdminEntry entry = tableAdminEntry(screenStoredName(state), storedNameOf(tableFileName),
                                           state.handover.currentAccess);
  // With 5 entries the new one takes record 6 and the end mark moves to record 7. Both changes are
  // made in memory and reach the disk in a single write.
  putRecord(adm, registry.record, serialiseAdminRecord(entry));
  putRecord(adm, registry.record + 1, formAdminTerminator(entry));
  writeFileAtomic(admPath, adm);
}

TableDeletion deleteTable(const SharedState& state, const DriveTable& drives,
                          const std::string& formAdmName, const std::string& tableFileName) {
  TableDeletion done;
  const std::filesystem::path admPath = drives.resolveOrThrow(formAdmName);
  const FileLock held = lockAdminFile(admPath);
  const RegistryCheck registry = checkRegistry(state, drives, formAdmName, tableFileName);
  // A new name, a name in use by another screen and an unreadable registry all end here with every
  // flag false.
  if (registry.state != RegistryState::ExistingEntry) return done;
  const std::string table = storedNameOf(tableFileName);
  bool named = false;
  // The same table can be registered under several access names that share one file. The entry
  // about to go is left out of the search; any other entry with the name keeps the file.
  for (size_t i = 0; i < registry.entries.size(); ++i)
    if (static_cast<int>(i) + 1 != registry.record && registry.entries[i].entryKind == kKindTable &&
        sameStoredName(registry.entries[i].entryName, table))
      named = true;
  if (!named) {
    try {
      removeFile(tablePath(state, drives, tableFileName));
      done.fileRemoved = true;
    } catch (const FileError&) {
      // The entry stays when the file could not be removed, so the table is still registered and
      // the deletion can be tried again.
      done.fileFailed = true;
      return done;
    }
  }
  bool unreadable = false;
  std::string adm = readRegistryBytes(admPath, unreadable);
  if (unreadable) throw FileError(FileError::Kind::ReadError, admPath, "FORM.ADM unreadable");
  // At least 1, because an existing entry was found above; the offset below cannot go negative.
  const int last = static_cast<int>(registry.entries.size());
  const size_t lastAt = static_cast<size_t>(last - 1) * kAdminRecordSize;
  const std::string lastRecord = adm.substr(lastAt, kAdminRecordSize);
  // The last record fills the gap, so the order of entries may change. With 5 entries and record 2
  // deleted, record 5 is copied to 2 and the end mark is written over record 5. When the last
  // entry itself is deleted, only the mark is written.
  if (registry.record != last) putRecord(adm, registry.record, lastRecord);
  putRecord(adm, last, formAdminTerminator(parseAdminRecord(lastRecord)));
  writeFileAtomic(admPath, adm);
  done.entryRemoved = true;
  return done;
}

std::vector<std::string> registeredNames(const SharedState& state, const DriveTable& drives,
                                         const std::string& formAdmName, std::string_view kind) {
  std::vector<std::string> names;
  // Unlike the other operations this one does not throw when the name cannot be resolved; the list
  // is simply empty.
  const auto path = drives.resolve(formAdmName);
  if (!path) return names;
  bool unreadable = false;
  const std::vector<AdminEntry> entries = readRegistry(state, *path, unreadable);
  const std::string screen = screenStoredName(state);
  for (const AdminEntry& e : entries) {
    if (e.entryKind != kind || !sameStoredName(e.masterName, screen) || !sameAccess(state, e))
      continue;
    // Drops the drive prefix and takes at most eight characters: "B:ORDERS  " gives "ORDERS". An
    // entry name of two characters or fewer still adds an empty string to the list.
    std::string name = e.entryName.size() > 2 ? e.entryName.substr(2, 8) : "";
    while (!name.empty() && name.back() == ' ') name.pop_back();
    names.push_back(name);
  }
  return names;
}

}  // namespace lister
