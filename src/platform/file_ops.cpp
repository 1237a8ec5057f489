#include "platform/file_ops.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include "platform/file_error.h"

namespace lister {

namespace fs = std::filesystem;

namespace {

std::atomic<std::int64_t> gAllowance{-1};  // -1: no limit

// Closes a descriptor on every path out of a scope.
struct FdGuard {
  int fd;
  ~FdGuard() {
    if (fd >= 0) ::close(fd);
  }
};

// One write loop for both positioned and plain writes.
void writeLoop(int fd, std::string_view bytes, std::int64_t offset, const fs::path& path) {
  std::int64_t allowed = FaultInjection::take(static_cast<std::int64_t>(bytes.size()));
  size_t limit = static_cast<size_t>(allowed);
  size_t done = 0;
  while (done < limit) {
    ssize_t n = offset < 0 ? ::write(fd, bytes.data() + done, limit - done)
                           : ::pwrite(fd, bytes.data() + done, limit - done,
                                      static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw errnoError(errno, FileError::Kind::WriteError, path, "cannot write");
    }
    done += static_cast<size_t>(n);
  }
  if (limit < bytes.size())
    throw FileError(FileError::Kind::DiskFull, path, "disk full writing " + path.string());
}

}  // namespace

FileError errnoError(int err, FileError::Kind otherwise, const fs::path& path,
                     std::string_view doing) {
  FileError::Kind kind = otherwise;
  if (err == ENOENT || err == ENOTDIR) kind = FileError::Kind::NotFound;
  if (err == EACCES || err == EPERM || err == EROFS) kind = FileError::Kind::AccessDenied;
  if (err == ENOSPC || err == EDQUOT || err == EFBIG) kind = FileError::Kind::DiskFull;
  return FileError(kind, path, fmt::format("{} {}: {}", doing, path.string(), std::strerror(err)));
}

void FaultInjection::diskFullAfter(std::int64_t bytes) { gAllowance = bytes < 0 ? 0 : bytes; }
void FaultInjection::reset() { gAllowance = -1; }

std::int64_t FaultInjection::take(std::int64_t wanted) {
  std::int64_t left = gAllowance.load();
  while (left >= 0) {
    std::int64_t granted = std::min(left, wanted);
    if (gAllowance.compare_exchange_weak(left, left - granted)) return granted;
  }
  return wanted;
}

void writeAll(int fd, std::string_view bytes, const fs::path& path) {
  writeLoop(fd, bytes, -1, path);
}

void writeAllAt(int fd, std::string_view bytes, std::int64_t offset, const fs::path& path) {
  writeLoop(fd, bytes, offset, path);
}

bool fileExists(const fs::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool removeFile(const fs::path& path) {
  if (::unlink(path.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  throw errnoError(errno, FileError::Kind::WriteError, path, "cannot remove");
}

void renameFile(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0)
    throw errnoError(errno, FileError::Kind::WriteError, from, "cannot rename");
}

std::int64_t fileSize(const fs::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    throw errnoError(errno, FileError::Kind::ReadError, path, "cannot read");
  return static_cast<std::int64_t>(st.st_size);
}

bool pathExists(const fs::path& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

int openRegularFile(const fs::path& path, int flags, FileError::Kind otherwise) {
  // Not blocking: a FIFO in the file's place must not wait for a writer.
  int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) throw errnoError(errno, otherwise, path, "cannot open");
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    throw FileError(otherwise, path, "not a regular file: " + path.string());
  }
  return fd;
}

std::string readWholeFile(const fs::path& path) {
  FdGuard g{openRegularFile(path, O_RDONLY, FileError::Kind::ReadError)};
  struct stat st;
  if (::fstat(g.fd, &st) != 0)
    throw errnoError(errno, FileError::Kind::ReadError, path, "cannot read");
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(g.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw errnoError(errno, FileError::Kind::ReadError, path, "cannot read");
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

int createTempBeside(const fs::path& target, fs::path& tempPath) {
  static std::mt19937_64 rng{std::random_device{}()};
  struct stat st;
  mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  for (int attempt = 0;; ++attempt) {
    tempPath = target;
    tempPath += fmt::format(".tmp{:08x}", static_cast<std::uint32_t>(rng()));
    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      if (::fchmod(fd, mode) != 0) errno = 0;  // the content matters more than its mode
      return fd;
    }
    if (errno != EEXIST || attempt == 8)
      throw errnoError(errno, FileError::Kind::WriteError, target, "cannot create");
  }
}

void writeFileAtomic(const fs::path& path, std::string_view bytes, Durability durability) {
  fs::path temp;
  int fd = createTempBeside(path, temp);
  try {
    writeAll(fd, bytes, path);
    if (durability == Durability::Synced && ::fsync(fd) != 0)
      throw errnoError(errno, FileError::Kind::WriteError, path, "cannot sync");
    int closing = std::exchange(fd, -1);
    if (::close(closing) != 0)
      throw errnoError(errno, FileError::Kind::WriteError, path, "cannot write");
    renameFile(temp, path);
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
}

void appendToFile(const fs::path& path, std::string_view bytes) {
  FdGuard g{::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)};
  if (g.fd < 0) throw errnoError(errno, FileError::Kind::WriteError, path, "cannot open");
  off_t oldSize = ::lseek(g.fd, 0, SEEK_END);
  try {
    writeAll(g.fd, bytes, path);
  } catch (...) {
    // Cut off what part of the bytes got in; the write error is the one to report.
    if (oldSize >= 0 && ::ftruncate(g.fd, oldSize) != 0) errno = 0;
    throw;
  }
}

}  // namespace lister
