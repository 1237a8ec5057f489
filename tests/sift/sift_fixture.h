// A small single-screen database for LISTSIFT runs: screen B:CUST with NAME (3), AMOUNT
// (numeric, 7, two decimals) and DATE (10) in 20-byte records, its relation index B:CUST.CTR
// with one relationship line record and the tuples 1..n from record 2, in a fresh directory
// mapped as drive B (data) and A (programs).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/relation_index.h"
#include "foundation/console_fixture.h"
#include "foundation/option_numbers.h"
#include "foundation/report_codes.h"
#include "foundation/status_codes.h"
#include "foundation/table_slots.h"
#include "platform/file_ops.h"
#include "platform/record_file.h"
#include "platform/temp_dir.h"
#include "sift/list_sift.h"

namespace lister::testing {

namespace fs = std::filesystem;

// Prepares state, drives and console in its constructor, but writes no files. A test calls
// writeData or writeRelationIndex, sets sort keys if it needs them, and then calls run. The fields
// fill a record without gaps: bytes 1-3, 4-10 and 11-20.
struct SiftFixture {
  static constexpr int kBlockEntries = 32;  // 64-byte block records

  explicit SiftFixture(std::string_view keys = "") : f(keys), dir(temp.path()) {
    fs::create_directories(dir / "a");
    f.env.drives.set('B', dir);
    f.env.drives.set('A', dir / "a");
    f.env.clock.setToday({2031, 7, 4});

    SharedState& s = f.state;
    s.capacity.blockEntries = kBlockEntries;
    s.capacity.sortPageEntries = 4;
    s.fields.dataFileName = "B:CUST.DAT";
    s.fields.fieldCount = 3;
    item(1, "NAME", 3, 1, "");
    // Character 35 + 2 = 37 is the percent sign, so the format is "%Q".
    item(2, "AMOUNT", 7, 4, std::string(1, static_cast<char>(35 + 2)) + "Q");
    item(3, "DATE", 10, 11, "");
    s.multi.fileCount = 1;
    s.multi.relationCount = 1;
    s.multi.relationIndexName = "B:CUST.CTR";
    s.multi.recordLength.at(1) = 20;
    s.multi.reportFileSource.at(originslot::kSlot, 1) = 8;
    s.multi.reportFileSource.at(originslot::kLine, 1) = 1;
    s.multi.relationFileNames.at(relationnameslot::kMasterName, 8, 1) = "B:CUST    ";
    s.report.outputCode = outputcode::kListOnScreen;
    s.handover.statusCode = statuscode::kNormal;
    // The options of LISTSIFT's output menu.
    setOption(s, opt::kDisplay, "D", "DISPLAY");
    setOption(s, opt::kPrint, "P", "PRINT");
    setOption(s, opt::kEnd, "E", "END");
  }

  void item(int i, const std::string& caption, int length, int position,
            const std::string& format) {
    SharedState& s = f.state;
    s.fields.fieldCaption.at(i) = caption;
    s.fields.fieldFormat.at(i) = format;
    s.fields.fieldAttr.at(i, attr::kLength) = length;
    s.fields.fieldAttr.at(i, attr::kPosition) = position;
    s.fields.fieldAttr.at(i, attr::kFileNumber) = 1;
  }

  // The data file and a relation index with one tuple per record.
  void writeData(const std::vector<std::string>& records) {
    RecordFile data(dir / "CUST.DAT", 20, RecordFile::Mode::Create);
    for (size_t i = 0; i < records.size(); ++i) data.put(static_cast<int>(i) + 1, records[i]);
    data.close();
    std::vector<int> numbers;
    for (size_t i = 0; i < records.size(); ++i) numbers.push_back(static_cast<int>(i) + 1);
    writeRelationIndex(numbers, 1);
  }
  // The numbers are tuples laid end to end, fileCount to a tuple, and fileCount must not be 0.
  // With two files a record has room for 32 / 2 = 16 tuples. The counts also go into the shared
  // state, so that it agrees with the file just written.
  void writeRelationIndex(const std::vector<int>& numbers, int fileCount) {
    SharedState& s = f.state;
    const int recordSize = 2 * kBlockEntries;
    const int perRecord = kBlockEntries / fileCount;
    RecordFile ctr(dir / "CUST.CTR", recordSize, RecordFile::Mode::Create);
    RelationHeader h;
    h.fileCount = fileCount;
    h.tuplesPerGroup = perRecord;
    h.groupsPerRecord = 1;
    h.tupleCount = static_cast<int>(numbers.size()) / fileCount;
    h.relationCount = 1;
    int record = 1;
    for (const auto& bytes : packTupleRecords(numbers, fileCount, perRecord, recordSize))
      ctr.put(++record, bytes);
    // The header can be written only now, as the last record number is known once the tuples are
    // out. Five tuples of one file fit in record 2, so it is 2.
    h.lastRecord = record;
    std::string first(recordSize, ' ');
    writeRelationHeader(first, h);
    ctr.put(1, first);
    ctr.close();
    s.multi.fileCount = fileCount;
    s.multi.tupleCount = h.tupleCount;
    s.multi.tuplesPerGroup = perRecord;
    s.multi.groupsPerRecord = 1;
  }

  // Each row is an item, a start and a length, with a negative item for descending order. The key
  // length counts the whole field even when a row takes part of it, and 3 more for AMOUNT, whose
  // numeric portion is 10 bytes. Rows {1,1,3} and {-2,1,7} give 3 + 10 = 13.
  void sortOn(std::vector<std::array<int, 3>> keys) {
    SharedState& s = f.state;
    int length = 0;
    for (size_t k = 0; k < keys.size(); ++k) {
      for (int c = 0; c < 3; ++c)
        s.report.sortKeys.at(static_cast<int>(k) + 1, c + 1) = keys[k][static_cast<size_t>(c)];
      int item = std::abs(keys[k][0]);
      length += s.fields.fieldAttr.at(item, attr::kLength) + (item == 2 ? 3 : 0);
    }
    s.report.sortKeyLength = length;
  }

  // Each call makes a new ListSift on the same state and console, so a second run starts from what
  // the first left behind.
  ProgramName run() { return ListSift(f.state, f.console, f.env).run(); }
  std::string file(const std::string& name) { return readWholeFile(dir / name); }
  bool exists(const std::string& name) { return fileExists(dir / name); }

  ConsoleFixture f;
  TempDir temp;  // a directory of its own, removed afterwards
  // Must stay below temp: members are initialised in order of declaration, and this one takes
  // temp's path.
  fs::path dir;
};

// Records of the fixture, in record-number order.
inline std::vector<std::string> customers() {
  // No field is in ascending order here, so a sort on any of them changes the sequence. By name
  // the record numbers run 2, 4, 1, 5, 3, by amount 4, 2, 5, 3, 1 and by date 2, 5, 1, 4, 3.
  return {"CCC  12.5003/15/2020", "AAA -99.0012/01/2019", "EEE   5.0001/01/2021",
          "BBB-100.0006/30/2020", "DDD   0.0002/29/2020"};
}

}  // namespace lister::testing
