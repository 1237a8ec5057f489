/*
 * Splits a source text into numbered lines of values in the constructor, then offers checks that a
 * caller applies line by line. A check that does not pass ends in fail, which throws with the
 * source kind and line number. The constructor accepts any count of values, so expectValues has to
 * run before a caller indexes into them.
 */
#include "tools/source_lines.h"

#include <fmt/format.h>

#include <cctype>
#include <stdexcept>

#include "formats/value_line.h"

namespace lister {

SourceReader::SourceReader(std::string_view kind, std::string_view text) : kind_(kind) {
  int number = 0;
  for (std::string_view line : splitTextLines(text)) {
    // Counted before the skip, so blank and "#" lines still advance the number shown in messages.
    ++number;
    if (line.empty() || line.front() == '#') continue;
    SourceLine l{number, {}};
    // Empty values are kept: "A||B|" gives "A", "", "B" and "".
    for (size_t start = 0;;) {
      const size_t bar = line.find('|', start);
      l.values.emplace_back(line.substr(start, bar == std::string_view::npos ? bar : bar - start));
      if (bar == std::string_view::npos) break;
      start = bar + 1;
    }
    lines_.push_back(std::move(l));
  }
}

void SourceReader::fail(const SourceLine& line, const std::string& what) const {
  throw std::runtime_error(fmt::format("{} line {}: {}", kind_, line.number, what));
}

void SourceReader::expectValues(const SourceLine& line, size_t count) const {
  if (line.values.size() != count)
    fail(line, fmt::format("{} values separated by \"|\", {} needed", line.values.size(), count));
}

int SourceReader::number(const SourceLine& line, const std::string& value, const char* what, int lo,
                         int hi) const {
  // Six digits at most keep stoi within int; a sign, a blank or an empty value fails before
  // reaching it.
  bool digits = !value.empty() && value.size() <= 6;
  for (char c : value) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  const int n = digits ? std::stoi(value) : -1;
  if (!digits || n < lo || n > hi)
    fail(line, fmt::format("{} \"{}\" must be a number from {} to {}", what, value, lo, hi));
  return n;
}

std::string SourceReader::storedName(const SourceLine& line, const std::string& value) const {
  std::string drive = "B:";
  std::string name = value;
  // A bare "C:" is too short to match and is refused for its colon, while "c:cust" becomes
  // "C:CUST".
  if (name.size() > 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    drive = {static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))), ':'};
    name = name.substr(2);
  }
  bool valid = !name.empty() && name.size() <= 8;
  for (char& c : name) {
    valid = valid && std::isalnum(static_cast<unsigned char>(c));
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (!valid)
    fail(line, fmt::format("160-NAME NOT VALID: \"{}\" (1 to 8 letters or digits)", value));
  return drive + name;
}

}  // namespace lister
