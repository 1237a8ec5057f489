// The benchmark database: CUSTOMER (120-byte records), ORDERS (31 bytes) and NOTES (40 bytes),
// generated deterministically or taken from existing CUSTOMER.DAT / ORDERS.DAT files of the
// same layout, with the screens, paged indexes and control files the host keeps for them and
// the relation index CUSTOMER.CTR of a single-screen report.
//
//   CUSTOMER  1-6 CUSTNO (key)  7-31 NAME  32-46 CITY  47-48 REGION  49-58 BALANCE (%10.2f)
//             59-68 DATE  69-120 FILLER
//   ORDERS    1-6 ORDERNO  7-12 CUSTNO  13-21 AMOUNT (%9.2f)  22-31 DATE; record key CUSTNO +
//             ORDERNO (the CUSTNO item comes first in the screen)
//   NOTES     1-6 CUSTNO (key)  7-40 TEXT; one note for every third customer
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/byte_codec.h"
#include "formats/control_file.h"
#include "formats/data_record.h"
#include "formats/paged_index.h"
#include "formats/relation_index.h"
#include "formats/screen_definition.h"
#include "foundation/shared_state.h"
#include "platform/file_ops.h"
#include "platform/record_file.h"

namespace lister::bench {

namespace fs = std::filesystem;

constexpr int kBlockEntries = 128;
constexpr int kRecordBytes = 2 * kBlockEntries;
constexpr int kCustomerLength = 120, kOrderLength = 31, kNoteLength = 40;

class Lcg {
 public:
  explicit Lcg(std::uint64_t seed) : x_(seed) {}
  std::uint32_t next() {
    x_ = x_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(x_ >> 33);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

 private:
  std::uint64_t x_;
};

inline std::string money(long cents, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*.2f", width, static_cast<double>(cents) / 100.0);
  return buf;
}

inline std::string date(Lcg& rng) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", 1 + rng.below(12), 1 + rng.below(28),
                2015 + rng.below(10));
  return buf;
}

inline std::string padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

inline void writeFile(const fs::path& path, const std::string& bytes) {
  writeFileAtomic(path, bytes);
}

// CUSTOMER.DAT and ORDERS.DAT of n records each, unless they exist; NOTES.DAT always.
inline int generateData(const fs::path& dir, int n) {
  fs::create_directories(dir);
  const char* regions[] = {"NE", "NW", "SE", "SW", "MW", "SC", "NC", "WC", "EC", "MT"};
  const char* syllables[] = {"AND", "BER", "CAR", "DEL", "ER", "FOR", "GAR", "HAM", "IN", "KEL"};
  Lcg rng(12345);
  if (!fileExists(dir / "CUSTOMER.DAT") || !fileExists(dir / "ORDERS.DAT")) {
    std::string customers, orders;
    for (int i = 0; i < n; ++i) {
      long custno = 100000 + (static_cast<long>(i) * 27449) % 900000;
      std::string name = std::string(syllables[rng.below(10)]) + syllables[rng.below(10)] + ", " +
                         syllables[rng.below(10)] + " " + static_cast<char>('A' + rng.below(26)) +
                         ".";
      std::string city = std::string(syllables[rng.below(10)]) + "VILLE";
      long balance = rng.below(10) == 0 ? -1 - rng.below(500000) : rng.below(10000000);
      customers += std::to_string(custno) + padded(name, 25) + padded(city, 15) +
                   regions[rng.below(10)] + money(balance, 10) + date(rng) +
                   padded(std::to_string(rng.below(9999)) + " MAIN ST", 52);
    }
    for (int i = 0; i < n; ++i) {
      int c = rng.below(5) < 2 ? rng.below(std::max(1, n / 20)) : rng.below(n);
      std::string custno = customers.substr(static_cast<size_t>(c) * kCustomerLength, 6);
      orders += std::to_string(100001 + i) + custno + money(100 + rng.below(999900), 9) + date(rng);
    }
    writeFile(dir / "CUSTOMER.DAT", customers);
    writeFile(dir / "ORDERS.DAT", orders);
  }
  std::string customers = readWholeFile(dir / "CUSTOMER.DAT");
  std::string notes;
  for (size_t at = 0; at + kCustomerLength <= customers.size(); at += 3 * kCustomerLength)
    notes += customers.substr(at, 6) + padded("PREFERRED CUSTOMER", 34);
  writeFile(dir / "NOTES.DAT", notes);
  return static_cast<int>(customers.size() / kCustomerLength);
}

// The records of dir/CUSTOMER.DAT.
inline int customerCount(const fs::path& dir) {
  return static_cast<int>(fileSize(dir / "CUSTOMER.DAT") / kCustomerLength);
}

inline ScreenItem item(const std::string& caption, int length, int position, int keyPosition,
                       const std::string& format = "") {
  ScreenItem it;
  it.caption = caption;
  it.format = format;
  it.setAttribute(1, 2);
  it.setAttribute(2, 2);
  it.setAttribute(3, length);
  it.setAttribute(5, position);
  it.setAttribute(11, keyPosition);
  return it;
}

inline std::string numericFormat(int decimals) {
  return std::string(1, static_cast<char>(35 + decimals)) + "Q";
}

