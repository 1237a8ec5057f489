#include "platform/record_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "temp_dir.h"

namespace lister {
namespace {

using lister::testing::TempDir;
using Mode = RecordFile::Mode;

std::string zeros(size_t n) { return std::string(n, '\0'); }

class RecordFileTest : public ::testing::Test {
 protected:
  void TearDown() override { FaultInjection::reset(); }
  TempDir tmp;
};

TEST_F(RecordFileTest, PastTheEndAndShortTailReadAsZeroBytes) {
  tmp.writeFile("d.dat", "AAAABBBBCC");  // two records and a short third
  for (Mode mode : {Mode::ReadOnly, Mode::ReadWrite}) {
    RecordFile f(tmp / "d.dat", 4, mode);
    EXPECT_EQ(f.recordCount(), 3);
    EXPECT_EQ(f.get(2), "BBBB");
    EXPECT_EQ(f.get(3), std::string("CC\0\0", 4));
    EXPECT_EQ(f.get(4), zeros(4));
    EXPECT_EQ(f.get(32767), zeros(4));
    EXPECT_THROW(f.get(0), FileError);
  }
}

// A file last written an hour ago, with the same modification time after every change, so
// that only its inode, size and change time tell a changed file from the one read before.
void writeOldFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

TEST_F(RecordFileTest, AFileChangedSinceItWasLastReadIsReadAgain) {
  const auto path = tmp / "d.dat";
  auto readFirst = [&] { return RecordFile(path, 4, Mode::ReadOnly).get(1); };
  writeOldFile(path, "AAAABBBB");
  EXPECT_EQ(readFirst(), "AAAA");
  EXPECT_EQ(readFirst(), "AAAA");
  const auto stamp = std::filesystem::last_write_time(path);

  struct Change {
    const char* what;
    std::function<void()> make;
    std::string first;
  };
  const Change changes[] = {
      {"rewritten in place, same size and time",
       [&] {
         std::ofstream(path, std::ios::binary | std::ios::in) << "CCCC";
         std::filesystem::last_write_time(path, stamp);
       },
       "CCCC"},
      {"replaced by another file",
       [&] {
         writeOldFile(tmp / "new.dat", "DDDDBBBB");
         std::filesystem::last_write_time(tmp / "new.dat", stamp);
         std::filesystem::rename(tmp / "new.dat", path);
       },
       "DDDD"},
      {"written through a record file",
       [&] { RecordFile(path, 4, Mode::ReadWrite).put(1, "EEEE"); }, "EEEE"},
      {"cut short", [&] { std::filesystem::resize_file(path, 2); }, std::string("EE\0\0", 4)},
  };
  for (const Change& c : changes) {
    c.make();
    EXPECT_EQ(readFirst(), c.first) << c.what;
    EXPECT_EQ(readFirst(), c.first) << c.what;
  }
}

TEST_F(RecordFileTest, PutPadsCutsAndExtendsWithZeroGaps) {
  {
    RecordFile f(tmp / "d.dat", 4, Mode::Create);
    f.put(1, "ab");
    f.put(3, "toolong");
    EXPECT_EQ(f.get(1), std::string("ab\0\0", 4));  // read back before any flush
    EXPECT_EQ(f.get(3), "tool");
    EXPECT_EQ(f.recordCount(), 3);
    f.close();
  }
  EXPECT_EQ(tmp.readFile("d.dat"), std::string("ab\0\0", 4) + zeros(4) + "tool");
}

TEST_F(RecordFileTest, WritesAndReadsInterleavedAcrossBlocks) {
  RecordFile f(tmp / "big.dat", 100, Mode::Create);
  for (int n = 1; n <= 5000; ++n) f.put(n, std::to_string(n));
  EXPECT_EQ(f.get(1).substr(0, 1), "1");  // loads a block while later records are pending
  for (int n = 5000; n >= 1; n -= 7) f.put(n, "R" + std::to_string(n));
  for (int n = 1; n <= 5000; ++n) {
    std::string want = ((5000 - n) % 7 == 0 ? "R" : "") + std::to_string(n);
    ASSERT_EQ(f.get(n).substr(0, want.size()), want) << n;
  }
  f.close();
  RecordFile r(tmp / "big.dat", 100, Mode::ReadOnly);
  EXPECT_EQ(r.recordCount(), 5000);
  EXPECT_EQ(r.get(4993).substr(0, 5), "R4993");
  EXPECT_EQ(r.get(4999).substr(0, 4), "4999");
}

TEST_F(RecordFileTest, ReadWriteKeepsContentAndCreateTruncates) {
  tmp.writeFile("d.dat", "1111222233334444");
  {
    RecordFile f(tmp / "d.dat", 4, Mode::ReadWrite);
    f.put(2, "xxxx");
  }
  EXPECT_EQ(tmp.readFile("d.dat"), "1111xxxx33334444");
  RecordFile f(tmp / "d.dat", 4, Mode::Create);
  EXPECT_EQ(f.recordCount(), 0);
}

TEST_F(RecordFileTest, OpenAndWriteErrors) {
  try {
    RecordFile f(tmp / "missing.dat", 10, Mode::ReadOnly);
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(e.kind(), FileError::Kind::NotFound);
  }
  EXPECT_THROW(RecordFile(tmp / "x", 0, Mode::Create), std::invalid_argument);
  tmp.writeFile("r.dat", "abcd");
  RecordFile ro(tmp / "r.dat", 4, Mode::ReadOnly);
  EXPECT_THROW(ro.put(1, "zz"), FileError);

  RecordFile f(tmp / "full.dat", 4, Mode::Create);
  FaultInjection::diskFullAfter(6);
  f.put(1, "aaaa");
  f.put(2, "bbbb");
  try {
    f.flush();
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(e.kind(), FileError::Kind::DiskFull);
  }
  FaultInjection::reset();
  EXPECT_EQ(f.get(1), "aaaa");  // what reached the disk reads back as it is
  EXPECT_EQ(f.get(2), std::string("bb\0\0", 4));
  EXPECT_NO_THROW(f.close());
}

}  // namespace
}  // namespace lister
