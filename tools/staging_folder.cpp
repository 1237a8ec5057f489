#include "tools/staging_folder.h"

#include <system_error>

#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "platform/temp_files.h"

namespace lister {

namespace fs = std::filesystem;

StagingFolder::StagingFolder(const fs::path& beside) : path_(temporaryNameFor(beside)) {
  std::error_code ec;
  if (!fs::create_directory(path_, ec) || ec)
    throw FileError(FileError::Kind::WriteError, path_, "cannot make " + path_.string());
}

StagingFolder::~StagingFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void StagingFolder::moveInto(const fs::path& target) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path to = target / fs::relative(it->path(), path_);
    if (it->is_directory()) {
      fs::create_directories(to, ec);
      if (ec) break;
    } else {
      renameFile(it->path(), to);
    }
  }
  if (ec) throw FileError(FileError::Kind::WriteError, target, "cannot fill " + target.string());
}

}  // namespace lister
