/*
 * Holds files in a temporary folder until moveInto renames them into the target; the destructor
 * clears what is left, also after an exception.
 */
#include "tools/staging_folder.h"

#include <system_error>
#include <vector>

#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "platform/temp_files.h"

namespace lister {

namespace fs = std::filesystem;

StagingFolder::StagingFolder(const fs::path& beside) : path_(temporaryNameFor(beside)) {
  std::error_code ec;
  // create_directory returns false without an error when the folder already exists; that is
  // refused too, so the destructor never deletes a folder made elsewhere.
  if (!fs::create_directory(path_, ec) || ec)
    throw FileError(FileError::Kind::WriteError, path_, "cannot make " + path_.string());
}

StagingFolder::~StagingFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void StagingFolder::moveInto(const fs::path& target) {
  // The whole tree is listed first: a folder is not read again while files leave it.
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
    // Subfolders are created during the listing, so each later rename finds its parent folder.
    const fs::path to = target / fs::relative(it->path(), path_);
    if (it->is_directory())
      fs::create_directories(to, ec);
    else
      files.push_back(it->path());
  }
  if (ec) throw FileError(FileError::Kind::WriteError, target, "cannot fill " + target.string());
  for (const fs::path& file : files) renameFile(file, target / fs::relative(file, path_));
}

}  // namespace lister
