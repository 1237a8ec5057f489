/*
 * Names temporaries after the process that makes them, finds those whose process has ended, and
 * swaps finished files into place. The sweep reads the process id back out of each name and
 * deletes only when that process is gone. FileReplacement holds one temporary from construction
 * until commit renames it or the destructor deletes it.
 */
#include "platform/temp_files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "platform/file_error.h"
#include "platform/file_ops.h"

namespace lister {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMark = ".tmp";
// Must match the {:08x} in temporaryNameFor, or the sweep no longer knows its own names.
constexpr size_t kSuffixDigits = 8;

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Signal 0 delivers nothing and only tests for the process; EPERM means it exists but belongs to
// another user.
bool processRuns(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

}  // namespace

fs::path temporaryNameFor(const fs::path& target) {
  static std::mt19937_64 rng{std::random_device{}()};
  fs::path name = target;
  name += fmt::format("{}{}_{:08x}", kMark, static_cast<long>(::getpid()),
                      static_cast<std::uint32_t>(rng()));
  return name;
}

std::optional<long> temporaryOwner(const fs::path& name) {
  const std::string text = name.filename().string();
  const size_t mark = text.rfind(kMark);
  if (mark == std::string::npos || mark == 0) return std::nullopt;
  const size_t digits = mark + kMark.size();
  const size_t underscore = text.find('_', digits);
  // In "DATA.tmp1234_0000beef" digits is 8, underscore is 12 and the size is 12 + 1 + 8 = 21. Nine
  // digits at most keep the id within a 32-bit pid_t.
  if (underscore == std::string::npos || underscore == digits || underscore - digits > 9 ||
      text.size() != underscore + 1 + kSuffixDigits)
    return std::nullopt;
  long pid = 0;
  for (size_t i = digits; i < underscore; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    pid = pid * 10 + (text[i] - '0');
  }
  for (size_t i = underscore + 1; i < text.size(); ++i)
    if (!isHex(text[i])) return std::nullopt;
  // An id of 0 would make kill test the caller's own process group.
  if (pid < 1) return std::nullopt;
  return pid;
}

int removeOrphanTemporaries(const fs::path& dir) {
  int removed = 0;
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::optional<long> owner = temporaryOwner(it->path());
    if (!owner || *owner == static_cast<long>(::getpid()) || processRuns(*owner)) continue;
    // A folder of files being made (a whole set written before it moves into place) goes
    // with everything in it.
    std::error_code gone;
    // A failed removal is not counted and does not stop the sweep.
    if (fs::remove_all(it->path(), gone) > 0 && !gone) ++removed;
  }
  return removed;
}

void removeOrphanTemporaries(const DriveTable& drives) {
  for (char letter = 'A'; letter <= drives.highestLetter(); ++letter)
    if (drives.has(letter)) removeOrphanTemporaries(drives.directory(letter));
}

FileReplacement::FileReplacement(fs::path target) : target_(std::move(target)) {
  const int fd = createTempBeside(target_, temp_);
  ::close(fd);
}

FileReplacement::~FileReplacement() {
  if (!done_) ::unlink(temp_.c_str());
}

void FileReplacement::commit() {
  // Set first because the handler below removes the temporary itself on failure.
  done_ = true;
  try {
    const int fd = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw errnoError(errno, FileError::Kind::WriteError, target_, "cannot sync");
    // Syncing before the rename keeps a crash from leaving the target's name on unwritten data.
    // Writers must have flushed their own buffers by now.
    const int synced = ::fsync(fd);
    // Saved because close may overwrite errno.
    const int err = errno;
    ::close(fd);
    if (synced != 0) throw errnoError(err, FileError::Kind::WriteError, target_, "cannot sync");
    renameFile(temp_, target_);
  } catch (...) {
    ::unlink(temp_.c_str());
    throw;
  }
}

}  // namespace lister
