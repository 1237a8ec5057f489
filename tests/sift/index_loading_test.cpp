/*
 * Loads keyed indexes from control and index images built in memory, and checks the keys, the
 * record numbers and the status given for damaged input. makeIndex produces the two images, and
 * sourceOf wraps them in the callbacks through which loadKeyedIndex reads. A primary index is
 * passed as both sources; a secondary one comes with its primary, which supplies the whole keys.
 * The damage is done either to the images before they are wrapped or by replacing a callback.
 */
#include "sift/index_loading.h"

#include <gtest/gtest.h>

#include "formats/byte_codec.h"
#include "formats/control_file.h"
#include "formats/paged_index.h"
#include "platform/file_error.h"

namespace lister {
namespace {

// An entry with a 4-character key takes 2 + 4 = 6 bytes, so a record of 64 bytes has room for 10.
constexpr int kRecordBytes = 64;

// An index whose entries are (record number, key) in key order, as the host writes it.
struct IndexFiles {
  std::string control;
  std::string index;
};

// An entry is the record number in two bytes followed by the key. recordCount goes only into the
// control file and is not checked against the entries, so a test can claim fewer records than the
// entries refer to.
IndexFiles makeIndex(int keyLength, const std::vector<std::pair<std::string, int>>& entries,
                     int recordCount) {
  PagedIndex index(IndexShape{keyLength, 2 + keyLength, 4, kRecordBytes});
  for (const auto& [key, record] : entries) index.insertEntry(int16Bytes(record, "t") + key);
  index.flushPage();
  return {serialiseControlFile(index.controlFile(recordCount, recordCount)),
          std::string(index.fileImage())};
}

// Both callbacks capture their own copy of the images, so a source stays usable after the
// IndexFiles it was made from has changed or gone.
IndexSource sourceOf(const IndexFiles& files, const std::string& name) {
  return IndexSource{"B:" + name + ".CTL", "B:" + name + ".IND",
                     [files]() -> std::optional<std::string> { return files.control; },
                     // Views of the bytes this source holds.
                     [files](int recordSize) { return indexRecordsOf(files.index, recordSize); }};
}

// Line 1 with one value replaced (1-based), the directory kept.
std::string withControlValue(const std::string& control, int value, const std::string& text) {
  const size_t lineEnd = control.find("\r\n");
  std::vector<std::string> v;
  for (size_t at = 0; at < lineEnd;) {
    const size_t start = control.find_first_not_of(' ', at);
    // Blanks after the last value lead the search to the line end itself, where no further value
    // starts.
    if (start >= lineEnd) break;
    // The last value may have no blank behind it on this line; the limit keeps the search from
    // running on into the directory.
    const size_t end = std::min(control.find(' ', start), lineEnd);
    v.push_back(control.substr(start, end - start));
    at = end;
  }
  // A value number beyond the end of the line throws instead of leaving the control file undamaged
  // unnoticed.
  v.at(static_cast<size_t>(value - 1)) = text;
  std::string line;
  for (const std::string& n : v) line += " " + n + " ";
  return line + control.substr(lineEnd);
}

// The last two characters rise together with the whole key, so an index on them alone lists the
// records in the same order, 1 to 6.
const std::vector<std::pair<std::string, int>> kOrders = {{"C1O1", 1}, {"C1O2", 2}, {"C2O3", 3},
                                                          {"C3O4", 4}, {"C3O5", 5}, {"C4O6", 6}};

TEST(LoadKeyedIndex, ReadsThePrimaryIndexInKeyOrder) {
  const IndexFiles files = makeIndex(4, kOrders, 6);
  // The sources are temporaries that end with this statement, so the loaded index must hold its
  // own keys to be read below. Its positions count from 0: key(2) is the third entry.
  const IndexLoad load = loadKeyedIndex(sourceOf(files, "ORDERS"), sourceOf(files, "ORDERS"), false,
                                        KeyField{1, 2, 4}, kRecordBytes);
  ASSERT_EQ(load.status, IndexLoad::Status::Ok);
  ASSERT_EQ(load.index.size(), 6);
  EXPECT_EQ(load.index.key(2), "C2O3");
  EXPECT_EQ(load.index.records[4], 5);
}

TEST(LoadKeyedIndex, ASecondaryIndexOfTheKeyFieldTakesTheWholeKeysFromThePrimary) {
  const IndexFiles primary = makeIndex(4, kOrders, 6);
  // These keys are only characters 3 and 4 of the primary's. The fourth entry, O4 for record 4,
  // can become C3O4 only by finding record 4 in the primary.
  const IndexFiles byOrder =
      makeIndex(2, {{"O1", 1}, {"O2", 2}, {"O3", 3}, {"O4", 4}, {"O5", 5}, {"O6", 6}}, 6);
  IndexSource secondary = sourceOf(byOrder, "ORDERS");
  // sourceOf names every control file .CTL; only the name changes here, the bytes are already
  // those of the secondary index.
  secondary.controlName = "B:ORDERS.CTS";
  const IndexLoad load =
      loadKeyedIndex(secondary, sourceOf(primary, "ORDERS"), true, KeyField{3, 2, 4}, kRecordBytes);
  ASSERT_EQ(load.status, IndexLoad::Status::Ok);
  ASSERT_EQ(load.index.size(), 6);
  EXPECT_EQ(load.index.key(3), "C3O4");
}

// Counts of the control file that no index of this size can have: each gives its status,
// and none sizes anything by the count (the primary's record count of 2147483647 once made
// the build ask for 64 GB).
TEST(LoadKeyedIndex, DamagedCountsGiveAStatusNotAnAllocation) {
  const IndexFiles primary = makeIndex(4, kOrders, 6);
  const IndexFiles byOrder =
      makeIndex(2, {{"O1", 1}, {"O2", 2}, {"O3", 3}, {"O4", 4}, {"O5", 5}, {"O6", 6}}, 6);
  struct Case {
    const char* what;
    int value;  // the value of line 1 replaced in the primary's control file
    const char* text;
    IndexLoad::Status status;
  };
  // Too large a record count still loads, because the entries name records 1 to 6; with 0 or -1
  // even record 1 is out of range. A page count that disagrees with the directory makes the file
  // unreadable.
  for (const Case c : {
           Case{"record count 2147483647", 2, "2147483647", IndexLoad::Status::Ok},
           Case{"record count 32767", 2, "32767", IndexLoad::Status::Ok},
           Case{"record count 0", 2, "0", IndexLoad::Status::BadEntry},
           Case{"record count -1", 2, "-1", IndexLoad::Status::BadEntry},
           Case{"key length 2147483647", 1, "2147483647", IndexLoad::Status::WrongKeyLength},
           Case{"page size 2147483647", 4, "2147483647", IndexLoad::Status::Ok},
           Case{"page count 32767", 3, "32767", IndexLoad::Status::Unreadable},
           Case{"page count 0", 3, "0", IndexLoad::Status::Unreadable},
           Case{"page count -1", 3, "-1", IndexLoad::Status::Unreadable},
           Case{"next entry 0", 5, "0", IndexLoad::Status::WrongKeyLength},
       }) {
    // A fresh copy for each case keeps the damage to one value; the secondary index stays intact
    // throughout.
    IndexFiles damaged = primary;
    damaged.control = withControlValue(primary.control, c.value, c.text);
    IndexSource secondary = sourceOf(byOrder, "ORDERS");
    secondary.controlName = "B:ORDERS.CTS";
    const IndexLoad load = loadKeyedIndex(secondary, sourceOf(damaged, "ORDERS"), true,
                                          KeyField{3, 2, 4}, kRecordBytes);
    EXPECT_EQ(load.status, c.status) << c.what;
    if (load.status != IndexLoad::Status::Ok) {
      EXPECT_EQ(load.index.size(), 0) << c.what;
    }
  }
}

TEST(LoadKeyedIndex, ADirectoryCountingMoreEntriesThanTheFileHoldsCannotBeRead) {
  IndexFiles files = makeIndex(4, kOrders, 6);
  // Every page claims 4 entries, the index file holds two records of 10 entry places each;
  // a directory of 99999 such pages would count a billion entries.
  ControlFile control = parseControlFile(files.control);
  for (PageDirectoryEntry& page : control.pages) page.firstRecord = 1;
  while (control.pages.size() < 10) control.pages.push_back(control.pages.back());
  // Links count pages from 1, so the page at position 0 points to page 2, and 0 ends the chain.
  // Nine pages of 4 claim 36 entries, more than the 20 places in the file.
  for (size_t p = 0; p + 1 < control.pages.size(); ++p) {
    control.pages[p].count = 4;
    control.pages[p].next = static_cast<int>(p) + 2;
  }
  control.pages.back().next = 0;
  // The count must match the lengthened directory; otherwise the load could fail for that reason
  // and the test would not reach the entry total.
  control.values.ctlPageCount = static_cast<int>(control.pages.size());
  files.control = serialiseControlFile(control);
  const IndexLoad load = loadKeyedIndex(sourceOf(files, "ORDERS"), sourceOf(files, "ORDERS"), false,
                                        KeyField{1, 2, 4}, kRecordBytes);
  EXPECT_EQ(load.status, IndexLoad::Status::Unreadable);
}

TEST(LoadKeyedIndex, MissingUnreadableAndBadFiles) {
  const IndexFiles files = makeIndex(4, kOrders, 6);
  IndexSource missing = sourceOf(files, "ORDERS");
  // No control file at all is reported as empty, whereas one that exists but fails to read, as
  // below, is Unreadable and not empty.
  missing.control = []() -> std::optional<std::string> { return std::nullopt; };
  EXPECT_TRUE(loadKeyedIndex(missing, missing, false, KeyField{1, 2, 4}, kRecordBytes).empty);

  IndexSource directory = sourceOf(files, "ORDERS");
  directory.control = []() -> std::optional<std::string> {
    throw FileError(FileError::Kind::ReadError, "ORDERS.CTL", "not a regular file");
  };
  const IndexLoad unreadable =
      loadKeyedIndex(directory, directory, false, KeyField{1, 2, 4}, kRecordBytes);
  EXPECT_EQ(unreadable.status, IndexLoad::Status::Unreadable);
  EXPECT_FALSE(unreadable.empty);

  // An index file cut short under the records taken from it.
  IndexSource cut = sourceOf(files, "ORDERS");
  // Fetching the records succeeds; the error comes only from the taken callback, so the load must
  // also handle a failure after it has the records in hand.
  cut.index = [files](int recordSize) {
    IndexRecords records = indexRecordsOf(files.index, recordSize);
    records.taken = [](std::string_view) {
      throw FileError(FileError::Kind::ReadError, "ORDERS.IND", "cut short");
    };
    return records;
  };
  EXPECT_EQ(loadKeyedIndex(cut, cut, false, KeyField{1, 2, 4}, kRecordBytes).status,
            IndexLoad::Status::Unreadable);

  // Record 6 of an index whose data file has 5 records.
  const IndexFiles past = makeIndex(4, kOrders, 5);
  const IndexLoad bad = loadKeyedIndex(sourceOf(past, "ORDERS"), sourceOf(past, "ORDERS"), false,
                                       KeyField{1, 2, 4}, kRecordBytes);
  EXPECT_EQ(bad.status, IndexLoad::Status::BadEntry);
  // Counted from 1, unlike the positions of key(): the sixth and last entry, C4O6, names record 6
  // of 5.
  EXPECT_EQ(bad.badPosition, 6);
  EXPECT_EQ(bad.badRecord, 6);
  EXPECT_EQ(bad.indexName, "B:ORDERS.IND");
}

}  // namespace
}  // namespace lister
