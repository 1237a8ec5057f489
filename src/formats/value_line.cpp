/*
 * Turns the bytes of a text file into lines, a line into values and a value into a checked
 * integer, and writes values back as a line. Reading goes from splitTextLines through
 * splitLineValues to lineInteger. The quoted mark set while splitting lets the last step refuse
 * the string "12" where the number 12 is wanted.
 */
#include "formats/value_line.h"

#include <fmt/format.h>

#include "formats/byte_codec.h"
#include "formats/format_error.h"

namespace lister {

// The lines are views into bytes, so its buffer must outlive them.
std::vector<std::string_view> splitTextLines(std::string_view bytes) {
  const size_t eof = bytes.find('\x1a');
  if (eof != std::string_view::npos) bytes = bytes.substr(0, eof);
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
    // CR LF counts as one line end; without this step its LF would add an empty line after each
    // line.
    if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::vector<LineValue> splitLineValues(std::string_view line, const char* what) {
  std::vector<LineValue> values;
  size_t pos = 0;
  for (;;) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    LineValue value;
    if (pos < line.size() && line[pos] == '"') {
      const size_t close = line.find('"', pos + 1);
      if (close == std::string_view::npos)
        throw FormatError(
            fmt::format("{}: a string opened at column {} is not closed", what, pos + 1));
      value.text = line.substr(pos + 1, close - pos - 1);
      value.quoted = true;
      pos = close + 1;
      while (pos < line.size() && line[pos] == ' ') ++pos;
      if (pos < line.size() && line[pos] != ',')
        throw FormatError(
            fmt::format("{}: text after the closing quote at column {}", what, pos + 1));
    } else {
      const size_t comma = std::min(line.find(',', pos), line.size());
      value.text = trimBlanks(line.substr(pos, comma - pos));
      pos = comma;
    }
    // Each pass adds a value even when nothing stands there: an empty line gives one empty value,
    // and "5," gives 5 and an empty one.
    values.push_back(std::move(value));
    if (pos >= line.size()) break;
    ++pos;  // the comma
  }
  return values;
}

int lineInteger(const LineValue& value, const char* what) {
  const std::string& t = value.text;
  size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  // A lone sign has no digits and is refused. The limit of seven characters keeps n far from
  // overflowing, and an empty text ends here, so t[0] can be read below.
  if (value.quoted || i == t.size() || t.size() > 7)
    throw FormatError(fmt::format("{}: \"{}\" is not a whole number", what, t));
  long n = 0;
  for (size_t k = i; k < t.size(); ++k) {
    if (t[k] < '0' || t[k] > '9')
      throw FormatError(fmt::format("{}: \"{}\" is not a whole number", what, t));
    n = n * 10 + (t[k] - '0');
  }
  if (t[0] == '-') n = -n;
  if (n < kInt16Min || n > kInt16Max)
    throw FormatError(fmt::format("{}: {} lies outside -32768..32767", what, t));
  return static_cast<int>(n);
}

std::string writeValueLine(const std::vector<WrittenValue>& values, const char* what) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ',';
    if (const auto* s = std::get_if<std::string>(&values[i])) {
      // Ctrl-Z is refused too, because splitTextLines would end the whole text at it.
      if (s->find_first_of("\"\r\n\x1a") != std::string::npos)
        throw FormatError(
            fmt::format("{}: the text \"{}\" holds a double quote, a line end or "
                        "an end-of-file byte, which this file cannot store",
                        what, *s));
      out += '"';
      out += *s;
      out += '"';
    } else {
      out += std::to_string(std::get<long>(values[i]));
    }
  }
  out += "\r\n";
  return out;
}

}  // namespace lister
