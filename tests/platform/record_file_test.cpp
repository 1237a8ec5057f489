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

// A view reads as get in every case: of the image for a whole record of a read-only file, small
// (copied) or large (mapped); of the spare buffer, padded, for the short tail, past the end and
// for a writable file.
TEST_F(RecordFileTest, AViewReadsAsGet) {
  for (size_t records : {2u, 3000u}) {
    std::string bytes;
    for (size_t n = 0; n < records; ++n)
      bytes += std::string(3, static_cast<char>('A' + n % 26)) + '.';
    bytes += "ZZ";  // a short tail
    tmp.writeFile("d.dat", bytes);
    const auto last = static_cast<std::int32_t>(records) + 1;
    for (Mode mode : {Mode::ReadOnly, Mode::ReadWrite}) {
      RecordFile f(tmp / "d.dat", 4, mode);
      for (std::int32_t n : {1, last - 1, last, last + 1, 32767}) {
        std::string spare = "left over";
        const std::string_view v = f.view(n, spare);
        const bool ofSpare = v.data() == spare.data();
        EXPECT_EQ(ofSpare, mode != Mode::ReadOnly || n >= last) << records << " " << n;
        EXPECT_EQ(std::string(v), f.get(n)) << records << " " << n;
        EXPECT_NO_THROW(f.checkTaken(v));
      }
      std::string spare;
      EXPECT_EQ(std::string(f.view(last, spare)), std::string("ZZ\0\0", 4));
      EXPECT_THROW(f.view(0, spare), FileError);
    }
  }
}

// A file last written an hour ago, with the same modification time after every change, so
// that only its inode, size and change time tell a changed file from the one read before.
void writeOldFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

// Small files are copied, larger ones mapped: both are taken again once changed.
TEST_F(RecordFileTest, AFileChangedSinceItWasLastReadIsReadAgain) {
  for (const std::string& tail : {std::string("BBBB"), std::string(3 * 4096, 'B')}) {
    const auto path = tmp / "d.dat";
    auto readFirst = [&] { return RecordFile(path, 4, Mode::ReadOnly).get(1); };
    writeOldFile(path, "AAAA" + tail);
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
           writeOldFile(tmp / "new.dat", "DDDD" + tail);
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
      EXPECT_EQ(readFirst(), c.first) << c.what << ", " << tail.size();
      EXPECT_EQ(readFirst(), c.first) << c.what << ", " << tail.size();
    }
  }
}

// A mapped file cut short by someone else while it is read: a record whose bytes went with the
// cut fails with ReadError, read after the cut or viewed before it and checked once its bytes
// are used, never a crash or zero bytes passed off as the file's; so does every
// read once vanished pages were touched.  Records the cut left whole still read, also those
// ending in a zero byte.  Opened again, the file reads as it now is.
TEST_F(RecordFileTest, AMappedFileCutShortWhileReadFailsTheRead) {
  constexpr int kLength = 100;
  std::string bytes;
  for (int n = 1; n <= 100; ++n) {
    std::string record(kLength, static_cast<char>('A' + n % 26));
    if (n == 2 || n == 100) record.back() = '\0';
    if (n == 41) record[95] = '\0';  // the first page ends in a zero byte too
    bytes += record;
  }
  enum Outcome { kReads, kFails, kFailsFromNowOn };  // the last when vanished pages are read
  struct Cut {
    std::int64_t size;  // of 10000 bytes, pages at 4096 and 8192
    std::int32_t record;
    Outcome outcome;
  };
  const Cut cuts[] = {
      {10000, 2, kReads},            // not cut: records ending in a zero byte
      {10000, 100, kReads},          // the same at the end of the file
      {9050, 100, kFails},           // within the last page: zeros past the cut, no fault
      {9050, 91, kFails},            // the record the cut goes through
      {9050, 90, kReads},            // whole before the cut
      {9050, 2, kReads},             // whole, ending in a zero byte
      {8192, 100, kFailsFromNowOn},  // the last page is gone
      {5000, 90, kFailsFromNowOn},   // in a page that is gone
      {5000, 60, kFails},            // in the page of the cut, past it
      {150, 2, kFailsFromNowOn},     // in the first page: the next page is gone
      {0, 1, kFailsFromNowOn},       // nothing left
  };
  const auto path = tmp / "cut.dat";
  for (const Cut& c : cuts) {
    tmp.writeFile("cut.dat", bytes);
    RecordFile f(path, kLength, Mode::ReadOnly);
    EXPECT_EQ(f.get(2), bytes.substr(kLength, kLength));
    // A view taken before the cut and used after it: the check on the bytes used tells.
    std::string spare;
    const std::string_view view = f.view(c.record, spare);
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(c.size));
    const auto at = static_cast<size_t>(c.record - 1) * kLength;
    const std::string taken(view);
    try {
      f.checkTaken(view);
      EXPECT_EQ(taken, bytes.substr(at, kLength)) << c.size << " " << c.record;
      EXPECT_EQ(c.outcome, kReads) << "view " << c.size << " " << c.record;
    } catch (const FileError& e) {
      EXPECT_NE(c.outcome, kReads) << "view " << c.size << " " << c.record;
      EXPECT_EQ(e.kind(), FileError::Kind::ReadError);
    }
    try {
      EXPECT_EQ(f.get(c.record), bytes.substr(at, kLength)) << c.size << " " << c.record;
      EXPECT_EQ(c.outcome, kReads) << c.size << " " << c.record;
    } catch (const FileError& e) {
      EXPECT_NE(c.outcome, kReads) << c.size << " " << c.record;
      EXPECT_EQ(e.kind(), FileError::Kind::ReadError);
    }
    if (c.outcome == kFailsFromNowOn) {
      EXPECT_THROW(f.get(2), FileError) << c.size;
    }
    f.close();
    RecordFile again(path, kLength, Mode::ReadOnly);
    EXPECT_EQ(again.recordCount(), (c.size + kLength - 1) / kLength);
    if (c.size > 0) {
      EXPECT_EQ(again.get(1), bytes.substr(0, kLength));
    }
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
