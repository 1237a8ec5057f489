/*
 * Converts a relation index between raw record bytes and integers. The header functions use fixed
 * offsets at the start of record 1, while the tuple functions treat a record as a run of 2-byte
 * numbers. For packing, tupleRecordNumbers checks the layout, appendTupleRecords relies on that
 * check to build one block, and packTupleRecords cuts the block into records.
 */
#include "formats/relation_index.h"

#include <fmt/format.h>

#include "formats/byte_codec.h"
#include "formats/format_error.h"

namespace lister {

bool RelationHeader::usableForReports(int blockEntries) const {
  if (fileCount <= 0 || tuplesPerGroup <= 0 || groupsPerRecord <= 0 || lastRecord <= 0 ||
      tupleCount <= 0)
    return false;
  // With 3 files, 4 tuples per group and 10 groups per record the product is 120, so blockEntries
  // of 128 passes and 100 fails.
  return static_cast<long>(fileCount) * tuplesPerGroup * groupsPerRecord <= blockEntries;
}

bool RelationHeader::isOutdated() const {
  // An empty string and ten blanks both count as no name, so a default header is not outdated.
  return updatedFileName.find_first_not_of(' ') != std::string::npos;
}

RelationHeader parseRelationHeader(std::string_view record) {
  const char* what = "relation index header";
  if (record.size() < kRelationHeaderBytes)
    throw FormatError(fmt::format("{}: record of {} bytes, the header needs {}", what,
                                  record.size(), kRelationHeaderBytes));
  RelationHeader h;
  h.fileCount = getInt16(record, 0, what);
  h.tuplesPerGroup = getInt16(record, 2, what);
  h.groupsPerRecord = getInt16(record, 4, what);
  h.lastRecord = getInt16(record, 6, what);
  h.tupleCount = getInt16(record, 8, what);
  h.relationCount = getInt16(record, 10, what);
  h.updatedFileName = record.substr(kUpdatedNameOffset, kUpdatedNameWidth);
  return h;
}

void writeRelationHeader(std::string& record, const RelationHeader& h) {
  if (record.size() < kRelationHeaderBytes)
    throw FormatError(
        fmt::format("relation index header: record of {} bytes, the header needs "
                    "{}",
                    record.size(), kRelationHeaderBytes));
  putInt16(record, 0, h.fileCount, "fileCount");
  putInt16(record, 2, h.tuplesPerGroup, "tuplesPerGroup");
  putInt16(record, 4, h.groupsPerRecord, "groupsPerRecord");
  putInt16(record, 6, h.lastRecord, "last record written");
  putInt16(record, 8, h.tupleCount, "tupleCount");
  putInt16(record, 10, h.relationCount, "relationCount");
  // The updatedFileName of h is not written, so a header that is parsed, written and parsed again
  // comes back as not outdated. Equal lengths on both sides keep the record size unchanged.
  record.replace(12, kRelationHeaderBytes - 12, kRelationHeaderBytes - 12, ' ');
}

static size_t tupleRecordBytes(int fileCount, int tuplesPerRecord) {
  if (fileCount < 1 || tuplesPerRecord < 1)
    throw FormatError(
        fmt::format("relation index: {} files and {} tuples per record cannot "
                    "form a tuple record",
                    fileCount, tuplesPerRecord));
  return static_cast<size_t>(2 * fileCount) * static_cast<size_t>(tuplesPerRecord);
}

size_t tupleRecordNumbers(size_t numbers, int fileCount, int tuplesPerRecord, size_t recordSize) {
  const size_t used = tupleRecordBytes(fileCount, tuplesPerRecord);
  if (used > recordSize)
    throw FormatError(
        fmt::format("relation index: {} tuples of {} files need {} bytes, a record "
                    "holds {}",
                    tuplesPerRecord, fileCount, used, recordSize));
  // fileCount is at least 1 here because tupleRecordBytes has already refused anything lower, so
  // the remainder is defined.
  if (numbers % static_cast<size_t>(fileCount) != 0)
    throw FormatError("relation index: record numbers do not form whole tuples");
  // Counts numbers, not bytes: 3 files and 40 tuples use 240 bytes, which is 120 numbers. The
  // result is at least 1, and appendTupleRecords divides by it.
  return used / 2;
}

std::vector<std::string> packTupleRecords(const std::vector<int>& recordNumbers, int fileCount,
                                          int tuplesPerRecord, size_t recordSize) {
  std::string file;
  appendTupleRecords(file, recordNumbers.size(), fileCount, tuplesPerRecord, recordSize,
                     [&](size_t k) { return recordNumbers[k]; });
  std::vector<std::string> records;
  // The block is a whole number of records long, so no piece comes out short, and empty input
  // gives no records. For example, 15 numbers at 6 per record make 3 records.
  for (size_t at = 0; at < file.size(); at += recordSize)
    records.push_back(file.substr(at, recordSize));
  return records;
}

std::vector<int> unpackTupleRecord(std::string_view record, int fileCount, int tuplesPerRecord) {
  const size_t used = tupleRecordBytes(fileCount, tuplesPerRecord);
  if (used > record.size())
    throw FormatError(
        fmt::format("relation index: a tuple record of {} bytes cannot hold {} "
                    "tuples of {} files",
                    record.size(), tuplesPerRecord, fileCount));
  // Padding is returned as well: two blanks read as 0x2020 = 8224, so the caller has to stop at
  // the header's tupleCount.
  std::vector<int> numbers(used / 2);
  for (size_t k = 0; k < numbers.size(); ++k)
    numbers[k] = getInt16(record, 2 * k, "tuple record number");
  return numbers;
}

}  // namespace lister
