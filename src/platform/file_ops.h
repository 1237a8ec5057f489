// Whole-file operations on host paths, and the one low-level write path that every platform
// writer (record files, text files, file printers, atomic rewrites) goes through, so a test can
// make the disk "full" for all of them at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_error.h"

namespace lister {

// True for a regular file (a directory or device is not a file).
bool fileExists(const std::filesystem::path& path);
// True when anything at all is at the path (a directory, a dangling link): a reader that takes
// a missing file as empty tells "missing" from "cannot read" with it.
bool pathExists(const std::filesystem::path& path);
// Opens a regular file with the open(2) flags (O_CLOEXEC added; created with mode 0644).
// Anything else in its place - a directory, a FIFO, a device - is refused without blocking as
// FileError `otherwise`, as is a file that cannot be opened (errno decides NotFound,
// AccessDenied, DiskFull).  Returns the descriptor.
int openRegularFile(const std::filesystem::path& path, int flags, FileError::Kind otherwise);
// Removes a file.  True when it was removed, false when there was none; any other failure
// throws FileError.
bool removeFile(const std::filesystem::path& path);
// Renames a file, replacing an existing file of the new name.  A missing source is NotFound.
void renameFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Size in bytes; a missing file is NotFound.
std::int64_t fileSize(const std::filesystem::path& path);
// The whole content; a missing file is NotFound, anything but a regular file ReadError.
std::string readWholeFile(const std::filesystem::path& path);
// Replaces the file's content as one step: the bytes go to a temporary file in the same
// directory, are synced, and the temporary file is renamed over the target.  On any failure the
// old file is left exactly as it was and the temporary file is removed.  Work files that are
// made again whenever they are not known to be current (the sort result) need not outlast a
// power failure and skip the sync; their previous version is kept under a hidden name beside
// them (.NAME.spare) and the next version is written over it and swapped in.  The writer of a
// work file holds its lock, and so does every reader.
enum class Durability { Synced, WorkFile };
void writeFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     Durability durability = Durability::Synced);
// Creates a new, empty temporary file in the target's directory for a rewrite that will be
// renamed over the target; it gets the target's permissions when the target exists.  Returns
// the open descriptor and sets `tempPath`.  FileError NotFound / AccessDenied / WriteError.
int createTempBeside(const std::filesystem::path& target, std::filesystem::path& tempPath);
// Appends bytes to a file, creating it when missing.  On failure (a full disk included) the
// file is cut back to its old length, so nothing half-written stays behind.
void appendToFile(const std::filesystem::path& path, std::string_view bytes);

// Files written inside a drive's directory stay inside it.  Every drive directory is registered
// here (DriveTable::set does it); a path written by the platform's writers that lies in one is
// first resolved through its symbolic links, and one that leads outside the directory is
// refused with FileError AccessDenied, so a link in the data directory can never make lister
// overwrite or create a file elsewhere.  Links that stay inside keep working: the writers
// write to what the link names, and a rewrite replaces the target, not the link.  Paths in no
// drive directory (the host's own output files) are taken as they are.
void confineWritesTo(const std::filesystem::path& directory);
// The path a writer opens for `path`: resolved through its links when it lies in a drive
// directory (AccessDenied when that leads outside), otherwise `path` itself.
std::filesystem::path writablePath(const std::filesystem::path& path);

// Output files named by the user (the host's --screen-out, --screen-log, --state).  A regular
// file, or none yet, is written to a temporary file beside it (beside what a link names) and
// renamed over it at commit, so a reader never sees half of it; a character device, a FIFO or
// a terminal is written in place, as it stands (/dev/null stays a device).  FileError
// WriteError for a directory or anything else in its place, or when it cannot be opened.
class OutputFile {
 public:
  explicit OutputFile(const std::filesystem::path& path);
  // Without commit() a temporary file is removed: an old file stays as it was.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view bytes);
  // Closes the file; a temporary file is synced and renamed over the target.
  void commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path temp_;  // empty: written in place
  int fd_ = -1;
};
// The whole of an output file in one step.
void writeOutputFile(const std::filesystem::path& path, std::string_view bytes);

// Writes all bytes to an open descriptor at its current position (or appends, for O_APPEND),
// retrying short writes.  Throws FileError DiskFull on ENOSPC or an injected full disk,
// WriteError otherwise.  Used by the platform's writers; honours FaultInjection.
void writeAll(int fd, std::string_view bytes, const std::filesystem::path& path);
// As writeAll, at an absolute offset (pwrite).
void writeAllAt(int fd, std::string_view bytes, std::int64_t offset,
                const std::filesystem::path& path);

// Test hook: after `bytes` more bytes have been written through the platform's write path, every
// further write fails as if the disk were full (the bytes up to the limit are written first, as a
// real disk would).  reset() lifts the limit.  Global to the process; tests reset it.
struct FaultInjection {
  static void diskFullAfter(std::int64_t bytes);
  static void reset();
  // How many of `wanted` bytes may still be written (wanted when no limit is set); the
  // allowance is used up by the call.
  static std::int64_t take(std::int64_t wanted);
};

}  // namespace lister
