/*
 * Checks how temporary files are named, cleaned up and swapped in for their target. A temporary's
 * name holds its creator's process id, and the cleanup uses that to tell leftovers of ended
 * processes from files still in use. FileReplacement writes to such a file beside the target and
 * replaces the target at commit.
 */
#include "platform/temp_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "platform/temp_dir.h"

namespace lister::testing {
namespace {

namespace fs = std::filesystem;

// The process id of a process that has ended.
long endedProcess() {
  const pid_t child = fork();
  // _exit skips the exit handlers and stream buffers the child inherited from the test program.
  if (child == 0) _exit(0);
  // Reaping the child matters: until then its process id still exists as a zombie and would look
  // alive.
  waitpid(child, nullptr, 0);
  return static_cast<long>(child);
}

TEST(TempFiles, NamesCarryTheCreatorsProcessId) {
  const fs::path name = temporaryNameFor("/data/ORDERS.CTR");
  EXPECT_EQ(name.parent_path(), "/data");
  EXPECT_EQ(temporaryOwner(name), static_cast<long>(getpid()));
  struct Case {
    const char* name;
    std::optional<long> owner;
  };
  // An owner is read only from a nonempty name, ".tmp", a nonzero decimal id, "_" and eight
  // lowercase hex digits; each case without one breaks one part of that form.
  const Case cases[] = {
      {"X.DAT.tmp42_0123abcd", 42}, {"X.DAT.tmp42_0123abc", {}},  {"X.DAT.tmp_0123abcd", {}},
      {"X.DAT.tmp4x_0123abcd", {}}, {"X.DAT.tmp42_0123ABCD", {}}, {".tmp42_0123abcd", {}},
      {"X.DAT.tmp0_0123abcd", {}},  {"X.DAT.tmp9a4b2c1d", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(temporaryOwner(c.name), c.owner) << c.name;
}

TEST(TempFiles, OrphansOfEndedProcessesAreRemovedOthersStay) {
  TempDir dir;
  const long ended = endedProcess();
  const std::string orphan = "SALES.DAT.tmp" + std::to_string(ended) + "_00c0ffee";
  const std::string ours = temporaryNameFor(dir / "SALES.DAT").filename().string();
  const std::string living = "SALES.DAT.tmp1_00c0ffee";  // init runs as long as the machine
  for (const std::string& name : {orphan, ours, living, std::string("SALES.DAT")})
    dir.writeFile(name, "x");
  EXPECT_EQ(removeOrphanTemporaries(dir.path()), 1);
  EXPECT_FALSE(fs::exists(dir / orphan));
  for (const std::string& name : {ours, living, std::string("SALES.DAT")})
    EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_EQ(removeOrphanTemporaries(dir / "missing"), 0);
}

TEST(FileReplacement, TargetChangesOnlyAtCommit) {
  TempDir dir;
  dir.writeFile("NEW.DAT", "old");
  {
    FileReplacement dropped(dir / "NEW.DAT");
    appendToFile(dropped.path(), "half");
  }
  EXPECT_EQ(dir.readFile("NEW.DAT"), "old");
  FileReplacement kept(dir / "NEW.DAT");
  appendToFile(kept.path(), "whole");
  EXPECT_EQ(dir.readFile("NEW.DAT"), "old");
  kept.commit();
  EXPECT_EQ(dir.readFile("NEW.DAT"), "whole");
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  // One file left means the dropped temporary was deleted and the committed one took the target's
  // place.
  EXPECT_EQ(files, 1);
  EXPECT_THROW(FileReplacement(dir / "missing" / "X.DAT"), FileError);
}

}  // namespace
}  // namespace lister::testing
