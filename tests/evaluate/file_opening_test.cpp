/*
 * Checks how the files of a report are found, opened and described, using real files in a
 * temporary directory that stands in for drives B and C. The fixture fills the shared state as a
 * loaded view would, and each test writes the files it needs before calling an opening function.
 * These functions return false on failure and pass the message to the reporter, so the tests look
 * at the return value, the collected errors and the state. Reading the sort control file fills the
 * key length and page directory in the state, and the index geometry is worked out from fields of
 * the same state.
 */
#include "evaluate/file_opening.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "evaluate/recording_reporter.h"
#include "formats/control_file.h"
#include "foundation/table_slots.h"
#include "platform/temp_dir.h"

namespace lister {
namespace {

using lister::testing::TempDir;

using lister::testing::RecordingReporter;

// Drives B and C in a fresh directory, with dataDirectory "\DATA\" on both.
class FileOpeningTest : public ::testing::Test {
 protected:
  FileOpeningTest() {
    // The tables are sized first because dataFile writes into them.
    state.sizeTables();
    // Each drive has its own directory, so a file found on the wrong drive shows up as missing.
    drives.set('B', dir / "b");
    drives.set('C', dir / "c");
    std::filesystem::create_directories(dir / "b" / "DATA");
    std::filesystem::create_directories(dir / "c" / "DATA");
    state.handover.dataDirectory = "\\DATA\\";
    state.handover.dataPrefix = "B:\\DATA\\";
    state.capacity.blockEntries = 8;  // records of 16 bytes
  }

  // Data file n of the view is slot `slot` of relationship line 1.
  void dataFile(int n, int slot, const std::string& storedName, int recordLength) {
    // A data file is reached in two steps: reportFileSource gives the slot and line of file n, and
    // relationFileNames gives the name stored there. Both must be set, together with the record
    // length by which the file is cut into records.
    state.multi.relationFileNames.at(relationnameslot::kMasterName, slot, 1) = storedName;
    state.multi.reportFileSource.at(originslot::kSlot, n) = slot;
    state.multi.reportFileSource.at(originslot::kLine, n) = 1;
    state.multi.recordLength.at(n) = recordLength;
  }

