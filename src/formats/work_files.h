// The work files of a relationship build.
//
// RELATE.INR / RELATE.DBS: tuple lists as work records of recordSize (2 x blockEntries) bytes,
// record 1 first.  A work entry is, for each file of the view in file order, a 2-byte record
// number followed by that record's whole key; W = the sum of (2 + key length).  A record holds
// tuplesPerGroup = INT(recordSize / W) entries packed from its first byte, blank-padded after.
//
// RELATE.TMP: flags of the record numbers of a file that found a partner; records of 2000
// bytes, each 1000 2-byte flags (1 matched, 0 not): record number n is flag
// n - 1000 x (k - 1) of record k = INT((n - 1) / 1000) + 1.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lister {

constexpr int kFlagsPerRecord = 1000;
constexpr size_t kFlagRecordSize = 2000;
static_assert(kFlagRecordSize == 2 * kFlagsPerRecord);

// W for the files' key lengths.
int workEntrySize(const std::vector<int>& keyLengths);
// tuplesPerGroup; FormatError when not one entry fits a record.
int workEntriesPerRecord(int entrySize, int recordSize);

// Packed entries (a multiple of W bytes) as the work file's bytes, into `file` (its old content
// replaced, its buffer kept for the next list).
void packWorkFile(std::string_view entries, int entrySize, int recordSize, std::string& file);
// The first `count` entries of a work file's bytes, packed.  Missing bytes read as zero bytes.
std::string unpackWorkFile(std::string_view file, int entrySize, int recordSize, int count);

// RELATE.TMP: record (1-based) and byte offset inside it of record number n's flag.
struct FlagPlace {
  int record = 0;
  size_t offset = 0;
};
// FormatError for n below 1.
FlagPlace flagPlace(int recordNumber);
// Sets / reads a flag in the file image (grown with zero bytes as needed).
void setMatchedFlag(std::string& file, int recordNumber);
bool isMatchedFlag(std::string_view file, int recordNumber);

}  // namespace lister
