// Drive letters and DOS-style names on a host file system.  The programs name files as a drive
// letter, a colon and backslash-separated components ("B:\DATA\CUSTOMER.SCR"); the host maps
// each drive letter to a directory.  resolve() is the only way such a name becomes a host path,
// and it never yields a path outside the drive's directory.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lister {

class DriveTable {
 public:
  // Maps a drive letter (either case) to a host directory.  Throws std::invalid_argument for a
  // character that is not a letter.
  void set(char letter, std::filesystem::path directory);
  bool has(char letter) const;
  // The directory of a mapped drive; throws FileError BadName for an unmapped one.
  const std::filesystem::path& directory(char letter) const;
  // The highest mapped drive letter ('A'..'Z'), or '\0' when none is mapped.
  char highestLetter() const;
  // The drive used for names written without a drive letter; '\0' (the default) means such
  // names are refused.
  void setDefaultDrive(char letter);
  char defaultDrive() const { return defaultDrive_; }

  // The host path of a DOS name.  Each component is matched case-insensitively against the
  // entries that exist ("CUSTOMER.SCR" finds an existing "customer.scr"); a component that
  // does not exist yet is kept as written.  Trailing blanks of the name are ignored.  Refused
  // (nullopt): an unknown or missing drive, "." or ".." components, "/" anywhere, empty
  // components inside the name, control bytes, wildcards, blanks inside a component.
  std::optional<std::filesystem::path> resolve(std::string_view dosName) const;
  // resolve(), throwing FileError BadName (naming the DOS name) instead of returning nullopt.
  std::filesystem::path resolveOrThrow(std::string_view dosName) const;

 private:
  std::array<std::optional<std::filesystem::path>, 26> dirs_;
  char defaultDrive_ = '\0';
};

// A DOS file name: 1-8 name characters, optionally "." and 1-3 extension characters; letters,
// digits and the DOS punctuation _ $ & # @ ! % ' ( ) - { } ~ ^ ` only (no blanks, wildcards,
// separators, control bytes or bytes above 126).  Trailing blanks (field padding) are allowed.
bool isSafeFileName(std::string_view name);
// A stored dictionary name: a drive letter, ":" and 1-8 file-name characters, no extension
// (trailing blanks allowed).
bool isSafeStoredName(std::string_view name);

// A DOS name without the extension of its last component ("B:\DATA\X.SCR" -> "B:\DATA\X");
// a name without one comes back whole.  Messages name files this way.
std::string withoutExtension(std::string_view dosName);
// The extension of the last component with its point (".SCR"), or "" when it has none;
// withoutExtension(n) + extensionOf(n) == n.
std::string extensionOf(std::string_view dosName);

// The path rule for the files of a stored name: drive and colon, then dataDirectory, then the
// rest of the stored name, then the extension (".SCR", ...).  A driveOverride that is not blank
// replaces the drive letter.  Trailing blanks of the stored name are dropped.  The result is a
// DOS name for DriveTable::resolve.
std::string dataFileName(std::string_view storedName, std::string_view extension,
                         std::string_view dataDirectory, std::string_view driveOverride);

}  // namespace lister