  // Members are destroyed in reverse order, so files goes first, while the directory that holds
  // the opened files is still there.
  TempDir dir;
  DriveTable drives;
  SharedState state;
  RecordingReporter reporter;
  ReportFiles files;
};

TEST_F(FileOpeningTest, DataFilesFollowThePathRuleAndDriveOverride) {
  dataFile(1, 8, "B:CUST    ", 5);
  dataFile(2, 9, "B:ORDERS  ", 3);
  state.multi.fileCount = 2;
  state.multi.tuplesPerGroup = 2;
  state.multi.groupsPerRecord = 3;
  // The stored names say B, but the files are written to C alone, so opening succeeds only if the
  // override replaces the stored drive. The blanks that pad the stored names must go as well.
  state.handover.driveOverride = "C";
  dir.writeFile("c/DATA/CUST.DAT", "AAAAABBBBB");
  dir.writeFile("c/DATA/ORDERS.DAT", "123456");
  EXPECT_EQ(reportDataFileName(state, 1), "C:\\DATA\\CUST.DAT");

  ASSERT_TRUE(openDataFiles(state, drives, files, reporter));
  ASSERT_EQ(files.data.size(), 2u);
  // Records count from 1: with length 5, record 2 is bytes 6 to 10.
  EXPECT_EQ(files.data[0].get(2), "BBBBB");
  EXPECT_EQ(files.data[1].get(2), "456");
  // 2 files times 2 tuples per group times 3 groups per record.
  EXPECT_EQ(state.multi.numbersPerRecord, 12);
  EXPECT_TRUE(reporter.errors.empty());
}

TEST_F(FileOpeningTest, RelationIndexThenDataFiles) {
  state.multi.relationIndexName = "B:CUST.CTR";
  dataFile(1, 8, "B:CUST", 4);
  dir.writeFile("b/DATA/CUST.CTR", std::string(32, 'R'));
  dir.writeFile("b/DATA/CUST.DAT", "WXYZ");
  ASSERT_TRUE(openRelationFiles(state, drives, files, reporter));
  // The record length of the index comes from blockEntries, 8 numbers of 2 bytes, and not from the
  // file, which holds two such records.
  EXPECT_EQ(files.relationIndex.recordLength(), 16);
  EXPECT_EQ(files.data.at(0).get(1), "WXYZ");
}

TEST_F(FileOpeningTest, AFileThatCannotBeOpenedIsNamedAndNothingStaysOpen) {
  state.multi.relationIndexName = "B:CUST.CTR";
  dataFile(1, 8, "B:CUST", 4);
  // Here the index is missing. In the next call it exists and the data file is missing, so the
  // index has been opened and must be closed again.
  EXPECT_FALSE(openRelationFiles(state, drives, files, reporter));
  dir.writeFile("b/DATA/CUST.CTR", std::string(32, 'R'));
  EXPECT_FALSE(openRelationFiles(state, drives, files, reporter));
  EXPECT_FALSE(files.relationIndex.isOpen());
  EXPECT_TRUE(files.data.empty());
  dataFile(1, 8, "B:..\\X", 4);  // a stored name that leaves the drive
  EXPECT_FALSE(openDataFiles(state, drives, files, reporter));
  EXPECT_FALSE(openSortResult(state, drives, files, reporter));
  // Messages drop the extension, so the first two are alike although one means CUST.CTR and the
  // other CUST.DAT.
  EXPECT_EQ(reporter.errors, (std::vector<std::string>{
                                 "59-CANNOT READ FILE B:\\DATA\\CUST",
                                 "59-CANNOT READ FILE B:\\DATA\\CUST",
                                 "59-CANNOT READ FILE B:\\DATA\\..\\X",
                                 "59-CANNOT READ FILE B:\\DATA\\INDEX",
                             }));
}

TEST_F(FileOpeningTest, SortControlWithSevenPagesFillsTheDirectory) {
  ControlFile control;
  // Read back below as key length 20, ctlValue2 150, 7 pages, page size 100 and, last, ctlValue6
  // 150.
  control.values = {20, 150, 7, 100, 151, 150};
  control.empty = false;
  // The third number links to the next page and is 0 on the last one: page 7 gets 73, 27 and 0.
  for (int p = 1; p <= 7; ++p)
    control.pages.push_back({(p - 1) * 12 + 1, 20 + p, p == 7 ? 0 : p + 1, "KEY      "});
  const std::string bytes = serialiseControlFile(control);
  // Makes sure that the directory really runs over two lines, so that reading has to go on past
  // the first.
  ASSERT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 3);  // line 1 and two directory lines
  dir.writeFile("b/DATA/CONTROL.SRT", bytes);

