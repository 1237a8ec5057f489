// A folder in which a writer makes a whole set of files before any of them takes the place of
// an existing one: the files move into their target folder only when all are written, and a
// writer that fails or is stopped leaves the target as it was.  The folder carries its
// creator's process id (temp_files.h), so one left by a killed writer is removed later.
#pragma once

#include <filesystem>

namespace lister {

class StagingFolder {
 public:
  // A new, empty folder named after `beside` in beside's directory.  FileError when it cannot
  // be made.
  explicit StagingFolder(const std::filesystem::path& beside);
  // Removes the folder with whatever is still in it.
  ~StagingFolder();
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Moves every file of the folder, subfolders included, to the same place under `target`
  // (made as needed), each replacing a file of its name in one step.  FileError on failure.
  void moveInto(const std::filesystem::path& target);

 private:
  std::filesystem::path path_;
};

}  // namespace lister
