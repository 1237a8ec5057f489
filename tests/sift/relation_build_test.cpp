/*
 * Checks the build that joins related data files and rewrites the tuples in CUST.CTR. The fixture
 * puts relationship lines into the shared state and keeps key items and key indexes in maps, which
 * build() offers to RelationBuild through callbacks. A test writes the old index, adds lines and
 * indexes, builds, and then reads the real file back. The last three tests make the build fail,
 * run out of disk or stop, and require the old file to be unchanged byte for byte. findKeyField,
 * which locates a key field within a record key, is tested by itself first.
 */
#include "sift/relation_build.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "formats/byte_codec.h"
#include "foundation/table_slots.h"
#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "platform/record_file.h"
#include "platform/script_console.h"
#include "platform/temp_dir.h"

namespace lister {
namespace {

namespace fs = std::filesystem;

TEST(FindKeyField, OffsetIsTheLengthOfTheKeyItemsBefore) {
  // A key item is name, place in the key and length; place 0 marks an item outside the key.
  std::vector<KeyItem> items = {
      {"NAME", 0, 20}, {"REGION", 1, 2}, {"CUSTNO", 2, 6}, {"CITY", 0, 15}};
  auto f = findKeyField(items, "CUSTNO");
  ASSERT_TRUE(f);
  // The position counts from 1: REGION takes two characters, so CUSTNO starts at 3, and the whole
  // key is 2 + 6 = 8 long.
  EXPECT_EQ(f->offset, 3);
  EXPECT_EQ(f->length, 6);
  EXPECT_EQ(f->keyLength, 8);
  // A longer relationship name matches over the caption's length; a shorter one blank-padded.
  EXPECT_TRUE(findKeyField(items, "CUSTNO NUMBER"));
  EXPECT_FALSE(findKeyField(items, "CUST"));
  EXPECT_FALSE(findKeyField(items, "NAME"));  // not a key item
}

// A view whose relationship lines, screens and indexes are held in memory; NAME.CTR and the
// work files are real files in a fresh directory mapped as drive B.
class RelationBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.drives.set('B', dir_.path());
    // 128 entries of two bytes make the 256-byte records that writeOldIndex and ctrRecord use.
    s_.capacity.blockEntries = 128;
    s_.sizeTables();
    s_.multi.relationIndexName = "B:CUST.CTR";
    s_.handover.dataPrefix = "B:";
    screens_["B:CUST"] = {{"CUSTNO", 1, 3}, {"NAME", 0, 10}};
    screens_["B:ORD"] = {{"ORDNO", 1, 4}, {"CUSTNO", 2, 3}};
    screens_["B:ITEM"] = {{"ITEMNO", 1, 3}};
    screens_["B:NOTE"] = {{"CUSTNO", 1, 3}};
  }

  // Line r relates `file` (slot 9) to the file in slot 8 by the named key fields.
  void line(int r, int type, const std::string& relatedMaster, int relatedNumber,
            const std::string& relatedKey, const std::string& added, int addedNumber,
            const std::string& addedKey, bool dup = false) {
    auto& m = s_.multi;
    m.relationCount = std::max(m.relationCount, r);
    m.relationFirstSlot.at(r) = 8;
    m.relationType.at(r) = type;
    m.relationDuplicates.at(r) = dup ? 1 : 0;
    m.relationFileNames.at(relationnameslot::kMasterName, 8, r) =
        m.relationFileNames.at(relationnameslot::kEntryName, 8, r) = relatedMaster;
    m.relationFileNames.at(relationnameslot::kMasterName, 9, r) =
        m.relationFileNames.at(relationnameslot::kEntryName, 9, r) = added;
    m.relationFileNumber.at(8, r) = relatedNumber;
    m.relationFileNumber.at(9, r) = addedNumber;
    m.relationKeyNames.at(8, r) = relatedKey;
    m.relationKeyNames.at(9, r) = addedKey;
  }
  void index(const std::string& master, bool secondary,
             std::vector<std::pair<std::string, int>> entries) {
    // A second call for the same file adds to its index. The key length comes from the first
    // entry, so the list must not be empty.
    KeyedIndex& k = indexes_[master + (secondary ? ".INS" : ".IND")];
    k.keyLength = static_cast<int>(entries.front().first.size());
    for (auto& [key, record] : entries) k.add(key, record);
  }
  // NAME.CTR as the design function leaves it: `lines` records, an outdated-file name in the
  // header and a marker in line 1.
  void writeOldIndex(int lines) {
    RecordFile ctr(dir_ / "CUST.CTR", 256, RecordFile::Mode::Create);
    // The lines take records 1 to n, so tuples start at n + 1 and the last two records stand for
    // old tuples. The fill letter follows the record number, which shows whether a record was
    // touched.
    for (int r = 1; r <= lines + 2; ++r) {
      std::string rec(256, static_cast<char>('a' + r));
      if (r == 1) {
        putInt16(rec, 0, 2, "t");
        // 77 is a stale tuple count that a successful build must replace.
        putInt16(rec, 8, 77, "t");
        rec.replace(20, 10, "B:ORD     ");
        rec.replace(152, 6, "B:CUST");
      }
      ctr.put(r, rec);
    }
    ctr.close();
  }
  std::string ctrRecord(int n) {
    RecordFile ctr(dir_ / "CUST.CTR", 256, RecordFile::Mode::ReadOnly);
    return ctr.get(n);
  }
  BuildOutcome build(const std::string& keys = "") {
    RelationSources sources;
    sources.keyItems = [this](std::string_view name) -> std::optional<std::vector<KeyItem>> {
      auto it = screens_.find(std::string(name));
      if (it == screens_.end()) return std::nullopt;
      return it->second;
    };
    sources.loadIndex = [this](std::string_view master, bool secondary, const KeyField&) {
      IndexLoad load;
      // at() throws when the build asks for an index the test did not define, so picking .IND
      // instead of .INS fails the test.
      load.index = indexes_.at(std::string(master) + (secondary ? ".INS" : ".IND"));
      return load;
    };
    ScriptConsole console(keys);
    RelationBuild job(s_, console, env_, sources, "B:");
    return job.run();
  }

