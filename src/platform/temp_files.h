// Temporary files beside the files they will replace.  A temporary name carries its creator's
// process id (TARGET.tmpPID_XXXXXXXX), so a later start can tell the temporaries of a process
// that was killed from those of one still writing, and remove only the former.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/dos_path.h"

namespace lister {

// A fresh temporary name for a new version of `target`, in the target's directory.
std::filesystem::path temporaryNameFor(const std::filesystem::path& target);
// The process id a temporary name carries; nullopt for any other name.
std::optional<long> temporaryOwner(const std::filesystem::path& name);
// Removes the temporaries in `dir` (files, and folders with all they hold) whose creator is no
// longer running; the number removed.
// A directory that cannot be read has none.
int removeOrphanTemporaries(const std::filesystem::path& dir);
// The same for the directory of every mapped drive.
void removeOrphanTemporaries(const DriveTable& drives);

// A new version of a file, written under a temporary name beside it and put in its place by
// commit(); one that is dropped without commit() (an error, a stop key) takes its temporary
// with it, so the target keeps its old state.
class FileReplacement {
 public:
  // Creates the empty temporary.  FileError when it cannot be created.
  explicit FileReplacement(std::filesystem::path target);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  const std::filesystem::path& path() const { return temp_; }
  const std::filesystem::path& target() const { return target_; }
  // Syncs the temporary and renames it over the target.  FileError on failure (the temporary
  // is removed then too).
  void commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path temp_;
  bool done_ = false;
};

}  // namespace lister
