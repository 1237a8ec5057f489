/*
 * Checks the fixed 80-byte form of an admin entry and the table such records make up, working on
 * strings in memory without touching a file. One sample entry is serialised, compared byte by byte
 * and parsed back. The tests then cover the edges: integers out of range, names too long, records
 * that end the table, a short tail, and names that differ only in drive.
 */
#include "formats/admin_file.h"

#include <gtest/gtest.h>

#include "formats/byte_codec.h"
#include "formats/format_error.h"

namespace lister {
namespace {

AdminEntry customers() {
  // Both names fill their 10 bytes exactly, while the 11-character text falls one short of its 12
  // and so shows the padding.
  return AdminEntry{"B:CUSTOMER", "B:CUSTOMER",          "ADM1", "AL", "CUSTOMER NO",
                    258,          "CUSTOMER MASTER FILE"};
}

TEST(AdminFile, RecordLayoutToTheByte) {
  const std::string r = serialiseAdminRecord(customers());
  ASSERT_EQ(r.size(), 80u);
  EXPECT_EQ(r.substr(0, 10), "B:CUSTOMER");
  EXPECT_EQ(r.substr(10, 10), "B:CUSTOMER");
  EXPECT_EQ(r.substr(20, 4), "ADM1");
  EXPECT_EQ(r.substr(24, 2), "AL");
  EXPECT_EQ(r.substr(26, 12), "CUSTOMER NO ");
  // sequenceLength 258 is the bytes 2 and 1, low byte first.
  EXPECT_EQ(static_cast<unsigned char>(r[38]), 2);
  EXPECT_EQ(static_cast<unsigned char>(r[39]), 1);
  EXPECT_EQ(r.substr(40), std::string("CUSTOMER MASTER FILE") + std::string(20, ' '));
  // Parsing keeps the padding blanks, so the result equals the padded entry and not customers()
  // itself.
  EXPECT_EQ(parseAdminRecord(r),
            (AdminEntry{"B:CUSTOMER", "B:CUSTOMER", "ADM1", "AL", "CUSTOMER NO ", 258,
                        "CUSTOMER MASTER FILE" + std::string(20, ' ')}));
}

TEST(AdminFile, NegativeIntegersAreTwosComplementAndOverflowIsRefused) {
  AdminEntry e = customers();
  e.sequenceLength = -2;
  const std::string r = serialiseAdminRecord(e);
  EXPECT_EQ(static_cast<unsigned char>(r[38]), 0xFE);
  EXPECT_EQ(static_cast<unsigned char>(r[39]), 0xFF);
  EXPECT_EQ(parseAdminRecord(r).sequenceLength, -2);
  // One above 32767, the largest value two signed bytes hold.
  e.sequenceLength = 32768;
  EXPECT_THROW(serialiseAdminRecord(e), FormatError);
  // Back in range, so that only the name can cause the next throw.
  e.sequenceLength = 5;
  e.masterName = "B:CUSTOMERS";  // 11 characters
  EXPECT_THROW(serialiseAdminRecord(e), FormatError);
}

TEST(AdminFile, OnlyAFirstByteBelow32EndsTheTable) {
  AdminEntry blankMaster = customers();
  blankMaster.masterName = "";
  // A blank name starts with byte 32 and is still an entry; the valid record after the terminator
  // must not be read, which leaves two.
  std::string file = serialiseAdminRecord(customers()) + serialiseAdminRecord(blankMaster) +
                     screenAdminTerminator(customers()) + serialiseAdminRecord(customers());
  const std::vector<AdminEntry> entries = parseAdminFile(file);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].masterName, std::string(10, ' '));
  // The terminator: byte 1 then nine blanks, the rest of the entry kept.
  const std::string end = screenAdminTerminator(customers());
  EXPECT_EQ(end.substr(0, 10), std::string("\x01") + std::string(9, ' '));
  EXPECT_EQ(end.substr(10), serialiseAdminRecord(customers()).substr(10));
  // An unwritten (zero) record and an empty file end it as well.
  EXPECT_TRUE(parseAdminFile(std::string(80, '\0')).empty());
  EXPECT_TRUE(parseAdminFile("").empty());
}

TEST(AdminFile, FormTerminatorMarksBothNames) {
  const std::string end = formAdminTerminator(customers());
  EXPECT_EQ(end.substr(0, 10), std::string("\x01") + std::string(9, ' '));
  EXPECT_EQ(end.substr(10, 10), std::string("\x01") + std::string(9, ' '));
}

TEST(AdminFile, ShortLastRecordReadsZeroPadded) {
  // The tail is 15 bytes: a full master name and five bytes of the entry name, with zeros standing
  // for the other 65.
  const std::string file = serialiseAdminRecord(customers()) + "B:ORDERS  B:ORD";
  const std::vector<AdminEntry> entries = parseAdminFile(file);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].entryName, std::string("B:ORD") + std::string(5, '\0'));
  EXPECT_EQ(entries[1].sequenceLength, 0);
  EXPECT_THROW(parseAdminRecord(std::string(81, ' ')), FormatError);
}

TEST(AdminFile, NamesCompareFromTheThirdCharacterAndTakeTheDataDrive) {
  // Neither the drive letter nor trailing blanks count in the comparison.
  EXPECT_TRUE(sameStoredName("A:ORDERS  ", "B:ORDERS"));
  EXPECT_FALSE(sameStoredName("A:ORDERS  ", "B:ORDER"));
  AdminEntry e = customers();
  e.masterName = "A:CUSTOMER";
  applyDataDrive(e, 'C');
  EXPECT_EQ(e.masterName, "C:CUSTOMER");
  EXPECT_EQ(e.entryName, "C:CUSTOMER");
}

}  // namespace
}  // namespace lister
