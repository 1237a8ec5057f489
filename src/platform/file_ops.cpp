#include "platform/file_ops.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/file_error.h"
#include "platform/temp_files.h"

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

namespace {

struct DriveRoot {
  fs::path lexical;   // as mapped, absolute
  fs::path resolved;  // through its links
};

struct DriveRoots {
  std::mutex lock;
  std::vector<DriveRoot> roots;
};

DriveRoots& driveRoots() {
  static DriveRoots r;
  return r;
}

bool isInside(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

// The real location of a path: every link followed, the final one too, even when what it
// names does not exist yet (a dangling link is where a created file would appear).
fs::path followLinks(const fs::path& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec).lexically_normal();
  for (int hops = 0; hops < 40; ++hops) {
    const fs::path parent = fs::weakly_canonical(p.parent_path(), ec);
    p = (ec ? p.parent_path() : parent) / p.filename();
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) return p;
    p = (target.is_absolute() ? target : p.parent_path() / target).lexically_normal();
  }
  throw FileError(FileError::Kind::AccessDenied, path, "too many links: " + path.string());
}

}  // namespace

void confineWritesTo(const fs::path& directory) {
  std::error_code ec;
  DriveRoot root{fs::absolute(directory, ec).lexically_normal(), {}};
  root.resolved = fs::weakly_canonical(root.lexical, ec);
  if (ec) root.resolved = root.lexical;
  DriveRoots& r = driveRoots();
  std::lock_guard<std::mutex> guard(r.lock);
  for (const DriveRoot& known : r.roots)
    if (known.lexical == root.lexical) return;
  r.roots.push_back(std::move(root));
}

fs::path writablePath(const fs::path& path) {
  std::error_code ec;
  const fs::path lexical = fs::absolute(path, ec).lexically_normal();
  // The drive the path belongs to: the innermost directory holding it.
  std::optional<DriveRoot> owner;
  {
    DriveRoots& r = driveRoots();
    std::lock_guard<std::mutex> guard(r.lock);
    for (const DriveRoot& root : r.roots)
      if (isInside(lexical, root.lexical) &&
          (!owner || std::distance(root.lexical.begin(), root.lexical.end()) >
                         std::distance(owner->lexical.begin(), owner->lexical.end())))
        owner = root;
  }
  if (!owner) return path;
  const fs::path real = followLinks(lexical);
  if (!isInside(real, owner->resolved))
    throw FileError(FileError::Kind::AccessDenied, path,
                    "leads outside its drive: " + path.string() + " -> " + real.string());
  return real;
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
  // The directory the temporary file is made in stays inside the target's drive.
  writablePath(target.parent_path());
  struct stat st;
  mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  for (int attempt = 0;; ++attempt) {
    tempPath = temporaryNameFor(target);
    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      if (::fchmod(fd, mode) != 0) errno = 0;  // the content matters more than its mode
      return fd;
    }
    if (errno != EEXIST || attempt == 8)
      throw errnoError(errno, FileError::Kind::WriteError, target, "cannot create");
  }
}

namespace {

// The hidden name beside a work file under which its previous version is kept.
fs::path spareNameFor(const fs::path& target) {
  return target.parent_path() / ("." + target.filename().string() + ".spare");
}

// Replaces an existing work file by writing the new version over its previous one, kept under
// the spare name, and swapping the two names in one step.  Renaming a new file over the old one
// has the file system free the old file's blocks and allocate new ones, which costs a short
// report more than all its records; written over, the same blocks serve again.  A reader sees
// the old version or the new one, as with a rename.  False when the spare cannot be used (no
// file to replace yet, another writer holds the spare, anything but one plain file under its
// name): the caller then writes a temporary file.
bool replaceThroughSpare(const fs::path& path, std::string_view bytes) {
  struct stat target;
  if (::stat(path.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) return false;
  const fs::path spare = spareNameFor(path);
  FdGuard g{::open(spare.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600)};
  if (g.fd < 0) return false;
  struct stat held, named;
  if (::flock(g.fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(g.fd, &held) != 0 ||
      !S_ISREG(held.st_mode) || held.st_nlink != 1 || ::lstat(spare.c_str(), &named) != 0 ||
      named.st_dev != held.st_dev || named.st_ino != held.st_ino)
    return false;
  try {
    if (::fchmod(g.fd, target.st_mode & 07777) != 0) errno = 0;  // as for a temporary
    writeAllAt(g.fd, bytes, 0, path);
    if (::ftruncate(g.fd, static_cast<off_t>(bytes.size())) != 0)
      throw errnoError(errno, FileError::Kind::WriteError, path, "cannot write");
    // A file system that cannot swap two names gets the spare renamed over the target.
    if (::renameat2(AT_FDCWD, spare.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0)
      renameFile(spare, path);
  } catch (...) {
    ::unlink(spare.c_str());  // what is left of it is no version at all
    throw;
  }
  return true;
}

}  // namespace

void writeFileAtomic(const fs::path& link, std::string_view bytes, Durability durability) {
  const fs::path path = writablePath(link);
  if (durability == Durability::WorkFile && replaceThroughSpare(path, bytes)) return;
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

OutputFile::OutputFile(const fs::path& path) {
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(fs::absolute(path, ec), ec);
  target_ = ec ? path : real;
  struct stat st;
  if (::stat(target_.c_str(), &st) != 0 || S_ISREG(st.st_mode)) {
    fd_ = createTempBeside(target_, temp_);
    return;
  }
  if (!S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode))
    throw FileError(FileError::Kind::WriteError, path,
                    "not a file, device or FIFO: " + path.string());
  fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd_ < 0) throw errnoError(errno, FileError::Kind::WriteError, path, "cannot open");
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void OutputFile::write(std::string_view bytes) {
  if (fd_ < 0) throw FileError(FileError::Kind::WriteError, target_, "file already closed");
  writeAll(fd_, bytes, target_);
}

void OutputFile::commit() {
  if (fd_ < 0) return;
  if (!temp_.empty() && ::fsync(fd_) != 0)
    throw errnoError(errno, FileError::Kind::WriteError, target_, "cannot sync");
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0)
    throw errnoError(errno, FileError::Kind::WriteError, target_, "cannot write");
  if (temp_.empty()) return;
  renameFile(temp_, target_);
  temp_.clear();
}

void writeOutputFile(const fs::path& path, std::string_view bytes) {
  OutputFile file(path);
  file.write(bytes);
  file.commit();
}

void appendToFile(const fs::path& path, std::string_view bytes) {
  FdGuard g{::open(writablePath(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)};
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