inline std::vector<ScreenItem> customerScreen() {
  return {item("CUSTNO", 6, 1, 1),
          item("NAME", 25, 7, 0),
          item("CITY", 15, 32, 0),
          item("REGION", 2, 47, 0),
          item("BALANCE", 10, 49, 0, numericFormat(2)),
          item("DATE", 10, 59, 0),
          item("FILLER", 52, 69, 0)};
}
inline std::vector<ScreenItem> orderScreen() {
  return {item("CUSTNO", 6, 7, 1), item("ORDERNO", 6, 1, 2),
          item("AMOUNT", 9, 13, 0, numericFormat(2)), item("DATE", 10, 22, 0)};
}
inline std::vector<ScreenItem> noteScreen() {
  return {item("CUSTNO", 6, 1, 1), item("TEXT", 34, 7, 0)};
}

// NAME.SCR and the primary index NAME.IND / NAME.CTL of a data file, as the host keeps them.
inline void writeHostFiles(const fs::path& dir, const std::string& name,
                           const std::vector<ScreenItem>& screen, int recordLength) {
  writeFile(dir / (name + ".SCR"), serialiseScreenDefinition(screen));
  std::string data = readWholeFile(dir / (name + ".DAT"));
  const int records = static_cast<int>(data.size()) / recordLength;
  IndexShape shape;
  shape.keyLength = keyLengthOf(screen);
  shape.entrySize = 2 + shape.keyLength;
  shape.pageSize = 100;
  shape.recordSize = kRecordBytes;
  PagedIndex index(shape);
  for (int r = 1; r <= records; ++r) {
    std::string_view record(data.data() + static_cast<size_t>(r - 1) * recordLength,
                            static_cast<size_t>(recordLength));
    index.insertEntry(int16Bytes(r, "record") + recordKey(screen, record));
  }
  index.flushPage();
  writeFile(dir / (name + ".IND"), std::string(index.fileImage()));
  writeFile(dir / (name + ".CTL"), serialiseControlFile(index.controlFile(records, records)));
}

// CUSTOMER.CTR for a single-screen report: one line record, then the tuples 1..n.
inline void writeSingleRelationIndex(const fs::path& dir, int n) {
  RelationHeader h;
  h.fileCount = 1;
  h.tuplesPerGroup = kBlockEntries;
  h.groupsPerRecord = 1;
  h.tupleCount = n;
  h.relationCount = 1;
  std::vector<int> numbers;
  for (int i = 1; i <= n; ++i) numbers.push_back(i);
  auto records = packTupleRecords(numbers, 1, kBlockEntries, kRecordBytes);
  h.lastRecord = 1 + static_cast<int>(records.size());
  std::string first(kRecordBytes, ' ');
  first.replace(152, 20, "B:CUSTOMERB:CUSTOMER");
  writeRelationHeader(first, h);
  std::string file = first;
  for (const auto& r : records) file += r;
  writeFile(dir / "CUSTOMER.CTR", file);
}

// The host files of every data file, CUSTOMER.CTR, and VIEW.CTR for the relation index of the
// view of CUSTOMER with ORDERS (and NOTES), not built yet.
inline void buildDatabase(const fs::path& dir, int n) {
  int customers = generateData(dir, n);
  writeHostFiles(dir, "CUSTOMER", customerScreen(), kCustomerLength);
  writeHostFiles(dir, "ORDERS", orderScreen(), kOrderLength);
  writeHostFiles(dir, "NOTES", noteScreen(), kNoteLength);
  writeSingleRelationIndex(dir, customers);
  writeFile(dir / "VIEW.CTR", std::string(kRecordBytes * 2, ' '));
}

// The items of a screen appended to the field table as the fields of file `file`.
inline void addFields(SharedState& s, const std::vector<ScreenItem>& screen, int file) {
  for (const ScreenItem& it : screen) {
    const int i = ++s.fields.fieldCount;
    for (int a = 1; a <= attr::kCount; ++a) s.fields.fieldAttr.at(i, a) = it.attribute(a);
    s.fields.fieldAttr.at(i, attr::kFileNumber) = file;
    s.fields.fieldCaption.at(i) = it.caption;
    s.fields.fieldFormat.at(i) = it.format;
    s.report.printLength.at(i) = it.length();
  }
}

// The shared state of a report on the CUSTOMER screen from drive B (= dir).
inline SharedState customerReportState() {
  SharedState s;
  s.capacity.blockEntries = kBlockEntries;
  s.capacity.sortPageEntries = 100;
  s.capacity.maxFields = 60;
  s.sizeTables();
  s.screen.wholeFieldFormatChars = "QI$";
  s.screen.configRecord = std::string(60, ' ');
  s.handover.dataPrefix = "B:";
  s.handover.programPrefix = "B:";
  s.fields.dataFileName = "B:CUSTOMER.DAT";
  addFields(s, customerScreen(), 1);
  s.multi.fileCount = 1;
  s.multi.relationCount = 1;
  s.multi.relationIndexName = "B:CUSTOMER.CTR";
  s.multi.recordLength.at(1) = kCustomerLength;
  s.multi.reportFileSource.at(1, 1) = 8;
  s.multi.reportFileSource.at(2, 1) = 1;
  s.multi.relationFileNames.at(1, 8, 1) = "B:CUSTOMER";
  s.multi.tuplesPerGroup = kBlockEntries;
  s.multi.groupsPerRecord = 1;
  return s;
}

inline double elapsedMs(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

inline long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace lister::bench