  ASSERT_TRUE(readSortControl(state, drives, reporter));
  EXPECT_EQ(state.report.sortKeyLength, 20);
  EXPECT_EQ(state.fields.ctlValue2, 150);
  EXPECT_EQ(state.fields.pageCount, 7);
  EXPECT_EQ(state.fields.ctlPageSize, 100);
  EXPECT_EQ(state.fields.ctlValue6, 150);
  for (int p = 1; p <= 7; ++p) {
    EXPECT_EQ(state.fields.pageDirectory.at(p, 1), (p - 1) * 12 + 1) << p;
    EXPECT_EQ(state.fields.pageDirectory.at(p, 2), 20 + p) << p;
    EXPECT_EQ(state.fields.pageDirectory.at(p, 3), p == 7 ? 0 : p + 1) << p;
  }
  EXPECT_TRUE(reporter.errors.empty());
}

TEST_F(FileOpeningTest, SortControlLongerThanTheUsualDirectoryIsReadWhole) {
  // More pages than kMaxIndexPages, so the directory table has to grow while the file is read.
  const int pages = SharedState::kMaxIndexPages + 41;
  ControlFile control;
  control.values = {20, pages, pages, 2, pages, pages};
  control.empty = false;
  for (int p = 1; p <= pages; ++p)
    control.pages.push_back({p, 1, p == pages ? 0 : p + 1, "A        "});
  dir.writeFile("b/DATA/CONTROL.SRT", serialiseControlFile(control));

  ASSERT_TRUE(readSortControl(state, drives, reporter));
  EXPECT_EQ(state.fields.pageCount, pages);
  // ASSERT, because the checks after it read rows that exist only if the table has grown.
  ASSERT_GE(state.fields.pageDirectory.rows(), pages);
  EXPECT_EQ(state.fields.pageDirectory.at(pages - 1, 3), pages);
  EXPECT_EQ(state.fields.pageDirectory.at(pages, 1), pages);
  EXPECT_EQ(state.fields.pageDirectory.at(pages, 3), 0);
  EXPECT_TRUE(reporter.errors.empty());
}

TEST_F(FileOpeningTest, SortControlThatCannotBeReadGivesMessage59) {
  // A value that no file here contains; finding it again after the three failures shows that a
  // failed reading leaves the key length alone.
  state.report.sortKeyLength = 33;
  // Missing, then damaged: message 59 with the name without ".SRT".
  EXPECT_FALSE(readSortControl(state, drives, reporter));
  // Three numbers where a sound first line has six.
  dir.writeFile("b/DATA/CONTROL.SRT", " 20  150  7 \r\n");
  EXPECT_FALSE(readSortControl(state, drives, reporter));
  EXPECT_EQ(reporter.errors, std::vector<std::string>(2, "59-CANNOT READ FILE B:\\DATA\\CONTROL"));
  // Empty: the same message, nothing read.
  dir.writeFile("b/DATA/CONTROL.SRT", "");
  EXPECT_FALSE(readSortControl(state, drives, reporter));
  EXPECT_EQ(reporter.errors, std::vector<std::string>(3, "59-CANNOT READ FILE B:\\DATA\\CONTROL"));
  EXPECT_EQ(state.report.sortKeyLength, 33);
  // An index without entries: no pages, no records.
  dir.writeFile("b/DATA/CONTROL.SRT", " 20  0  0  100  1  0 \r\n");
  // Zero pages is a valid state, unlike the empty file above, so this reading succeeds without a
  // new message.
  EXPECT_TRUE(readSortControl(state, drives, reporter));
  EXPECT_EQ(state.fields.pageCount, 0);
}

TEST(IndexGeometry, EntriesPerRecordAndRecordsPerPage) {
  struct Case {
    int sortKeyLength, fileCount, blockEntries, pageSize;
    bool usable;
    int entrySize, entriesPerRecord, recordsPerPage;
  };
  // An entry takes 2 bytes, the key and 2 bytes per file, and a record has 2 * blockEntries bytes:
  // 2 + 20 + 4 = 26, and 256 / 26 gives 9 whole entries. The records per page are rounded up, so
  // 100 entries need 12 records and 99 need 11. The geometry is unusable when no entry fits a
  // record or the page size is 0.
  const Case cases[] = {
      {20, 2, 128, 100, true, 26, 9, 12},  // 11 records would hold only 99 entries
      {20, 2, 128, 99, true, 26, 9, 11},  {10, 1, 8, 4, true, 14, 1, 4},
      {20, 2, 8, 100, false, 26, 0, 0},  // an entry larger than a record
      {20, 2, 128, 0, false, 26, 9, 0},
  };
  for (const Case& c : cases) {
    // A fresh state for each case, so that no result of the case before can pass for a new one.
    SharedState state;
    state.report.sortKeyLength = c.sortKeyLength;
    state.multi.fileCount = c.fileCount;
    state.capacity.blockEntries = c.blockEntries;
    state.fields.ctlPageSize = c.pageSize;
    EXPECT_EQ(indexGeometry(state), c.usable) << c.sortKeyLength << "/" << c.blockEntries;
    EXPECT_EQ(state.fields.entrySize, c.entrySize);
    EXPECT_EQ(state.fields.entriesPerRecord, c.entriesPerRecord);
    EXPECT_EQ(state.fields.recordsPerPage, c.recordsPerPage);
  }
}

}  // namespace
}  // namespace lister
