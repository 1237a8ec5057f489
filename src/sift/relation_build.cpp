/*
 * Carries the relationship lines held in the shared multi-file state through to a finished
 * relation index. Resolving the key fields comes first: it fills the key table in that state and
 * sets the file count and work layout that the index loads, joins and record arithmetic rely on.
 * The master's index then gives a tuple list, which passes from one relationship line to the next,
 * each join reading one list and filling another. Expected failures and operator stops travel back
 * as a BuildOutcome, and the relation index itself is written after the last join.
 */
#include "sift/relation_build.h"

#include <algorithm>

#include "evaluate/file_opening.h"
#include "formats/byte_codec.h"
#include "formats/relation_index.h"
#include "formats/work_files.h"
#include "foundation/messages.h"
#include "foundation/table_slots.h"
#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "platform/record_file.h"
#include "sift/stop_keys.h"

namespace lister {

namespace {

constexpr int kMasterSlot = 8;
constexpr int kAddedSlot = 9;

std::string trimmed(std::string_view text) { return std::string(trimRight(text)); }

BuildOutcome failed(std::string message) {
  return {BuildOutcome::Kind::Failed, 0, std::move(message)};
}

}  // namespace

// Offsets are 1-based. With key items of lengths 4, 6 and 3 and a name matching the second, the
// result is offset 5, length 6, key length 13. If captions repeat, the first match in item order
// wins.
std::optional<KeyField> findKeyField(const std::vector<KeyItem>& items, std::string_view name) {
  std::vector<const KeyItem*> keyItems;
  for (const KeyItem& item : items)
    if (item.keyPosition > 0) keyItems.push_back(&item);
  KeyField field;
  // Summed before the search, because the loop below returns at the match and the key length must
  // include the items after it.
  for (const KeyItem* item : keyItems) field.keyLength += item->length;
  int offset = 1;
  for (const KeyItem* item : keyItems) {
    // The name is cut or blank-padded to the caption's size, so "NO" matches a caption stored as
    // "NO   ", and a longer name matches when it begins with the whole caption.
    std::string padded(name.substr(0, std::min(name.size(), item->caption.size())));
    padded.resize(item->caption.size(), ' ');
    if (!item->caption.empty() && padded == item->caption) {
      field.offset = offset;
      field.length = item->length;
      return field;
    }
    offset += item->length;
  }
  return std::nullopt;
}

RelationBuild::RelationBuild(SharedState& state, Console& console, const Environment& env,
                             RelationSources sources, std::string workPrefix)
    : s_(state),
      console_(console),
      env_(env),
      sources_(std::move(sources)),
      workPrefix_(std::move(workPrefix)) {}

// The early returns of run, for a stop or a failure, can leave RELATE.INR on the drive; it is
// removed here. A FileError must not leave a destructor, since that would end the program.
RelationBuild::~RelationBuild() {
  try {
    removeWorkFiles();
  } catch (const FileError&) {
    // A work file that cannot be removed is left behind; the next build deletes it first.
  }
}

std::string RelationBuild::workPath(std::string_view name) const {
  return env_.drives.resolveOrThrow(workPrefix_ + std::string(name)).string();
}

void RelationBuild::removeWorkFiles() {
  removeFile(workPath("RELATE.INR"));
  removeFile(workPath("RELATE.DBS"));
}

// A blank slot between the first related slot and the new file relates nothing.
bool RelationBuild::slotUnused(int slot, int line) const {
  return trimmed(s_.multi.relationFileNames.at(relationnameslot::kMasterName, slot, line)).empty();
}

// The key field of every slot of every line, and the key length of every file.
BuildOutcome RelationBuild::resolveKeyFields() {
  auto& m = s_.multi;
  // Indexed by file number from 1, so element 0 stays unused. A number below the highest that no
  // slot names keeps length 0 and still takes its 2-byte record number in the work entry.
  std::vector<int> keyLength(SharedState::kMaxDataFiles + 1, 0);
  fileCount_ = 0;
  for (int r = 1; r <= m.relationCount; ++r) {
    for (int slot = m.relationFirstSlot.at(r); slot <= kAddedSlot; ++slot) {
      if (slotUnused(slot, r)) continue;
      std::string screen = trimmed(m.relationFileNames.at(relationnameslot::kEntryName, slot, r));
      std::string keyName = m.relationKeyNames.at(slot, r);
      auto items = sources_.keyItems(screen);
      if (!items) return failed("06-CANNOT READ " + screen + " FROM DRIVE " + screen.substr(0, 1));
      auto field = findKeyField(*items, keyName);
      if (!field) return failed("119-KEY FIELD " + trimmed(keyName) + " IS NOT FOUND IN " + screen);
      m.relationKeyTable.at(relationkeyslot::kOffset, slot, r) = field->offset;
      m.relationKeyTable.at(relationkeyslot::kLength, slot, r) = field->length;
      m.relationKeyTable.at(relationkeyslot::kKeyLength, slot, r) = field->keyLength;
      int file = m.relationFileNumber.at(slot, r);
      // The number comes from the stored relationship line and indexes keyLength just below, so it
      // is checked first.
      if (file < 1 || file > SharedState::kMaxDataFiles)
        return failed("119-KEY FIELD " + trimmed(keyName) + " IS NOT FOUND IN " + screen);
      keyLength[static_cast<size_t>(file)] = field->keyLength;
      fileCount_ = std::max(fileCount_, file);
    }
  }
  // The work entry must fit a work record.
  layout_ = WorkLayout::forKeyLengths(
      std::vector<int>(keyLength.begin() + 1, keyLength.begin() + 1 + fileCount_));
  // An entry longer than a record would make tuplesPerGroup 0, and the later division by the group
  // size would fail. Three files with 200-byte keys need 3 x 202 = 606 bytes, which exceeds a
  // 512-byte record by 94.
  const int recordBytes = 2 * s_.capacity.blockEntries;
  if (layout_.entrySize > recordBytes)
    return failed("113- MULTI_FILE INDEX EXCEEDS " + messageNumber(recordBytes) + " BY " +
                  messageNumber(layout_.entrySize - recordBytes));
  return {};
}

// The index of the file in `slot` of `line`; the primary index when its key field
// starts the record key, else the secondary index ordered by that field.
std::optional<BuildOutcome> RelationBuild::loadFor(int slot, int line, KeyedIndex& index) {
  // An empty optional means success. The caller's index is replaced in the Ok case alone, and an
  // empty index counts as Ok after the note.
  auto& m = s_.multi;
  std::string master = trimmed(m.relationFileNames.at(relationnameslot::kMasterName, slot, line));
  KeyField key{m.relationKeyTable.at(relationkeyslot::kOffset, slot, line),
               m.relationKeyTable.at(relationkeyslot::kLength, slot, line),
               m.relationKeyTable.at(relationkeyslot::kKeyLength, slot, line)};
  // A key field at offset 1 leads the record key, so the primary index is already in its order. A
  // field at offset 5, say, needs the secondary index, because the join's binary search relies on
  // entries ordered by the key field.
  IndexLoad load = sources_.loadIndex(master, key.offset != 1, key);
  switch (load.status) {
    case IndexLoad::Status::Ok:
      if (load.empty && sources_.note)
        sources_.note("04-NOTE: " + trimmed(load.controlName) + " IS EMPTY");
      index = std::move(load.index);
      return std::nullopt;
    case IndexLoad::Status::Stopped:
      return BuildOutcome{BuildOutcome::Kind::Stopped, load.stopKey, {}};
    case IndexLoad::Status::WrongKeyLength:
      return failed(trimmed(load.controlName) + " IS INCORRECT, PLEASE REBUILD " + master +
                    ".DAT (UTILITIES)");
    case IndexLoad::Status::BadEntry:
      return failed(badDataMessage(load.badPosition, load.badRecord, load.indexName));
    case IndexLoad::Status::Unreadable:
      break;
  }
  return failed("06-CANNOT READ " + trimmed(load.controlName) + " FROM DRIVE " +
                master.substr(0, 1));
}

JoinLine RelationBuild::lineSpec(int r) const {
  const auto& m = s_.multi;
  auto fileOf = [&](int slot) {
    // The key table counts offsets from 1, while the join adds this offset to a pointer and so
    // needs it from 0.
    return LineFile{m.relationFileNumber.at(slot, r),
                    m.relationKeyTable.at(relationkeyslot::kOffset, slot, r) - 1,
                    m.relationKeyTable.at(relationkeyslot::kLength, slot, r)};
  };
  JoinLine line;
  line.type = m.relationType.at(r);
  line.duplicates = m.relationDuplicates.at(r) == 1;
  line.added = fileOf(kAddedSlot);
  // Slot order matters: the search tries the related files in this order and stops at the first
  // whose key part is found in the new file.
  for (int slot = m.relationFirstSlot.at(r); slot < kAddedSlot; ++slot)
    if (!slotUnused(slot, r)) line.related.push_back(fileOf(slot));
  line.masterOnly = m.relationFirstSlot.at(r) == kMasterSlot &&
                    m.relationFileNumber.at(kMasterSlot, r) == 1 &&
                    m.relationKeyTable.at(relationkeyslot::kOffset, kMasterSlot, r) ==
                        m.relationKeyTable.at(relationkeyslot::kOffset, kMasterSlot, 1);
  return line;
}

// The tuple list as work records in RELATE.DBS, which then replaces RELATE.INR.
void RelationBuild::writeWorkList(const TupleList& list) {
  std::string dbs = workPath("RELATE.DBS");
  // The image is appended, so a leftover RELATE.DBS would otherwise put its old bytes in front of
  // the new list.
  removeFile(dbs);
  packWorkFile(list.bytes(), layout_.entrySize, 2 * s_.capacity.blockEntries, workImage_);
  appendToFile(dbs, workImage_);
  std::string inr = workPath("RELATE.INR");
  removeFile(inr);
  renameFile(dbs, inr);
}

// The relation index: the tuples from record relationCount + 1 on, then the header of record 1. The
// new index is made whole beside the old one and replaces it in one step, so a build that fails or
// is killed leaves the old index as it was.
void RelationBuild::writeRelationIndex(const TupleList& list) {
  auto& m = s_.multi;
  const int recordBytes = 2 * s_.capacity.blockEntries;
  const auto recordSize = static_cast<size_t>(recordBytes);
  // With 512-byte records and two files with keys of 6 and 10, an entry takes 20 bytes and a group
  // 25 tuples. In the index a tuple is just 2 bytes per file, so a group takes 100 bytes, 5 groups
  // fit, and a record holds 125 tuples.
  const int tuplesPerGroup = recordBytes / layout_.entrySize;
  const int groupsPerRecord = recordBytes / (2 * fileCount_ * tuplesPerGroup);
  const int perRecord = tuplesPerGroup * groupsPerRecord;
  const auto path = env_.drives.resolveOrThrow(relationIndexFileName(s_));

  // The relationship lines of records 1 .. relationCount are kept as they are (a missing
  // file has none: its records read as zero bytes).
  std::string image(recordSize * static_cast<size_t>(m.relationCount), '\0');
  if (fileExists(path)) {
    RecordFile old(path, recordBytes, RecordFile::Mode::ReadOnly);
    image.clear();
    for (int r = 1; r < firstTupleRecord(m.relationCount); ++r) image += old.get(r);
  }
  // Marks where the relationship records end, so the tuple records appended next can be counted
  // from the growth of the image.
  const size_t lineBytes = image.size();
  const auto files = static_cast<size_t>(fileCount_);
  appendTupleRecords(image, static_cast<size_t>(list.count()) * files, fileCount_, perRecord,
                     recordSize, [&](size_t k) {
                       // Record numbers are laid out tuple by tuple, file by file. With two files,
                       // k = 5 is tuple 2 (counted from 0) and file 2 (counted from 1).
                       return list.recordNumber(static_cast<int>(k / files),
                                                static_cast<int>(k % files) + 1);
                     });
  const int record = firstTupleRecord(m.relationCount) - 1 +
                     static_cast<int>((image.size() - lineBytes) / recordSize);

  RelationHeader built;
  built.fileCount = fileCount_;
  built.tuplesPerGroup = tuplesPerGroup;
  built.groupsPerRecord = groupsPerRecord;
  built.lastRecord = record;
  built.tupleCount = list.count();
  built.relationCount = m.relationCount;
  // Record 1 also belongs to the relationship lines, so the header is written into a copy of its
  // existing bytes, not into a blank record.
  std::string header = image.substr(0, recordSize);
  writeRelationHeader(header, built);
  image.replace(0, recordSize, header);
  writeFileAtomic(path, image);

  // Updated after the file is replaced: if writing throws, the shared state still describes the
  // old index.
  m.fileCount = fileCount_;
  m.tupleCount = list.count();
  m.tuplesPerGroup = tuplesPerGroup;
  m.groupsPerRecord = groupsPerRecord;
}

BuildOutcome RelationBuild::run() {
  auto& m = s_.multi;
  // Both checks come before any work, since the relation count and first slots bound the table
  // accesses of all later steps.
  if (m.relationCount < 1 || m.relationCount > m.relationFirstSlot.size())
    return failed("106- " + trimmed(m.relationIndexName.substr(0, m.relationIndexName.rfind('.'))) +
                  " IS INCORRECT, PLEASE DEFINE RELATIONSHIPS (DESIGN)");
  for (int r = 1; r <= m.relationCount; ++r)
    if (m.relationFirstSlot.at(r) < 1 || m.relationFirstSlot.at(r) > kMasterSlot)
      return failed("106- " +
                    trimmed(m.relationIndexName.substr(0, m.relationIndexName.rfind('.'))) +
                    " IS INCORRECT, PLEASE DEFINE RELATIONSHIPS (DESIGN)");
  // No work files of an earlier build.
  removeWorkFiles();
  // Key fields and capacity.
  if (BuildOutcome keys = resolveKeyFields(); keys.kind != BuildOutcome::Kind::Built) return keys;

  // The first tuple list: the master's index in key order.
  KeyedIndex index;
  if (auto bad = loadFor(kMasterSlot, 1, index)) return *bad;
  TupleList list(&layout_), next(&layout_);
  const std::string tooMany = "116- MULTI_FILE INDEX WOULD EXCEED 32767 RECORDS";
  // An empty master is let through, because a line of type 1, 5 or 7 can still append the new
  // file's records to an empty list.
  if (masterTuples(index, m.relationFileNumber.at(kMasterSlot, 1), list) ==
      JoinResult::TooManyTuples)
    return failed(tooMany);
  writeWorkList(list);

  // One relationship line at a time.
  for (int r = 1; r <= m.relationCount; ++r) {
    // Polled before each line's index is loaded; a stop here leaves the relation index untouched.
    if (int key = stopKeyCode(console_.pollKey())) return {BuildOutcome::Kind::Stopped, key, {}};
    if (auto bad = loadFor(kAddedSlot, r, index)) return *bad;
    switch (joinLine(list, index, lineSpec(r), next)) {
      case JoinResult::Ok:
        break;
      case JoinResult::TooManyTuples:
        return failed(tooMany);
      case JoinResult::NoQualifiedData:
        return failed(
            "114- RELATIONSHIP WITH  " +
            trimmed(m.relationFileNames.at(relationnameslot::kMasterName, kAddedSlot, r)) +
            " (LINE" + messageNumber(r) + ", DESIGN) RESULTED IN NO QUALIFIED DATA");
    }
    // The finished list becomes the next line's input. The old one needs no clearing, as the join
    // empties its output list before filling it.
    std::swap(list, next);
    writeWorkList(list);
  }

  // The last record number must stay within the 16-bit counts of the header.
  const int recordBytes = 2 * s_.capacity.blockEntries;
  // The same figures as in writeRelationIndex, and they must stay in step with it. With 125 tuples
  // per record, 300 tuples round up to 3 records, which after 2 relationship records makes 5 the
  // last record.
  const int tuplesPerGroup = recordBytes / layout_.entrySize;
  const int perRecord = tuplesPerGroup * (recordBytes / (2 * fileCount_ * tuplesPerGroup));
  if (m.relationCount + (list.count() + perRecord - 1) / perRecord > kMaxTuples)
    return failed(tooMany);

  writeRelationIndex(list);
  removeWorkFiles();
  return {};
}

}  // namespace lister
