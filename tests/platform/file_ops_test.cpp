#include "platform/file_ops.h"

#include <gtest/gtest.h>

#include "platform/file_error.h"
#include "temp_dir.h"

namespace lister {
namespace {

using lister::testing::TempDir;

class FileOps : public ::testing::Test {
 protected:
  void TearDown() override { FaultInjection::reset(); }
  TempDir tmp;
};

TEST_F(FileOps, AtomicWriteReplacesOrLeavesTheOldFileWhole) {
  writeFileAtomic(tmp / "SCREEN.ADM", "first");
  EXPECT_EQ(readWholeFile(tmp / "SCREEN.ADM"), "first");
  FaultInjection::diskFullAfter(3);
  EXPECT_THROW(writeFileAtomic(tmp / "SCREEN.ADM", "second version"), FileError);
  FaultInjection::reset();
  EXPECT_EQ(readWholeFile(tmp / "SCREEN.ADM"), "first");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1);
}

TEST_F(FileOps, RewriteKeepsThePermissionsOfTheOldFile) {
  namespace fs = std::filesystem;
  tmp.writeFile("private.sel", "old");
  fs::permissions(tmp / "private.sel", fs::perms::owner_read | fs::perms::owner_write);
  writeFileAtomic(tmp / "private.sel", "new");
  EXPECT_EQ(fs::status(tmp / "private.sel").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FileOps, AppendCutsBackAFailedWrite) {
  appendToFile(tmp / "a.txt", "abc");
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
  for (auto op : {+[](const std::filesystem::path& p) { fileSize(p); },
                  +[](const std::filesystem::path& p) { readWholeFile(p); },
                  +[](const std::filesystem::path& p) { renameFile(p, p.string() + "2"); }}) {
    try {
      op(tmp / "missing");
      ADD_FAILURE();
    } catch (const FileError& e) {
      EXPECT_EQ(e.kind(), FileError::Kind::NotFound);
      EXPECT_EQ(e.path(), tmp / "missing");
    }
  }
}

}  // namespace
}  // namespace lister
