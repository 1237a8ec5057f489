#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <utility>

#include "platform/file_error.h"

namespace lister {

namespace fs = std::filesystem;

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      exclusive_(other.exclusive_),
      target_(std::move(other.target_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    exclusive_ = other.exclusive_;
    target_ = std::move(other.target_);
  }
  return *this;
}

void FileLock::release() {
  if (fd_ < 0) return;
  // The only holder takes its lock file away (a shared holder cannot know it is the last one);
  // closing the lock file's descriptor ends the lock.
  if (exclusive_) ::unlink(lockPathFor(target_).c_str());
  ::close(std::exchange(fd_, -1));
}

fs::path FileLock::lockPathFor(const fs::path& target) {
  std::string name = target.filename().string();
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return target.parent_path() / ("." + name + ".lock");
}

std::optional<FileLock> FileLock::take(const fs::path& target, LockMode mode, bool wait) {
  const fs::path lockPath = lockPathFor(target);
  const int operation = (mode == LockMode::Shared ? LOCK_SH : LOCK_EX) | (wait ? 0 : LOCK_NB);
  for (;;) {
    FileLock lock;
    lock.fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (lock.fd_ < 0) lock.fd_ = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (lock.fd_ < 0) throw errnoError(errno, FileError::Kind::WriteError, lockPath, "cannot lock");
    lock.target_ = target;
    while (::flock(lock.fd_, operation) != 0) {
      if (errno == EINTR) continue;
      if (errno == EWOULDBLOCK) return std::nullopt;
      throw errnoError(errno, FileError::Kind::WriteError, lockPath, "cannot lock");
    }
    lock.exclusive_ = mode == LockMode::Exclusive;
    // An exclusive holder removes the lock file when it is done; a lock taken on a file that
    // has gone from its name meanwhile guards nothing, so the name is opened again.
    struct stat held, named;
    if (::fstat(lock.fd_, &held) == 0 && ::stat(lockPath.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
      return lock;
    lock.exclusive_ = false;  // the name is someone else's now: it is not removed
  }
}

std::optional<FileLock> FileLock::tryLock(const fs::path& target, LockMode mode) {
  return take(target, mode, false);
}

FileLock FileLock::lock(const fs::path& target, LockMode mode) {
  return std::move(*take(target, mode, true));
}

std::optional<FileIdentity> identityOf(const fs::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  FileIdentity id;
  id.device = static_cast<std::uintmax_t>(st.st_dev);
  id.inode = static_cast<std::uintmax_t>(st.st_ino);
  id.size = static_cast<std::int64_t>(st.st_size);
  id.modifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                           static_cast<std::int64_t>(st.st_mtim.tv_nsec);
  return id;
}

bool RunLocks::holds(const fs::path& target) const {
  for (const FileLock& lock : held_)
    if (lock.held() && FileLock::lockPathFor(lock.target()) == FileLock::lockPathFor(target))
      return true;
  return false;
}

}  // namespace lister
