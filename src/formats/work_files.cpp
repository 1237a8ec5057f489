/*
 * Lays out two kinds of work file in memory as byte strings: lists of fixed-size entries packed
 * into records, and a table of 2-byte flags indexed by record number. packWorkFile and
 * unpackWorkFile take their layout from workEntriesPerRecord, so both must be given the same entry
 * and record size. The flag functions find their place through flagPlace.
 */
#include "formats/work_files.h"

#include <fmt/format.h>

#include "formats/byte_codec.h"
#include "formats/format_error.h"

namespace lister {

int workEntrySize(const std::vector<int>& keyLengths) {
  int w = 0;
  // Key lengths 4 and 10 give (2 + 4) + (2 + 10) = 18.
  for (int k : keyLengths) w += 2 + k;
  return w;
}

int workEntriesPerRecord(int entrySize, int recordSize) {
  if (entrySize < 2 || entrySize > recordSize)
    throw FormatError(fmt::format("work file: entries of {} bytes do not fit records of {}",
                                  entrySize, recordSize));
  return recordSize / entrySize;
}

void packWorkFile(std::string_view entries, int entrySize, int recordSize, std::string& file) {
  const size_t per = static_cast<size_t>(workEntriesPerRecord(entrySize, recordSize));
  const size_t w = static_cast<size_t>(entrySize);
  if (entries.size() % w != 0)
    throw FormatError("work file: the entries do not form whole work entries");
  const size_t count = entries.size() / w;
  const size_t recordBytes = static_cast<size_t>(recordSize);
  // Rounds up so that a partly filled record counts: 7 entries at 3 per record need (7 + 2) / 3 =
  // 3 records, the last holding one entry. No entries give an empty file.
  const size_t records = (count + per - 1) / per;
  file.assign(records * recordBytes, ' ');
  for (size_t r = 0; r < records; ++r) {
    const size_t first = r * per;
    const size_t take = std::min(per, count - first);
    entries.substr(first * w, take * w).copy(file.data() + r * recordBytes, take * w);
  }
}

std::string unpackWorkFile(std::string_view file, int entrySize, int recordSize, int count) {
  const size_t per = static_cast<size_t>(workEntriesPerRecord(entrySize, recordSize));
  const size_t w = static_cast<size_t>(entrySize);
  std::string entries;
  for (size_t t = 0; t < static_cast<size_t>(std::max(count, 0)); ++t) {
    // An entry never crosses a record end. With records of 100 bytes and entries of 30, entry t =
    // 4 is the second of the second record, at 100 + 30 = 130.
    const size_t offset = (t / per) * static_cast<size_t>(recordSize) + (t % per) * w;
    std::string entry(w, '\0');
    // substr throws for an offset past the end, hence the test; an entry cut short keeps its zero
    // bytes at the end.
    if (offset < file.size()) {
      const std::string_view present = file.substr(offset, w);
      entry.replace(0, present.size(), present);
    }
    entries += entry;
  }
  return entries;
}

FlagPlace flagPlace(int recordNumber) {
  if (recordNumber < 1)
    throw FormatError(fmt::format("RELATE.TMP: record number {} has no flag", recordNumber));
  // Record number 1000 is still in record 1, at offset 1998; 1001 starts record 2 at offset 0.
  const int k = (recordNumber - 1) / kFlagsPerRecord + 1;
  const int flag = recordNumber - kFlagsPerRecord * (k - 1);
  return FlagPlace{k, static_cast<size_t>(flag - 1) * 2};
}

static size_t flagOffset(int recordNumber) {
  const FlagPlace p = flagPlace(recordNumber);
  return static_cast<size_t>(p.record - 1) * kFlagRecordSize + p.offset;
}

void setMatchedFlag(std::string& file, int recordNumber) {
  const size_t at = flagOffset(recordNumber);
  if (file.size() < at + 2) file.resize(at + 2, '\0');
  putInt16(file, at, 1, "RELATE.TMP flag");
}

bool isMatchedFlag(std::string_view file, int recordNumber) {
  const size_t at = flagOffset(recordNumber);
  // The image grows only as far as the highest flag set, so a flag beyond its end was not set.
  if (file.size() < at + 2) return false;
  return getInt16(file, at, "RELATE.TMP flag") == 1;
}

}  // namespace lister
