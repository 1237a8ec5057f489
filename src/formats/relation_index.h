// The relation index NAME.CTR of a master screen: records of 2 x blockEntries bytes, numbered
// from 1.  Record 1 starts with the header; records 1 .. relationCount hold the relationship
// lines (relation_lines.h); the record tuples follow from record relationCount + 1.
//
// Header, record 1:
//   BYTES (1-based)  SIZE  DESCRIPTION
//    1 ..  2            2  fileCount: data files per tuple, 1..9
//    3 ..  4            2  tuplesPerGroup
//    5 ..  6            2  groupsPerRecord
//    7 ..  8            2  the last record written
//    9 .. 10            2  tupleCount
//   11 .. 12            2  relationCount: number of relationship lines
//   13 .. 40           28  blanks from the builder; bytes 21..30 may later hold the stored name
//                          of a data file updated since the build
// All integers are 16-bit little-endian two's complement.
//
// Tuple records: T = tuplesPerGroup x groupsPerRecord tuples per record, packed from the first
// byte, each fileCount record numbers (2 bytes each, 0 = no record of that file); only the first
// tupleCount tuples count.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/byte_codec.h"

namespace lister {

constexpr size_t kRelationHeaderBytes = 40;
constexpr size_t kUpdatedNameOffset = 20, kUpdatedNameWidth = 10;  // bytes 21..30
constexpr size_t kRelationHeaderIntegers = 6;
static_assert(kRelationHeaderIntegers * 2 + 28 == kRelationHeaderBytes);
static_assert(kUpdatedNameOffset + kUpdatedNameWidth <= kRelationHeaderBytes);

struct RelationHeader {
  int fileCount = 0;
  int tuplesPerGroup = 0;
  int groupsPerRecord = 0;
  int lastRecord = 0;
  int tupleCount = 0;
  int relationCount = 0;
  std::string updatedFileName;  // bytes 21..30 as stored (blanks: none)

  // Usable for reports: the first five values above 0 and the three tuple factors' product not
  // above blockEntries.
  bool usableForReports(int blockEntries) const;
  bool isOutdated() const;  // bytes 21..30 name an updated file
  bool operator==(const RelationHeader&) const = default;
};

// The header from record 1 (at least 40 bytes, else FormatError).
RelationHeader parseRelationHeader(std::string_view record);
// Replaces bytes 1..40 of record 1 by the six integers and 28 blanks (the updated-file name is
// cleared, the rest of the record, line 1 included, is kept).  Values outside the 16-bit range
// are FormatErrors.
void writeRelationHeader(std::string& record, const RelationHeader& header);

// The record holding the first tuple.
constexpr int firstTupleRecord(int relationCount) { return relationCount + 1; }

// How many record numbers a tuple record of recordSize bytes holds, T tuples of fileCount
// numbers each, for `numbers` record numbers.  FormatError when T tuples do not fit a record or
// the numbers do not form whole tuples.
size_t tupleRecordNumbers(size_t numbers, int fileCount, int tuplesPerRecord, size_t recordSize);

// The record numbers of tuples (fileCount each, numberAt(0) .. numberAt(numbers - 1) in reading
// order) packed into tuple records of recordSize bytes, T tuples each, appended to `file`; the
// partly filled last record is blank-padded.  FormatError as tupleRecordNumbers, or when a
// number is outside the 16-bit range.
template <typename NumberAt>
void appendTupleRecords(std::string& file, size_t numbers, int fileCount, int tuplesPerRecord,
                        size_t recordSize, const NumberAt& numberAt) {
  const size_t perRecord = tupleRecordNumbers(numbers, fileCount, tuplesPerRecord, recordSize);
  const size_t first = file.size();
  file.resize(first + (numbers + perRecord - 1) / perRecord * recordSize, ' ');
  for (size_t k = 0; k < numbers; ++k)
    putInt16(file, first + k / perRecord * recordSize + 2 * (k % perRecord), numberAt(k),
             "tuple record number");
}
// Record numbers held in order, packed as above into separate records.
std::vector<std::string> packTupleRecords(const std::vector<int>& recordNumbers, int fileCount,
                                          int tuplesPerRecord, size_t recordSize);
// The T x fileCount record numbers of one tuple record, in order.  FormatError when the record
// is too short for them.
std::vector<int> unpackTupleRecord(std::string_view record, int fileCount, int tuplesPerRecord);

}  // namespace lister
