// Advisory locks between the operators of one data drive.  A lock guards a file by a hidden
// lock file beside it (".NAME.lock", the name in upper case, so every process finds the same
// one whatever case the file has); the lock is the kernel's flock on that file, so it is
// released when its holder ends in any way, a killed process included, and no lock is ever
// left stale.  An exclusive holder removes the lock file as it lets go; a taker checks that the
// file it locked is still the one of that name, so a removal never lets two holders in.  The
// lock file of a shared lock, or of a killed holder, stays behind empty and is used again.
//
//   std::optional<FileLock> held = FileLock::tryLock(indexPath, LockMode::Exclusive);
//   if (!held) ... another process holds it: show the waiting line and try again ...
//
// Locks conflict between processes and between two FileLock objects of one process alike.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace lister {

enum class LockMode { Shared, Exclusive };

class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { release(); }
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // The lock file that guards `target`.
  static std::filesystem::path lockPathFor(const std::filesystem::path& target);
  // The lock of `target` without waiting; nullopt while another holder has it in a conflicting
  // mode.  FileError when the lock file cannot be made (a missing or read-only directory).
  static std::optional<FileLock> tryLock(const std::filesystem::path& target, LockMode mode);
  // The lock of `target`, waiting as long as it takes: for locks held only for a short
  // read-modify-write.
  static FileLock lock(const std::filesystem::path& target, LockMode mode);

  bool held() const { return fd_ >= 0; }
  const std::filesystem::path& target() const { return target_; }
  void release();

 private:
  static std::optional<FileLock> take(const std::filesystem::path& target, LockMode mode,
                                      bool wait);
  int fd_ = -1;
  bool exclusive_ = false;
  std::filesystem::path target_;
};

// Which version of a file is on the disk: a file replaced by a rename, or rewritten, has
// another identity.
struct FileIdentity {
  std::uintmax_t device = 0, inode = 0;
  std::int64_t size = 0, modifiedNanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};
// nullopt when the file is missing or cannot be examined.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path);

// Locks that outlast one program: held from one program of a run to the next (the sort work
// files from the selection to the end of the output, a printer for all copies of a job) and
// released together when the run ends.
class RunLocks {
 public:
  bool holds(const std::filesystem::path& target) const;
  void keep(FileLock lock) { held_.push_back(std::move(lock)); }
  void releaseAll() { held_.clear(); }

 private:
  std::vector<FileLock> held_;
};

}  // namespace lister