  testing::TempDir dir_;
  Environment env_;
  SharedState s_;
  std::map<std::string, std::vector<KeyItem>> screens_;
  std::map<std::string, KeyedIndex> indexes_;
};

TEST_F(RelationBuildTest, TypeOneLineWritesTuplesAndHeader) {
  writeOldIndex(1);
  line(1, 1, "B:CUST", 1, "CUSTNO", "B:ORD", 2, "CUSTNO");
  index("B:CUST", false, {{"AAA", 1}, {"BBB", 2}, {"CCC", 3}});
  // ORD's key field CUSTNO is not at the start of its key: the secondary index is used.
  index("B:ORD", true, {{"0001AAA", 1}, {"0002CCC", 2}, {"0003XXX", 3}});
  BuildOutcome out = build();
  ASSERT_EQ(out.kind, BuildOutcome::Kind::Built) << out.message;

  // Work entry 2 + 3 + 2 + 7 = 14 bytes: 18 per work record; 256 / (4 * 18) = 3 groups.
  std::string header = ctrRecord(1);
  EXPECT_EQ(getInt16(header, 0, "t"), 2);
  EXPECT_EQ(getInt16(header, 2, "t"), 18);
  EXPECT_EQ(getInt16(header, 4, "t"), 3);
  EXPECT_EQ(getInt16(header, 6, "t"), 2);
  EXPECT_EQ(getInt16(header, 8, "t"), 4);
  EXPECT_EQ(getInt16(header, 10, "t"), 1);
  EXPECT_EQ(header.substr(12, 28), std::string(28, ' '));  // updated-file name cleared
  EXPECT_EQ(header.substr(152, 6), "B:CUST");              // line 1 kept
  std::string tuples = ctrRecord(2);
  // Pairs of CUST and ORD record numbers: AAA has order 1, BBB none, CCC order 2, and type 1 also
  // keeps order 3, whose XXX has no customer.
  const int expected[] = {1, 1, 2, 0, 3, 2, 0, 3};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(getInt16(tuples, 2 * static_cast<size_t>(i), "t"), expected[i]) << i;
  EXPECT_EQ(s_.multi.tupleCount, 4);
  EXPECT_EQ(s_.multi.fileCount, 2);
  EXPECT_FALSE(fileExists(dir_ / "RELATE.INR"));
  EXPECT_FALSE(fileExists(dir_ / "RELATE.DBS"));
}

