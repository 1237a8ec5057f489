/*
 * Connects the table in SCREEN.ADM, the screen definition files and the field table in the shared
 * state. A caller opens the table, counts its entries, hands that count to writeEntry and closes
 * the file to give up the lock. Screen definitions are cut into two-line groups and parsed group
 * by group, into a returned list or into the field table, where loadScreen counts first and loads
 * second. writeScreen goes the opposite way, from the field table to a file.
 */
#include "menu/data_dictionary.h"

#include <algorithm>

#include "formats/byte_codec.h"
#include "formats/format_error.h"
#include "formats/value_line.h"
#include "foundation/messages.h"
#include "foundation/status_codes.h"
#include "platform/dos_path.h"
#include "platform/environment.h"
#include "platform/file_error.h"
#include "platform/file_ops.h"

namespace lister {

namespace {

std::filesystem::path administrationPath(ProgramContext& ctx) {
  return ctx.env.drives.resolveOrThrow(ctx.state.handover.dataPrefix + "SCREEN.ADM");
}

// The two-line groups of a screen definition, each parsed on its own, so that a damaged item
// ends the items without losing the ones before it.
struct ItemLines {
  // The views point into the text that was split, so that string must outlive this object.
  std::vector<std::string_view> lines;
  // An unpaired last line is dropped: 7 lines give 3 groups.
  size_t groups() const { return lines.size() / 2; }
  std::optional<ScreenItem> item(size_t k) const {
    std::string pair = std::string(lines[2 * k]) + "\r\n" + std::string(lines[2 * k + 1]) + "\r\n";
    // A pair that throws, or parses to anything but one item, gives nullopt; readScreenItems stops
    // there, while countScreen passes over it.
    try {
      auto items = parseScreenDefinition(pair);
      if (items.size() == 1) return items.front();
    } catch (const FormatError&) {
    }
    return std::nullopt;
  }
};

std::optional<std::string> readScreenBytes(ProgramContext& ctx, const std::string& name) {
  try {
    return readWholeFile(dictionaryPath(ctx, name));
  } catch (const FileError& e) {
    // A missing file is an answer the callers tell from an empty one; other failures go on as
    // exceptions.
    if (e.kind() == FileError::Kind::NotFound) return std::nullopt;
    throw;
  }
}

}  // namespace

std::filesystem::path dictionaryPath(ProgramContext& ctx, const std::string& fileName) {
  std::string dos = dataFileName(withoutExtension(fileName), extensionOf(fileName),
                                 ctx.state.handover.dataDirectory, " ");
  return ctx.env.drives.resolveOrThrow(dos);
}

AdministrationFile::AdministrationFile(ProgramContext& ctx, bool forWriting) : ctx_(ctx) {
  auto path = administrationPath(ctx);
  if (forWriting) {
    // The lock comes before the open, so that the count and the writes that rely on it happen
    // under the same lock.
    lock_ = lockAdminFile(path);
    file_.emplace(path, static_cast<int>(kAdminRecordSize), RecordFile::Mode::ReadWrite);
  } else if (fileExists(path)) {
    file_.emplace(path, static_cast<int>(kAdminRecordSize), RecordFile::Mode::ReadOnly);
  }
}

int AdministrationFile::count() {
  if (!file_) return 0;
  // Asks for record n + 1 each time, so the end mark is read but not counted: a mark in record 4
  // gives 3.
  int n = 0;
  while (!isEndOfTable(file_->get(n + 1))) ++n;
  return n;
}

AdminEntry AdministrationFile::readStored(int n) {
  if (!file_) return {};
  return parseAdminRecord(file_->get(n));
}

// Entries to be written back come from readStored instead, since the changed drive would otherwise
// end up in the table.
AdminEntry AdministrationFile::read(int n) {
  AdminEntry e = readStored(n);
  char drive = ctx_.state.dataDriveLetter();
  if (drive != '\0') applyDataDrive(e, drive);
  return e;
}

void AdministrationFile::write(int n, const AdminEntry& entry) {
  file_->put(n, serialiseAdminRecord(entry));
}

void AdministrationFile::writeTerminator(int n, const AdminEntry& entry) {
  file_->put(n, screenAdminTerminator(entry));
}

void AdministrationFile::close() {
  // The file is closed before the lock goes, so the next holder finds the table finished.
  // Afterwards count gives 0.
  if (file_) file_->close();
  file_.reset();
  lock_.release();
}

std::vector<AdminEntry> readAdministrationEntries(ProgramContext& ctx) {
  AdministrationFile adm(ctx, false);
  std::vector<AdminEntry> entries;
  int count = adm.count();
  for (int n = 1; n <= count; ++n) entries.push_back(adm.readStored(n));
  adm.close();
  return entries;
}

void writeEntry(ProgramContext& ctx, AdministrationFile& adm, int count, const AdminEntry& entry,
                bool isNew) {
  if (isNew) {
    // The new entry takes the place of the old end mark: with count 5 it goes to record 6 and the
    // new mark to record 7.
    adm.write(count + 1, entry);
    ctx.state.lists.chosenRecord = count + 1;
    adm.writeTerminator(count + 2, entry);
  } else {
    adm.write(ctx.state.lists.chosenRecord, entry);
    for (int n = 1; n <= count; ++n) {
      AdminEntry copy = adm.readStored(n);
      // The chosen record is already written. Another record is a copy when it is a view with the
      // same stored master and entry names; apart from the three fields below it stays as it was.
      if (n == ctx.state.lists.chosenRecord || copy.entryKind != kKindView ||
          !sameStoredName(copy.masterName, entry.masterName) ||
          !sameStoredName(copy.entryName, entry.entryName))
        continue;
      copy.sequenceField = entry.sequenceField;
      copy.sequenceLength = entry.sequenceLength;
      copy.descriptor = entry.descriptor;
      adm.write(n, copy);
    }
  }
}

bool nameInUse(ProgramContext& ctx, const std::string& storedName) {
  for (const AdminEntry& e : readAdministrationEntries(ctx))
    if (sameStoredName(e.entryName, storedName)) return true;
  return false;
}

ScreenCount countScreen(ProgramContext& ctx, const std::string& screenFileName) {
  ScreenCount out;
  auto bytes = readScreenBytes(ctx, screenFileName);
  if (!bytes) return out;
  ItemLines lines{splitTextLines(*bytes)};
  // Damaged groups count as well; loadScreenItems later lowers the number to the items it could
  // read.
  out.count = static_cast<int>(lines.groups());
  for (size_t k = 0; k < lines.groups(); ++k)
    if (auto item = lines.item(k))
      out.widestItem =
          std::max(out.widestItem, item->length() + static_cast<int>(item->caption.size()));
  if (out.count > ctx.state.capacity.maxFields) out.count = 0;
  return out;
}

std::optional<std::vector<ScreenItem>> readScreenItems(ProgramContext& ctx,
                                                       const std::string& screenFileName) {
  auto bytes = readScreenBytes(ctx, screenFileName);
  if (!bytes) return std::nullopt;
  ItemLines lines{splitTextLines(*bytes)};
  std::vector<ScreenItem> items;
  for (size_t k = 0; k < lines.groups(); ++k) {
    auto item = lines.item(k);
    // Stopping instead of skipping keeps position and item number in step: index 4 is always item
    // 5.
    if (!item) break;
    items.push_back(*item);
  }
  return items;
}

KeptItems loadScreenInto(ProgramContext& ctx, const std::string& screenFileName) {
  KeptItems kept;
  std::vector<ScreenItem> items;
  try {
    items = readScreenItems(ctx, screenFileName).value_or(std::vector<ScreenItem>{});
  } catch (const FileError&) {
    return kept;
  }
  for (const ScreenItem& item : items) {
    ++kept.itemCount;
    kept.recordLength += item.length();
    // Number and length are taken before the choice: lengths 0, 8 and a hidden 5 keep item 2
    // alone, with itemCount 3 and recordLength 13.
    if (item.length() > 0 && !item.isHidden()) kept.items.push_back({kept.itemCount, item});
  }
  return kept;
}

void loadScreenItems(ProgramContext& ctx, const std::string& screenFileName, int count) {
  SharedState& st = ctx.state;
  std::vector<ScreenItem> items;
  try {
    items = readScreenItems(ctx, screenFileName).value_or(std::vector<ScreenItem>{});
  } catch (const FileError&) {
    items.clear();
  }
  // The smallest bound wins: count 12, 9 readable items and room for 50 load 9.
  const int limit = std::min({count, static_cast<int>(items.size()), st.capacity.maxFields});
  for (int i = 1; i <= limit; ++i) {
    const ScreenItem& item = items[static_cast<size_t>(i - 1)];
    for (int a = 1; a <= attr::kCount; ++a)
      if (a != attr::kCaptionLength) st.fields.fieldAttr.at(i, a) = item.attribute(a);
    st.fields.fieldCaption.at(i) = item.caption;
    // Taken from the caption itself, so that the length in the field table agrees with the text.
    st.fields.fieldAttr.at(i, attr::kCaptionLength) = static_cast<int>(item.caption.size());
    // From kFormatLinesSkipped upward, this step leaves the format, header and source already in
    // the field table.
    if (st.handover.statusCode < statuscode::kFormatLinesSkipped) {
      st.fields.fieldFormat.at(i) = item.format;
      st.fields.fieldHeader.at(i) = item.header;
      st.fields.fieldSource.at(i) = item.source;
    }
    if (st.handover.statusCode == statuscode::kPlainMode && item.length() > 0 &&
        !item.header.empty())
      st.fields.fieldHeader.at(i) =
          prepareValueSpecification(item.header, item.length(), st.screen.maxCharCode);
  }
  st.fields.fieldCount = std::max(limit, 0);
}

void reportNewName(ProgramContext& ctx, const std::string& screenFileName) {
  showMessage(
      ctx, "01-" + screenFileName + " IS A NEW NAME IN THE SPECIFIED DRIVE" + std::string(10, ' '));
}

ScreenCount countChosenScreen(ProgramContext& ctx, const std::string& screenFileName) {
  ScreenCount c;
  try {
    c = countScreen(ctx, screenFileName);
  } catch (const FileError&) {
    // Count 0 instead of -1 keeps message 01 for a file that is really missing.
    c = {0, 0};
  }
  if (c.count < 0) reportNewName(ctx, screenFileName);
  return c;
}

int loadScreen(ProgramContext& ctx, const std::string& screenFileName) {
  SharedState& st = ctx.state;
  const ScreenCount first = countChosenScreen(ctx, screenFileName);
  st.fields.widestItem = first.widestItem;
  if (first.count < 0) {
    st.fields.fieldCount = -1;
    return -1;
  }
  loadScreenItems(ctx, screenFileName, first.count);
  return st.fields.fieldCount;
}

void writeScreen(ProgramContext& ctx) {
  SharedState& st = ctx.state;
  std::vector<ScreenItem> items;
  for (int i = 1; i <= st.fields.fieldCount; ++i) {
    ScreenItem item;
    for (int a = 1; a <= attr::kCount; ++a)
      if (a != attr::kCaptionLength) item.setAttribute(a, st.fields.fieldAttr.at(i, a));
    item.caption = st.fields.fieldCaption.at(i);
    item.format = st.fields.fieldFormat.at(i);
    item.header = st.fields.fieldHeader.at(i);
    item.source = st.fields.fieldSource.at(i);
    items.push_back(std::move(item));
  }
  writeFileAtomic(dictionaryPath(ctx, st.fields.screenFileName), serialiseViewDefinition(items));
}

void deriveFileNames(SharedState& st, const std::string& masterName, const std::string& entryName) {
  // Cuts at the first blank: "CUSTOMER  " gives CUSTOMER.DAT, CUSTOMER.IND and CUSTOMER.CTL.
  std::string master(upToBlank(masterName));
  st.fields.dataFileName = master + ".DAT";
  st.fields.indexFileName = master + ".IND";
  st.fields.controlFileName = master + ".CTL";
  st.fields.screenFileName = std::string(upToBlank(entryName)) + ".SCR";
}

}  // namespace lister
