#include "sift/index_loading.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "formats/byte_codec.h"
#include "formats/control_file.h"
#include "formats/format_error.h"
#include "formats/paged_index.h"
#include "platform/dos_path.h"
#include "platform/file_error.h"

namespace lister {

namespace {

ControlFile readControl(const IndexSource& source) {
  const std::optional<std::string> bytes = source.control();
  return bytes ? parseControlFile(*bytes) : ControlFile{};
}

// The entries of one index to `add` (key, record number) in key order, straight from the index
// file's bytes, every record number checked against the data file's record count; false (with
// `load` telling the bad entry or the stop key) when the loading cannot go on.  `reserve` is
// given first the number of entries the control file names, as far as the index file can
// hold them.
template <typename Reserve, typename Add>
bool readEntries(const ControlFile& control, const IndexSource& source, int keyLength,
                 int recordBytes, const std::function<int()>& stopKey, IndexLoad& load,
                 const Reserve& reserve, const Add& add) {
  const IndexRecords records = source.index(recordBytes);
  const int entrySize = 2 + keyLength;
  reserve(static_cast<int>(
      std::min<size_t>(static_cast<size_t>(std::max(records.count, 0)) *
                           static_cast<size_t>(recordBytes / entrySize),
                       static_cast<size_t>(std::max(0, control.values.ctlNextEntry - 1)))));
  auto afterPage = [&] {
    load.stopKey = stopKey ? stopKey() : 0;
    return load.stopKey == 0;
  };
  int position = 0;
  bool bad = false;
  const auto s = static_cast<size_t>(entrySize);
  walkIndexEntries(
      control, records, entrySize, recordBytes,
      [&](std::string_view run) {
        for (size_t at = 0; at < run.size() && !bad; at += s) {
          // After a bad entry the walk goes on for the keyboard only: a stop key wins.
          ++position;
          const int record = getInt16(run, at, "index entry");
          if (record < 1 || record > control.values.ctlValue2) {
            load.badPosition = position;
            load.badRecord = record;
            bad = true;
            return;
          }
          add(run.substr(at + 2, s - 2), record);
        }
      },
      afterPage);
  if (load.stopKey != 0) {
    load.status = IndexLoad::Status::Stopped;
    return false;
  }
  if (bad) {
    load.status = IndexLoad::Status::BadEntry;
    load.indexName = source.indexName;
    return false;
  }
  return true;
}

// A secondary index of the key field alone gives the order; each record's whole key comes
// from the primary index.
void loadByKeyField(const ControlFile& control, const IndexSource& own, const IndexSource& primary,
                    const KeyField& key, int recordBytes, const std::function<int()>& stopKey,
                    IndexLoad& load) {
  std::vector<int> order;
  if (!readEntries(
          control, own, key.length, recordBytes, stopKey, load,
          [&](int n) { order.reserve(static_cast<size_t>(n)); },
          [&](std::string_view, int record) { order.push_back(record); }))
    return;
  const ControlFile whole = readControl(primary);
  if (whole.empty || whole.values.ctlKeyLength != key.keyLength) {
    load.status = IndexLoad::Status::WrongKeyLength;
    load.controlName = withoutExtension(primary.controlName);
    return;
  }
  // Record numbers are 16-bit and were checked against the record count: the table is as
  // long as the smaller of the two, whatever the control file claims.  Record number -> its
  // whole key, packed; an empty slot has no key.
  const int highest = std::min(whole.values.ctlValue2, kInt16Max);
  const auto keyLength = static_cast<size_t>(key.keyLength);
  const auto slots = static_cast<size_t>(std::max(0, highest)) + 1;
  std::string keyOf(slots * keyLength, ' ');
  std::vector<char> hasKey(slots, 0);
  if (!readEntries(
          whole, primary, key.keyLength, recordBytes, stopKey, load, [](int) {},
          [&](std::string_view k, int record) {
            const auto r = static_cast<size_t>(record);
            if (r >= slots) return;
            keyOf.replace(r * keyLength, keyLength, k);
            hasKey[r] = 1;
          }))
    return;
  load.index.reserve(static_cast<int>(order.size()));
  for (size_t i = 0; i < order.size(); ++i) {
    const auto r = static_cast<size_t>(order[i]);
    if (r >= slots || !hasKey[r]) {
      load.status = IndexLoad::Status::BadEntry;
      load.badPosition = static_cast<int>(i) + 1;
      load.badRecord = order[i];
      return;
    }
    load.index.add(std::string_view(keyOf).substr(r * keyLength, keyLength), order[i]);
  }
}

}  // namespace

IndexLoad loadKeyedIndex(const IndexSource& own, const IndexSource& primary, bool secondary,
                         const KeyField& key, int recordBytes,
                         const std::function<int()>& stopKey) {
  IndexLoad load;
  load.indexName = own.indexName;
  load.controlName = withoutExtension(own.controlName);
  load.index.keyLength = key.keyLength;
  try {
    const ControlFile control = readControl(own);
    if (control.empty) {
      load.empty = true;
      return load;
    }
    if (control.values.ctlKeyLength == key.keyLength) {
      if (!readEntries(
              control, own, key.keyLength, recordBytes, stopKey, load,
              [&](int n) { load.index.reserve(n); },
              [&](std::string_view k, int record) { load.index.add(k, record); }))
        return load;
    } else if (secondary && control.values.ctlKeyLength == key.length) {
      loadByKeyField(control, own, primary, key, recordBytes, stopKey, load);
    } else {
      load.status = IndexLoad::Status::WrongKeyLength;
    }
  } catch (const FileError&) {
    load.status = IndexLoad::Status::Unreadable;
  } catch (const FormatError&) {
    load.status = IndexLoad::Status::Unreadable;
  }
  if (load.status != IndexLoad::Status::Ok) load.index = KeyedIndex{key.keyLength, {}, {}};
  return load;
}

}  // namespace lister