TEST_F(RelationBuildTest, ThreeLinesPutTheFirstTupleInRecordFour) {
  writeOldIndex(3);
  line(1, 2, "B:CUST", 1, "CUSTNO", "B:NOTE", 2, "CUSTNO");
  line(2, 2, "B:CUST", 1, "CUSTNO", "B:ORD", 3, "CUSTNO");
  line(3, 2, "B:ORD", 3, "ORDNO", "B:ITEM", 4, "ITEMNO");
  screens_["B:ITEM"] = {{"ITEMNO", 1, 4}};
  index("B:CUST", false, {{"AAA", 1}, {"BBB", 2}});
  index("B:NOTE", false, {{"BBB", 5}});
  index("B:ORD", true, {{"0009AAA", 7}});
  index("B:ITEM", false, {{"0009", 4}});
  ASSERT_EQ(build().kind, BuildOutcome::Kind::Built);
  EXPECT_EQ(getInt16(ctrRecord(1), 10, "t"), 3);
  std::string tuples = ctrRecord(4);
  // Four numbers a tuple, in file number order: AAA has no note, order 7 and item 4; BBB has note
  // 5 and, without an order, no item.
  const int expected[] = {1, 0, 7, 4, 2, 5, 0, 0};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(getInt16(tuples, 2 * static_cast<size_t>(i), "t"), expected[i]) << i;
  EXPECT_EQ(ctrRecord(3)[0], 'a' + 3);  // line 3 untouched
}

TEST_F(RelationBuildTest, FailuresLeaveTheOldIndexAsItWas) {
  writeOldIndex(1);
  std::string before = readWholeFile(dir_ / "CUST.CTR");
  index("B:CUST", false, {{"AAA", 1}});
  index("B:ORD", true, {{"0001QQQ", 1}});

  // Type 4 keeps matched records only, and AAA does not match QQQ, so the result is empty.
  line(1, 4, "B:CUST", 1, "CUSTNO", "B:ORD", 2, "CUSTNO");
  BuildOutcome none = build();
  EXPECT_EQ(none.kind, BuildOutcome::Kind::Failed);
  EXPECT_EQ(none.message,
            "114- RELATIONSHIP WITH  B:ORD (LINE 1 , DESIGN) RESULTED IN NO QUALIFIED DATA");

  line(1, 2, "B:CUST", 1, "CUSTNO", "B:ORD", 2, "ORDER NUMBER");
  BuildOutcome missing = build();
  EXPECT_EQ(missing.message, "119-KEY FIELD ORDER NUMBER IS NOT FOUND IN B:ORD");

  s_.capacity.blockEntries = 5;  // a 10-byte work record cannot hold a 14-byte entry
  line(1, 2, "B:CUST", 1, "CUSTNO", "B:ORD", 2, "CUSTNO");
  EXPECT_EQ(build().message, "113- MULTI_FILE INDEX EXCEEDS  10  BY  4 ");

  EXPECT_EQ(readWholeFile(dir_ / "CUST.CTR"), before);
  EXPECT_FALSE(fileExists(dir_ / "RELATE.INR"));
}

TEST_F(RelationBuildTest, DiskFullWhileWritingTheIndexKeepsTheOldIndex) {
  // Written before the limit is set, so its own bytes do not count towards the 768.
  writeOldIndex(1);
  const std::string before = readWholeFile(dir_ / "CUST.CTR");
  line(1, 2, "B:CUST", 1, "CUSTNO", "B:ORD", 2, "CUSTNO");
  index("B:CUST", false, {{"AAA", 1}, {"BBB", 2}});
  index("B:ORD", true, {{"0001AAA", 1}});
  // The work list is written twice (one 256-byte record each), then the disk is full in the
  // middle of the new index.
  FaultInjection::diskFullAfter(3 * 256);
  EXPECT_THROW(build(), FileError);
  // The limit is not held by the fixture, so it is lifted here or later writes would fail too.
  FaultInjection::reset();
  // The work list takes 512 of the 768 bytes, so one new index record was accepted before the
  // failure, yet CUST.CTR keeps its old content.
  EXPECT_EQ(readWholeFile(dir_ / "CUST.CTR"), before);
  for (const auto& entry : fs::directory_iterator(dir_.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(RelationBuildTest, StopKeyEndsTheBuildWithoutWriting) {
  writeOldIndex(1);
  std::string before = readWholeFile(dir_ / "CUST.CTR");
  line(1, 2, "B:CUST", 1, "CUSTNO", "B:ORD", 2, "CUSTNO");
  index("B:CUST", false, {{"AAA", 1}});
  index("B:ORD", true, {{"0001AAA", 1}});
  // F3 ends the build with an outcome kind of its own, not as a failure, and the key comes back as
  // 7.
  BuildOutcome out = build("{Poll}{F3}");
  EXPECT_EQ(out.kind, BuildOutcome::Kind::Stopped);
  EXPECT_EQ(out.stopKey, 7);
  EXPECT_EQ(readWholeFile(dir_ / "CUST.CTR"), before);
  EXPECT_FALSE(fileExists(dir_ / "RELATE.INR"));
}

}  // namespace
}  // namespace lister
