/*
 * Turns DOS names into host paths and checks or builds such names as text. DriveTable keeps a
 * directory for each mapped letter; resolve picks the drive, checks the components of the name,
 * and then walks down from the drive's directory, taking the spelling found on disk for as long as
 * the path exists. The name helpers further down work on the text alone, and dataFileName builds a
 * name that still has to pass through resolve.
 */
#include "platform/dos_path.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/file_error.h"
#include "platform/file_ops.h"

namespace lister {

namespace fs = std::filesystem;

namespace {

// Gives the slot in the drive table, 0 to 25 in either case ('b' gives 1), or -1, which callers
// must test before indexing.
int driveIndex(char letter) {
  unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(letter)));
  return (u >= 'A' && u <= 'Z') ? u - 'A' : -1;
}

std::string_view trimTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The characters DOS accepts in a file name besides letters and digits.
bool isNameChar(unsigned char c) {
  if (std::isalnum(c)) return true;
  static constexpr std::string_view kPunctuation = "_$&#@!%'()-{}~^`";
  return c < 127 && kPunctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

bool isNamePart(std::string_view part, size_t maxLength) {
  return !part.empty() && part.size() <= maxLength &&
         std::all_of(part.begin(), part.end(),
                     [](char c) { return isNameChar(static_cast<unsigned char>(c)); });
}

// The sizes are compared first because std::equal reads as many characters from b as a has.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// A component of a path inside a drive: file-name characters and "." only, not "." or "..".
// Directory components may be longer than 8.3 (the host's own directories).
bool isSafeComponent(std::string_view part) {
  // A dot inside a component is accepted, so the two names that mean a directory itself and its
  // parent are refused here by name.
  if (part.empty() || part == "." || part == ".." || part.size() > 255) return false;
  return std::all_of(part.begin(), part.end(),
                     [](char c) { return c == '.' || isNameChar(static_cast<unsigned char>(c)); });
}

// The entry of `dir` spelled like `name` apart from case: the exact spelling when it exists,
// else the first match in name order, else nullopt.
std::optional<std::string> findEntry(const fs::path& dir, std::string_view name) {
  // Errors go into ec instead of being thrown, so a directory that is missing or cannot be read
  // simply gives no match.
  std::error_code ec;
  if (fs::exists(dir / std::string(name), ec)) return std::string(name);
  std::vector<std::string> matches;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (equalsIgnoreCase(entry, name)) matches.push_back(std::move(entry));
  }
  if (matches.empty()) return std::nullopt;
  // Directory order is unspecified, so the smallest name in byte order keeps the choice stable:
  // with "CUSTOMER.SCR" and "Customer.scr" on disk, "customer.scr" finds the first.
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

void DriveTable::set(char letter, fs::path directory) {
  int i = driveIndex(letter);
  if (i < 0) throw std::invalid_argument(std::string("not a drive letter: ") + letter);
  // Comes before the move below, after which the parameter no longer holds the path.
  confineWritesTo(directory);
  dirs_[static_cast<size_t>(i)] = std::move(directory);
}

bool DriveTable::has(char letter) const {
  int i = driveIndex(letter);
  return i >= 0 && dirs_[static_cast<size_t>(i)].has_value();
}

const fs::path& DriveTable::directory(char letter) const {
  if (!has(letter))
    throw FileError(FileError::Kind::BadName, {}, std::string("drive not mapped: ") + letter);
  // has() has already ruled out a negative index and an empty slot.
  return *dirs_[static_cast<size_t>(driveIndex(letter))];
}

char DriveTable::highestLetter() const {
  for (int i = 25; i >= 0; --i)
    if (dirs_[static_cast<size_t>(i)]) return static_cast<char>('A' + i);
  return '\0';
}

void DriveTable::setDefaultDrive(char letter) {
  if (letter != '\0' && driveIndex(letter) < 0)
    throw std::invalid_argument(std::string("not a drive letter: ") + letter);
  defaultDrive_ = letter == '\0' ? '\0' : static_cast<char>(std::toupper(letter));
}

std::optional<fs::path> DriveTable::resolve(std::string_view dosName) const {
  std::string_view name = trimTrailingBlanks(dosName);
  // A letter written in the name takes precedence over the default drive.
  char drive = defaultDrive_;
  if (name.size() >= 2 && name[1] == ':') {
    drive = name[0];
    name.remove_prefix(2);
  }
  if (drive == '\0' || !has(drive)) return std::nullopt;

  // A leading backslash names the drive's root, which is its directory here.
  if (!name.empty() && name.front() == '\\') name.remove_prefix(1);
  // "B:" and "B:\" end here, as they name a drive and nothing in it.
  if (name.empty()) return std::nullopt;

  // The whole name is checked before the disk is looked at. A doubled or trailing backslash yields
  // an empty part, which isSafeComponent refuses.
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    size_t end = name.find('\\', start);
    std::string_view part =
        name.substr(start, end == std::string_view::npos ? name.npos : end - start);
    if (!isSafeComponent(part)) return std::nullopt;
    parts.push_back(part);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }

  fs::path result = directory(drive);
  bool existing = true;  // while the path so far exists, look the next component up
  for (std::string_view part : parts) {
    std::optional<std::string> found;
    if (existing) found = findEntry(result, part);
    if (found) {
      result /= *found;
    } else {
      // Nothing can exist below a missing component, so the rest is kept as written. If the
      // drive's directory holds just "Data", "B:\DATA\NEW\X.SCR" becomes Data/NEW/X.SCR under it.
      existing = false;
      result /= std::string(part);
    }
  }
  return result;
}

