/*
 * Checks file operations on real files in a temporary directory: rewrites, appends and output
 * files, also when the disk fills, a path is no regular file or a link leads out of a drive.
 * FaultInjection makes a write fail part way; its setting outlasts the call, so it is reset before
 * the next normal write. The DriveConfinement tests run the same scenes with each entry of
 * writers(), so a new way of writing is covered once it is added there.
 */
#include "platform/file_ops.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "platform/dos_path.h"
#include "platform/file_error.h"
#include "platform/printer.h"
#include "platform/record_file.h"
#include "platform/text_file.h"
#include "temp_dir.h"

namespace lister {
namespace {

using lister::testing::TempDir;

// Opening a FIFO waits for a writer, and the read ends when the last writer closes it, so this
// must run beside the writer on another thread.
std::string readFifo(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileOps : public ::testing::Test {
 protected:
  // Resets the fault even when a failed ASSERT leaves a test early, so that it cannot spill into
  // the next one.
  void TearDown() override { FaultInjection::reset(); }
  TempDir tmp;
};

TEST_F(FileOps, AtomicWriteReplacesOrLeavesTheOldFileWhole) {
  writeFileAtomic(tmp / "SCREEN.ADM", "first");
  EXPECT_EQ(readWholeFile(tmp / "SCREEN.ADM"), "first");
  // The limit is below the 14 bytes of the new text, so the write breaks off in the middle.
  FaultInjection::diskFullAfter(3);
  EXPECT_THROW(writeFileAtomic(tmp / "SCREEN.ADM", "second version"), FileError);
  FaultInjection::reset();
  EXPECT_EQ(readWholeFile(tmp / "SCREEN.ADM"), "first");
  // The old file is the only entry: the failed attempt left no temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1);
}

TEST_F(FileOps, RewriteKeepsThePermissionsOfTheOldFile) {
  namespace fs = std::filesystem;
  tmp.writeFile("private.sel", "old");
  fs::permissions(tmp / "private.sel", fs::perms::owner_read | fs::perms::owner_write);
  // A replacement is a new file and would get default permissions, which could open a private file
  // to others.
  writeFileAtomic(tmp / "private.sel", "new");
  EXPECT_EQ(fs::status(tmp / "private.sel").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

// A work file's next version is written over the previous one kept beside it and swapped in.
TEST_F(FileOps, WorkFilesAreReplacedThroughTheirSpareVersion) {
  namespace fs = std::filesystem;
  const fs::path file = tmp / "INDEX.SRT", spare = tmp / ".INDEX.SRT.spare";
  writeFileAtomic(file, "first version", Durability::WorkFile);
  EXPECT_FALSE(fs::exists(spare));  // nothing to keep yet
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

  struct stat second, fourth;
  // The second version goes to a new file and the first becomes the spare; the third is written
  // over the first, and the fourth over the second. So the second and fourth share an inode, and
  // the spare ends up holding the third. The lengths differ so that leftovers of a longer text
  // would show.
  for (const std::string v : {"second, a longer version", "third", "fourth one"}) {
    writeFileAtomic(file, v, Durability::WorkFile);
    if (v.starts_with("second")) {
      ASSERT_EQ(::stat(file.c_str(), &second), 0);
    }
  }
  ASSERT_EQ(::stat(file.c_str(), &fourth), 0);
  EXPECT_EQ(readWholeFile(file), "fourth one");
  EXPECT_EQ(readWholeFile(spare), "third");  // cut to its own length
  EXPECT_EQ(second.st_ino, fourth.st_ino);   // two files serve in turn
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // Just the work file and its spare; no temporary file remains.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), {}), 2);

  // A full disk while the spare is written leaves the work file as it was, and no spare.
  FaultInjection::diskFullAfter(2);
  EXPECT_THROW(writeFileAtomic(file, "fifth", Durability::WorkFile), FileError);
  FaultInjection::reset();
  EXPECT_EQ(readWholeFile(file), "fourth one");
  EXPECT_FALSE(fs::exists(spare));
}

// A spare that is a link, a folder, a second name of another file, or one another writer holds
// is left alone: the new version goes through a temporary file instead.
TEST_F(FileOps, AWorkFileSpareThatCannotServeIsLeftAlone) {
  namespace fs = std::filesystem;
  const fs::path file = tmp / "CONTROL.SRT", spare = tmp / ".CONTROL.SRT.spare";
  const fs::path outside = tmp / "elsewhere.txt";
  tmp.writeFile("elsewhere.txt", "not to be written");
  int heldBy = -1;
  const std::vector<std::function<void()>> spares{
      [&] { fs::create_symlink(outside, spare); },
      [&] { fs::create_directory(spare); },
      [&] { fs::create_hard_link(outside, spare); },
      [&] {
        // The copy is an ordinary file with one name, so only the lock stands in the way. flock
        // belongs to the open descriptor, so it also conflicts within this process.
        fs::copy_file(outside, spare);
        heldBy = ::open(spare.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(heldBy, LOCK_EX), 0);
      },
  };
  for (size_t i = 0; i < spares.size(); ++i) {
    writeFileAtomic(file, "old", Durability::WorkFile);
    // From the second round on, writing "old" leaves a normal spare, which must go before the
    // special one can be made. remove_all takes away a link itself, not its target.
    fs::remove_all(spare);
    spares[i]();
    writeFileAtomic(file, "new " + std::to_string(i), Durability::WorkFile);
    EXPECT_EQ(readWholeFile(file), "new " + std::to_string(i)) << i;
    EXPECT_EQ(readWholeFile(outside), "not to be written") << i;
    // symlink_status does not follow links, so only the hard link and the locked copy are read
    // here.
    if (fs::is_regular_file(fs::symlink_status(spare))) {
      EXPECT_EQ(readWholeFile(spare), "not to be written") << i;
    }
    fs::remove_all(spare);
  }
  ::close(heldBy);
}

TEST_F(FileOps, AppendCutsBackAFailedWrite) {
  appendToFile(tmp / "a.txt", "abc");
  // There is room for less than the four new bytes. Had the part already written stayed, the next
  // append would not give "abch".
  FaultInjection::diskFullAfter(1);
  EXPECT_THROW(appendToFile(tmp / "a.txt", "defg"), FileError);
  FaultInjection::reset();
  appendToFile(tmp / "a.txt", "h");
  EXPECT_EQ(readWholeFile(tmp / "a.txt"), "abch");
}

TEST_F(FileOps, ExistRemoveRenameSize) {
  EXPECT_FALSE(fileExists(tmp / "x"));
  EXPECT_FALSE(fileExists(tmp.path()));  // a directory is not a file
  EXPECT_FALSE(removeFile(tmp / "x"));
  tmp.writeFile("x", "12345");
  tmp.writeFile("y", "old");
  EXPECT_EQ(fileSize(tmp / "x"), 5);
  renameFile(tmp / "x", tmp / "y");
  EXPECT_FALSE(fileExists(tmp / "x"));
  EXPECT_EQ(readWholeFile(tmp / "y"), "12345");
  EXPECT_TRUE(removeFile(tmp / "y"));
  // The plus turns each lambda into a plain function pointer, which gives the three one common
  // type for the list.
  for (auto op : {+[](const std::filesystem::path& p) { fileSize(p); },
                  +[](const std::filesystem::path& p) { readWholeFile(p); },
                  +[](const std::filesystem::path& p) { renameFile(p, p.string() + "2"); }}) {
    try {
      op(tmp / "missing");
      ADD_FAILURE();
    } catch (const FileError& e) {
      EXPECT_EQ(e.kind(), FileError::Kind::NotFound);
      // For a rename too, the error names the source path.
      EXPECT_EQ(e.path(), tmp / "missing");
    }
  }
}

TEST_F(FileOps, OutputFilesReplaceRegularFilesAndWriteDevicesInPlace) {
  namespace fs = std::filesystem;
  // A regular file behind a link: the file is replaced, the link stays.
  tmp.writeFile("real.txt", "old");
  fs::create_symlink(tmp / "real.txt", tmp / "link.txt");
  writeOutputFile(tmp / "link.txt", "new");
  EXPECT_TRUE(fs::is_symlink(tmp / "link.txt"));
  EXPECT_EQ(tmp.readFile("real.txt"), "new");
  // A FIFO stays a FIFO and its reader gets the bytes.
  ASSERT_EQ(::mkfifo((tmp / "fifo").c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = readFifo(tmp / "fifo"); });
  writeOutputFile(tmp / "fifo", "screen");
  // The thread writes to received until it ends, so the string may be read only after the join.
  reader.join();
  EXPECT_EQ(received, "screen");
  EXPECT_TRUE(fs::is_fifo(tmp / "fifo"));
  // A directory is no output file; nothing is left beside it.
  fs::create_directory(tmp / "dir");
  EXPECT_THROW(writeOutputFile(tmp / "dir", "x"), FileError);
  // Without commit the old file stays as it was and no temporary file is left.
  {
    OutputFile half(tmp / "real.txt");
    half.write("half");
  }
  EXPECT_EQ(tmp.readFile("real.txt"), "new");
  // The four are real.txt, link.txt, fifo and dir.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), {}), 4);
}

TEST_F(FileOps, NonRegularFilesCannotBeReadAndNeverBlock) {
  namespace fs = std::filesystem;
  // Nobody writes to this FIFO, so a reader that opened it in the usual blocking way would hang
  // here instead of failing.
  ASSERT_EQ(::mkfifo((tmp / "ORDERS.CTL").c_str(), 0600), 0);
  fs::create_directory(tmp / "ORDERS.IND");
  for (const char* name : {"ORDERS.CTL", "ORDERS.IND"}) {
    SCOPED_TRACE(name);
    try {
      readWholeFile(tmp / name);
      ADD_FAILURE() << "read";
    } catch (const FileError& e) {
      EXPECT_EQ(e.kind(), FileError::Kind::ReadError);
    }
    EXPECT_THROW(RecordFile(tmp / name, 10, RecordFile::Mode::ReadOnly), FileError);
    // pathExists is true for an entry of any kind, while fileExists is false for a directory.
    EXPECT_TRUE(pathExists(tmp / name));
  }
  EXPECT_FALSE(pathExists(tmp / "MISSING.CTL"));
}

// Every writer of the platform, on one path.
struct Writer {
  const char* name;
  std::function<void(const std::filesystem::path&)> write;
};
// Each entry carries its write through to the end and starts the file with "new"; the tests
// compare only those three characters, so a writer may put more after them.
const std::vector<Writer>& writers() {
  static const std::vector<Writer> all = {
      {"atomic rewrite", [](const auto& p) { writeFileAtomic(p, "new"); }},
      {"append", [](const auto& p) { appendToFile(p, "new"); }},
      {"record file",
       [](const auto& p) { RecordFile(p, 3, RecordFile::Mode::Create).put(1, "new"); }},
      {"text file",
       [](const auto& p) {
         TextWriter w(p);
         w.print("new");
         w.commit();
       }},
      {"file printer",
       [](const auto& p) {
         auto printer = openPrinterDevice("file:" + p.string(), "/");
         printer->write("new");
         printer->close();
       }},
  };
  return all;
}

// Only data belongs to a drive; elsewhere lies beside it and stands for the rest of the disk. The
// writers get plain paths and are never handed this table, yet the drive set here has to count for
// them.
class DriveConfinement : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(tmp / "data");
    fs::create_directories(tmp / "elsewhere");
    drives.set('B', tmp / "data");
  }
  TempDir tmp;
  DriveTable drives;
};

TEST_F(DriveConfinement, LinksLeadingOutsideTheDriveAreNeverWrittenThrough) {
  namespace fs = std::filesystem;
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    // Victim and drive are built afresh for each writer, so what one did cannot hide or cause a
    // failure of the next.
    tmp.writeFile("elsewhere/victim", "old");
    fs::remove_all(tmp / "data");
    fs::create_directories(tmp / "data");
    fs::create_symlink(tmp / "elsewhere/victim", tmp / "data/SCREEN.PRT");
    // The target does not exist, so a writer that creates missing files could make it through the
    // link.
    fs::create_symlink(tmp / "elsewhere/created", tmp / "data/DANGLING.DAT");
    // Here the file name itself is no link but its folder is, so looking at the last part of the
    // path is not enough.
    fs::create_directory_symlink(tmp / "elsewhere", tmp / "data/SUB");
    for (const char* name : {"SCREEN.PRT", "DANGLING.DAT", "SUB/NEW.DAT"}) {
      try {
        w.write(tmp / "data" / name);
        ADD_FAILURE() << name << " written";
      } catch (const FileError& e) {
        EXPECT_EQ(e.kind(), FileError::Kind::AccessDenied) << name;
      }
    }
    EXPECT_EQ(tmp.readFile("elsewhere/victim"), "old");
    EXPECT_FALSE(fs::exists(tmp / "elsewhere/created"));
    EXPECT_FALSE(fs::exists(tmp / "elsewhere/NEW.DAT"));
    // Only the victim is there, so no temporary file was dropped outside the drive either.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp / "elsewhere"), {}), 1);
  }
}

TEST_F(DriveConfinement, LinksInsideTheDriveAndPathsOutsideEveryDriveKeepWorking) {
  namespace fs = std::filesystem;
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    fs::remove_all(tmp / "data");
    fs::create_directories(tmp / "data/real");
    tmp.writeFile("data/real/ORDERS.DAT", "");
    // A relative target counts from the folder of the link, so this one stays inside data.
    fs::create_symlink("real/ORDERS.DAT", tmp / "data/ORDERS.DAT");
    w.write(tmp / "data/ORDERS.DAT");
    EXPECT_TRUE(fs::is_symlink(tmp / "data/ORDERS.DAT"));  // the link is kept, its file written
    EXPECT_EQ(tmp.readFile("data/real/ORDERS.DAT").substr(0, 3), "new");
    // Without this the text of the writer before would still be there, and the check below could
    // pass though nothing was written.
    fs::remove(tmp / "elsewhere/out.txt");
    w.write(tmp / "elsewhere/out.txt");
    EXPECT_EQ(tmp.readFile("elsewhere/out.txt").substr(0, 3), "new");
  }
}

}  // namespace
}  // namespace lister
