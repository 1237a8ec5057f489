#include "formats/relation_index.h"

#include <gtest/gtest.h>

#include "formats/byte_codec.h"
#include "formats/format_error.h"
#include "formats/relation_lines.h"
#include "formats/work_files.h"

namespace lister {
namespace {

constexpr size_t kRecord = 256;  // 2 x blockEntries with blockEntries 128

// Gives both names of a listed slot the same text and empties the other slots, which are written
// as blanks.
RelationLine line(std::vector<std::pair<int, std::string>> slots, int type, bool dup = false) {
  RelationLine r;
  for (auto& s : r.slots) s = {"", ""};
  for (auto& [s, name] : slots) r.slot(s) = {name, name};
  r.type = type;
  r.duplicates = dup;
  return r;
}

TEST(RelationLines, SlotsLieAtTwentyBytePlacesAndTypeAtByte198) {
  std::string record(kRecord, ' ');
  writeRelationLine(record, 2,
                    line({{7, "B:CUSTOMER"}, {8, "B:ORDERS"}, {9, "B:ORDLINE"}}, 5, true));
  // Slot s's masterName at bytes 20s-7 .. 20s+2 (1-based).
  EXPECT_EQ(record.substr(20 * 7 - 8, 10), "B:CUSTOMER");
  EXPECT_EQ(record.substr(20 * 7 + 2, 10), "B:CUSTOMER");
  EXPECT_EQ(record.substr(152, 10), "B:ORDERS  ");
  EXPECT_EQ(record.substr(172, 10), "B:ORDLINE ");
  EXPECT_EQ(record.substr(192, 3), "DUP");
  EXPECT_EQ(record[197], '5');
  const RelationLine back = parseRelationLine(record, 2);
  EXPECT_EQ(back.slot(7).masterName, "B:CUSTOMER");
  EXPECT_EQ(back.slot(9).entryName, "B:ORDLINE ");
  EXPECT_EQ(back.slot(6).masterName, std::string(10, ' '));
  EXPECT_TRUE(back.duplicates);
  EXPECT_EQ(back.type, 5);
}

TEST(RelationLines, LineOneLeavesTheHeaderAlone) {
  std::string record(kRecord, ' ');
  writeRelationHeader(record, RelationHeader{2, 4, 8, 5, 60, 3, ""});
  writeRelationLine(record, 1, line({{8, "B:CUSTOMER"}, {9, "B:ORDERS"}}, 1));
  EXPECT_EQ(parseRelationHeader(record).tupleCount, 60);
  // Offsets 12 to 151 are slots 1 to 7, seven times 20 bytes, which this line leaves empty.
  EXPECT_EQ(record.substr(12, 140), std::string(140, ' '));
  const RelationLine back = parseRelationLine(record, 1);
  EXPECT_EQ(back.slot(8).masterName, "B:CUSTOMER");
  EXPECT_FALSE(back.duplicates);
  EXPECT_EQ(back.type, 1);
}

TEST(RelationLines, BadInputIsRefused) {
  std::string record(kRecord, ' ');
  EXPECT_THROW(writeRelationLine(record, 1, line({{9, "B:X"}}, 8)), FormatError);
  EXPECT_THROW(writeRelationLine(record, 9, line({{9, "B:X"}}, 1)), FormatError);
  EXPECT_THROW(writeRelationLine(record, 1, line({{9, "B:TOOLONGNAME"}}, 1)), FormatError);
  // The type sits at offset 197, so a record of 197 bytes is one short.
  EXPECT_THROW(parseRelationLine(std::string(197, ' '), 1), FormatError);
  record[197] = 'X';
  EXPECT_EQ(parseRelationLine(record, 1).type, 0);  // not a digit
}

TEST(RelationHeader, WrittenAsSixIntegersAnd28BlanksClearingTheUpdatedName) {
  std::string record(kRecord, 'x');
  record.replace(20, 10, "B:ORDERS  ");
  EXPECT_TRUE(parseRelationHeader(record).isOutdated());
  writeRelationHeader(record, RelationHeader{3, 2, 10, 7, 300, 3, ""});
  // Low byte first: 300 is 0x012C, stored as 2C 01.
  EXPECT_EQ(record.substr(0, 12),
            std::string("\x03\x00\x02\x00\x0A\x00\x07\x00\x2C\x01\x03\x00", 12));
  // These blanks cover offset 20, so writing the header also wipes the name and isOutdated() turns
  // false.
  EXPECT_EQ(record.substr(12, 28), std::string(28, ' '));
  EXPECT_EQ(record.substr(40), std::string(kRecord - 40, 'x'));  // line 1 kept
  const RelationHeader h = parseRelationHeader(record);
  EXPECT_FALSE(h.isOutdated());
  EXPECT_TRUE(h.usableForReports(128));
  EXPECT_FALSE(h.usableForReports(59));  // 3 x 2 x 10 > 59
  EXPECT_FALSE((RelationHeader{1, 1, 1, 1, 0, 1, ""}).usableForReports(128));
  EXPECT_THROW(parseRelationHeader(std::string(39, ' ')), FormatError);
}

TEST(RelationTuples, ThreeLinesPutTheFirstTupleInRecord4AndRecordsHoldTTuples) {
  EXPECT_EQ(firstTupleRecord(3), 4);
  // Two files, T = 3 tuples per record in a 16-byte record: 12 bytes used, 4 left blank.
  const std::vector<int> numbers = {1, 10, 2, 0, 3, 30, 4, 40};
  // Eight numbers make four tuples of two; three fill the first record and the fourth starts the
  // second, whose other 12 bytes stay blank.
  const std::vector<std::string> records = packTupleRecords(numbers, 2, 3, 16);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], std::string("\x01\x00\x0A\x00\x02\x00\x00\x00\x03\x00\x1E\x00    ", 16));
  EXPECT_EQ(records[1].substr(0, 4), std::string("\x04\x00\x28\x00", 4));
  EXPECT_EQ(records[1].substr(4), std::string(12, ' '));
  EXPECT_EQ(unpackTupleRecord(records[0], 2, 3), (std::vector<int>{1, 10, 2, 0, 3, 30}));
  EXPECT_THROW(packTupleRecords(numbers, 2, 5, 16), FormatError);  // 20 bytes > 16
  EXPECT_THROW(unpackTupleRecord(std::string(11, ' '), 2, 3), FormatError);
  // 40000 is above 32767, the most a signed 16-bit integer holds.
  EXPECT_THROW(packTupleRecords({1, 40000}, 2, 1, 16), FormatError);
}

