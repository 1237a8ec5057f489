// The one error type of the platform's file operations.  Every failure is thrown as a
// FileError carrying what went wrong and the host path involved, so a dialogue can turn it into
// its numbered message and return to a safe point.  Nothing below main() exits on a file error.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lister {

class FileError : public std::runtime_error {
 public:
  enum class Kind {
    NotFound,      // the file (or its directory) does not exist
    BadName,       // a name that does not resolve to a safe path, or an unknown device kind
    DiskFull,      // no space left on the device (also the injected fault)
    ReadError,     // any other failure while reading
    WriteError,    // any other failure while writing
    AccessDenied,  // permission refused
    BadRecord,     // a record number below 1 or beyond what a file can address
  };

  FileError(Kind kind, std::filesystem::path path, const std::string& what)
      : std::runtime_error(what), kind_(kind), path_(std::move(path)) {}

  Kind kind() const { return kind_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  Kind kind_;
  std::filesystem::path path_;
};

// The FileError for a failed system call: errno decides NotFound, AccessDenied or DiskFull,
// anything else is `otherwise`.  `doing` starts the message ("cannot open").
FileError errnoError(int err, FileError::Kind otherwise, const std::filesystem::path& path,
                     std::string_view doing);

}  // namespace lister
