// The command line of the benchmark programs: their usage line, and the data folder they work
// in, either one given on the command line or a private one of their own, removed afterwards.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

namespace lister::bench {

namespace fs = std::filesystem;

constexpr int kUsageStatus = 2;

// Prints the usage line to the standard error; the status for wrong arguments.
inline int usageError(const char* usage) {
  std::fprintf(stderr, "usage: %s\n", usage);
  return kUsageStatus;
}

// An argument that names an existing folder, as an absolute path; empty otherwise (with a note).
inline fs::path existingFolder(const char* arg) {
  std::error_code ec;
  if (arg[0] != '-' && fs::is_directory(arg, ec)) return fs::absolute(arg);
  std::fprintf(stderr, "%s: not a folder\n", arg);
  return {};
}

// A folder made for this run alone (mkdtemp in the temporary folder) and removed with
// everything in it when the run ends.
class PrivateFolder {
 public:
  PrivateFolder() {
    std::string name = (fs::temp_directory_path() / "lister_bench_XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    path_ = name;
  }
  ~PrivateFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The status of `body`, or 1 (with a note) when it failed with an exception.
template <typename Body>
int guarded(Body body) {
  try {
    return body();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

// Runs `body` on a fresh private folder, removed afterwards whatever way the body ended.
template <typename Body>
int inPrivateFolder(Body body) {
  PrivateFolder folder;
  return guarded([&] { return body(folder.path()); });
}

}  // namespace lister::bench