fs::path DriveTable::resolveOrThrow(std::string_view dosName) const {
  if (auto p = resolve(dosName)) return *p;
  throw FileError(FileError::Kind::BadName, {},
                  "file name not valid: " + std::string(trimTrailingBlanks(dosName)));
}

bool isSafeFileName(std::string_view name) {
  name = trimTrailingBlanks(name);
  // Splitting at the first point leaves a second one in the extension, where it is not a name
  // character: "A.B.C" is refused, and so is "A." for its empty extension.
  size_t dot = name.find('.');
  if (dot == std::string_view::npos) return isNamePart(name, 8);
  return isNamePart(name.substr(0, dot), 8) && isNamePart(name.substr(dot + 1), 3);
}

bool isSafeStoredName(std::string_view name) {
  name = trimTrailingBlanks(name);
  return name.size() >= 3 && driveIndex(name[0]) >= 0 && name[1] == ':' &&
         isNamePart(name.substr(2), 8);
}

namespace {

// Where the extension of the last component starts, or npos when there is none.
size_t extensionStart(std::string_view dosName) {
  // A point before the last separator belongs to a directory, so "B:\DATA.OLD\X" has no extension.
  const size_t component = dosName.find_last_of(":\\");
  const size_t dot = dosName.rfind('.');
  if (dot == std::string_view::npos || (component != std::string_view::npos && dot < component))
    return std::string_view::npos;
  return dot;
}

}  // namespace

std::string withoutExtension(std::string_view dosName) {
  // With no extension the count is npos, and substr then takes the whole name.
  return std::string(dosName.substr(0, extensionStart(dosName)));
}

std::string extensionOf(std::string_view dosName) {
  const size_t dot = extensionStart(dosName);
  return dot == std::string_view::npos ? std::string() : std::string(dosName.substr(dot));
}

// Joins the pieces as they are, without checking them or adding separators, so dataDirectory has
// to bring its own backslashes: "B:CUSTOMER", ".SCR", "\DATA\" and the override "C" give
// "C:\DATA\CUSTOMER.SCR".
std::string dataFileName(std::string_view storedName, std::string_view extension,
                         std::string_view dataDirectory, std::string_view driveOverride) {
  // Padding left in place would end up between the name and the extension.
  storedName = trimTrailingBlanks(storedName);
  std::string drive(storedName.substr(0, 2));
  if (!drive.empty() && !driveOverride.empty() && driveOverride.front() != ' ')
    drive[0] = driveOverride.front();
  std::string out = drive;
  out += dataDirectory;
  if (storedName.size() > 2) out += storedName.substr(2);
  out += extension;
  return out;
}

}  // namespace lister
