/*
 * Checks locks on a file name, which are kept through a lock file beside it. tryLock gives nullopt
 * when a holder's mode conflicts; a FileLock holds until it is released or destroyed, and RunLocks
 * collects such locks until releaseAll. Locks conflict within one process too, so holder and
 * refused taker can share a test; only the killed holder needs a process of its own.
 */
#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/temp_dir.h"

namespace lister::testing {
namespace {

namespace fs = std::filesystem;

TEST(FileLock, ConflictsFollowTheModes) {
  struct Case {
    LockMode first, second;
    bool secondGranted;
  };
  const Case cases[] = {
      {LockMode::Shared, LockMode::Shared, true},
      {LockMode::Shared, LockMode::Exclusive, false},
      {LockMode::Exclusive, LockMode::Shared, false},
      {LockMode::Exclusive, LockMode::Exclusive, false},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << static_cast<int>(c.first) << "/" << static_cast<int>(c.second));
    std::optional<FileLock> first = FileLock::tryLock(dir / "INDEX.SRT", c.first);
    ASSERT_TRUE(first && first->held());
    // Another spelling of the name is the same file to the programs, and the same lock.
    EXPECT_EQ(FileLock::tryLock(dir / "index.srt", c.second).has_value(), c.secondGranted);
    // A refused taker leaves the holder's lock as it was.
    EXPECT_EQ(FileLock::tryLock(dir / "INDEX.SRT", c.second).has_value(), c.secondGranted);
    // Locks granted in the checks above were temporaries and are gone by now, so first is the last
    // holder when it lets go.
    first->release();
    EXPECT_TRUE(FileLock::tryLock(dir / "INDEX.SRT", c.second).has_value());
  }
}

TEST(FileLock, ExclusiveHolderTakesItsLockFileAwayAndSharedLeavesIt) {
  TempDir dir;
  const fs::path lockFile = FileLock::lockPathFor(dir / "FORM.ADM");
  EXPECT_EQ(lockFile, dir / ".FORM.ADM.lock");
  { FileLock held = FileLock::lock(dir / "FORM.ADM", LockMode::Exclusive); }
  EXPECT_FALSE(fs::exists(lockFile));
  { FileLock held = FileLock::lock(dir / "FORM.ADM", LockMode::Shared); }
  EXPECT_TRUE(fs::exists(lockFile));
  // The lock file left behind locks nothing by itself; without a live holder even an exclusive
  // lock is granted.
  EXPECT_TRUE(FileLock::tryLock(dir / "FORM.ADM", LockMode::Exclusive).has_value());
}

TEST(FileLock, KilledHolderLeavesNoLock) {
  TempDir dir;
  int ready[2];
  // The parent waits on this pipe until the child has tried for its lock; otherwise it could ask
  // before the lock is there.
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto held = FileLock::tryLock(dir / "ORDERS.CTR", LockMode::Exclusive);
    char c = held ? 'y' : 'n';
    // _exit skips the destructors and exit handlers the child inherited, so it cannot remove the
    // parent's directory.
    if (write(ready[1], &c, 1) != 1) _exit(2);
    pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  EXPECT_FALSE(FileLock::tryLock(dir / "ORDERS.CTR", LockMode::Shared).has_value());
  kill(child, SIGKILL);
  // kill returns before the child is gone; only after the wait is its lock sure to be free.
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(FileLock::tryLock(dir / "ORDERS.CTR", LockMode::Exclusive).has_value());
  close(ready[0]);
  close(ready[1]);
}

TEST(RunLocks, HoldsTheLocksKeptUntilReleased) {
  TempDir dir;
  RunLocks run;
  run.keep(FileLock::lock(dir / "INDEX.SRT", LockMode::Exclusive));
  EXPECT_TRUE(run.holds(dir / "index.srt"));
  EXPECT_FALSE(run.holds(dir / "CONTROL.SRT"));
  EXPECT_FALSE(FileLock::tryLock(dir / "INDEX.SRT", LockMode::Exclusive).has_value());
  run.releaseAll();
  EXPECT_FALSE(run.holds(dir / "INDEX.SRT"));
  EXPECT_TRUE(FileLock::tryLock(dir / "INDEX.SRT", LockMode::Exclusive).has_value());
}

}  // namespace
}  // namespace lister::testing