TEST(WorkFiles, EntriesPackPerRecordAndFlagsAddressByThousands) {
  EXPECT_EQ(workEntrySize({6, 4}), 14);
  EXPECT_EQ(workEntriesPerRecord(14, 32), 2);
  const std::string entries = std::string(14, 'a') + std::string(14, 'b') + std::string(14, 'c');
  std::string file = "an earlier list, longer than this one";
  packWorkFile(entries, 14, 32, file);
  // 32 / 14 gives two entries a record, so three entries need two records; the old text is
  // replaced, not appended to.
  ASSERT_EQ(file.size(), 64u);
  EXPECT_EQ(file.substr(28, 4), "    ");
  EXPECT_EQ(file.substr(32, 14), std::string(14, 'c'));
  // The count must be passed in, since the last record holds one entry and then blanks.
  EXPECT_EQ(unpackWorkFile(file, 14, 32, 3), entries);
  EXPECT_THROW(workEntriesPerRecord(40, 32), FormatError);

  EXPECT_EQ(flagPlace(1).record, 1);
  // Two bytes a flag, 1000 flags a record: (1000 - 1) x 2 = 1998, and 1001 starts record 2.
  EXPECT_EQ(flagPlace(1000).offset, 1998u);
  EXPECT_EQ(flagPlace(1001).record, 2);
  EXPECT_EQ(flagPlace(1001).offset, 0u);
  std::string flags;
  setMatchedFlag(flags, 1001);
  // Setting flag 1001 grows the empty string to 1001 x 2 bytes; flag 1000 before it and flag 5000
  // past the end read as unset.
  EXPECT_EQ(flags.size(), 2002u);
  EXPECT_TRUE(isMatchedFlag(flags, 1001));
  EXPECT_FALSE(isMatchedFlag(flags, 1000));
  EXPECT_FALSE(isMatchedFlag(flags, 5000));
  EXPECT_THROW(flagPlace(0), FormatError);
}

}  // namespace
}  // namespace lister
