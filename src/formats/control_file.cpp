#include "formats/control_file.h"

#include <fmt/format.h>

#include "formats/byte_codec.h"
#include "formats/format_error.h"

namespace lister {

ControlValues emptyControlValues(int screenKeyLength, int sortPageEntries) {
  // The initialisers are positional and follow the member order of ControlValues. The 1 is the
  // next entry number, which marks the index as empty.
  return ControlValues{screenKeyLength, 0, 0, sortPageEntries, 1, 0};
}

static int parseWhole(std::string_view text, const char* what) {
  size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  // The first test catches both empty text and a lone sign, which also makes the later use of
  // text[0] valid. The limit of ten characters includes the sign, so a signed number has at most
  // nine digits.
  if (i == text.size() || text.size() > 10)
    throw FormatError(fmt::format("control file: {} \"{}\" is not a whole number", what, text));
  long n = 0;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9')
      throw FormatError(fmt::format("control file: {} \"{}\" is not a whole number", what, text));
    n = n * 10 + (text[k] - '0');
  }
  if (n > 2147483647L)
    throw FormatError(fmt::format("control file: {} {} is too large", what, text));
  return static_cast<int>(text[0] == '-' ? -n : n);
}

// Reads a right-aligned number: "   12" gives 12 and an all-blank field gives 0. Signs and
// trailing blanks are refused, so the result is never negative and the caller need not test for
// that.
static int directoryNumber(std::string_view field, int page, const char* what) {
  const size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  const std::string_view digits = field.substr(first);
  for (char c : digits)
    if (c < '0' || c > '9')
      throw FormatError(
          fmt::format("control file: page {}: {} \"{}\" is not a number", page, what, field));
  return parseWhole(digits, what);
}

// The directory lines after line 1.  A line is read as its 120 characters when they are followed
// by a line end, since a separator holds key bytes, which may be line-end or end-of-file codes
// themselves; a shorter line (trailing blanks lost) runs to the next line end.
static std::vector<std::string_view> directoryLines(std::string_view rest, int count) {
  std::vector<std::string_view> lines;
  // Takes CR, LF or the pair as a single line end. The minimum keeps substr within range when the
  // line ran to the end of the data.
  auto skipLineEnd = [&rest](size_t at) {
    if (at < rest.size() && rest[at] == '\r') ++at;
    if (at < rest.size() && rest[at] == '\n') ++at;
    rest = rest.substr(std::min(at, rest.size()));
  };
  // The end-of-file code counts only at the start of a line; further in it may be part of a
  // separator.
  while (static_cast<int>(lines.size()) < count && !rest.empty() && rest[0] != '\x1a') {
    // A full line is recognised by what follows its 120 characters, not by searching. A CR at
    // index 20 inside a separator therefore does not cut the line as long as a line end stands at
    // index 120.
    const bool whole = rest.size() == kDirectoryLineWidth ||
                       (rest.size() > kDirectoryLineWidth &&
                        (rest[kDirectoryLineWidth] == '\r' || rest[kDirectoryLineWidth] == '\n'));
    const size_t end =
        whole ? kDirectoryLineWidth : std::min(rest.find_first_of("\r\n"), rest.size());
    lines.push_back(rest.substr(0, end));
    skipLineEnd(end);
  }
  return lines;
}

ControlFile parseControlFile(std::string_view bytes) {
  ControlFile control;
  const size_t eof = bytes.find('\x1a');
  const size_t line1End = std::min(bytes.find_first_of("\r\n"), bytes.size());
  const std::string_view line1 = bytes.substr(0, std::min(line1End, eof));
  std::vector<std::string_view> tokens;
  for (size_t pos = 0; pos < line1.size();) {
    // A run of blanks, commas or tabs counts as one separator, so "8,,3" yields two tokens. Tokens
    // after the sixth are ignored.
    const size_t start = line1.find_first_not_of(" ,\t", pos);
    if (start == std::string_view::npos) break;
    const size_t end = std::min(line1.find_first_of(" ,\t", start), line1.size());
    tokens.push_back(line1.substr(start, end - start));
    pos = end;
  }
  if (tokens.empty()) return control;
  if (tokens.size() < 6)
    throw FormatError(
        fmt::format("control file: line 1 holds {} values, six expected", tokens.size()));
  ControlValues& v = control.values;
  v.ctlKeyLength = parseWhole(tokens[0], "key length");
  v.ctlValue2 = parseWhole(tokens[1], "record count");
  v.ctlPageCount = parseWhole(tokens[2], "page count");
  v.ctlPageSize = parseWhole(tokens[3], "page size");
  v.ctlNextEntry = parseWhole(tokens[4], "next entry");
  v.ctlValue6 = parseWhole(tokens[5], "sixth value");
  // The next entry number alone decides this. The page count and page size are checked only
  // afterwards, so an empty index may have zeros there.
  control.empty = v.ctlNextEntry <= 1;
  if (control.empty) return control;
  if (v.ctlPageCount < 1 || v.ctlPageCount > kDirectoryNumberMax)
    throw FormatError(fmt::format("control file: {} pages in a non-empty index", v.ctlPageCount));
  if (v.ctlPageSize < 1)
    throw FormatError(fmt::format("control file: page size {}", v.ctlPageSize));
  // Rounds up to whole lines: 10 pages give 14 / 5 = 2, 11 pages give 15 / 5 = 3.
  const int lineCount = (v.ctlPageCount + kDirectoryPagesPerLine - 1) / kDirectoryPagesPerLine;
  std::string_view rest = bytes.substr(line1End);
  if (!rest.empty() && rest[0] == '\r') rest.remove_prefix(1);
  if (!rest.empty() && rest[0] == '\n') rest.remove_prefix(1);
  const std::vector<std::string_view> lines = directoryLines(rest, lineCount);
  if (static_cast<int>(lines.size()) < lineCount)
    throw FormatError(fmt::format("control file: {} pages need {} directory lines, {} present",
                                  v.ctlPageCount, lineCount, lines.size()));
  for (int p = 1; p <= v.ctlPageCount; ++p) {
    // Restores trailing blanks lost from a short line, so the slot cuts below stay in range. Page
    // 7 is found in line index 6 / 5 = 1, slot 6 % 5 = 1, which starts at character index 24.
    const std::string line =
        padTo(lines[static_cast<size_t>((p - 1) / kDirectoryPagesPerLine)], kDirectoryLineWidth);
    const std::string_view slot = std::string_view(line).substr(
        static_cast<size_t>((p - 1) % kDirectoryPagesPerLine) * kDirectorySlotWidth,
        kDirectorySlotWidth);
    PageDirectoryEntry e;
    e.firstRecord = directoryNumber(slot.substr(0, 5), p, "first record");
    e.count = directoryNumber(slot.substr(5, 5), p, "entry count");
    e.next = directoryNumber(slot.substr(10, 5), p, "next page");
    e.separator = slot.substr(15, kSeparatorWidth);
    // A blank first-record field was read as 0 and is refused here. A count of 0 and a next link
    // of 0 are accepted.
    if (e.firstRecord < 1 || e.count > v.ctlPageSize || e.next > v.ctlPageCount)
      throw FormatError(
          fmt::format("control file: page {} (first record {}, {} entries, next "
                      "{}) does not fit {} pages of {}",
                      p, e.firstRecord, e.count, e.next, v.ctlPageCount, v.ctlPageSize));
    control.pages.push_back(std::move(e));
  }
  return control;
}

// A number as PRINT # writes it: a sign position, the digits, a trailing blank.
static std::string printedNumber(int n) {
  return (n < 0 ? "-" : " ") + std::to_string(n < 0 ? -static_cast<long>(n) : n) + " ";
}

static std::string directoryField(int n, int page, const char* what) {
  // The format below pads but does not cut, so a sixth digit would shift every later field of the
  // line.
  if (n < 0 || n > kDirectoryNumberMax)
    throw FormatError(
        fmt::format("control file: page {}: {} {} does not fit 5 digits", page, what, n));
  return fmt::format("{:>5}", n);
}

std::string serialiseControlFile(const ControlFile& control) {
  const ControlValues& v = control.values;
  // Taken from the next entry number, not from control.empty. For an empty index any pages present
  // are not written.
  const bool empty = v.ctlNextEntry <= 1;
  // The page count is written as given, not derived from pages, so the two must agree for the file
  // to parse back to the same directory.
  std::string out = printedNumber(v.ctlKeyLength) + printedNumber(empty ? 0 : v.ctlValue2) +
                    printedNumber(empty ? 0 : v.ctlPageCount) + printedNumber(v.ctlPageSize) +
                    printedNumber(v.ctlNextEntry) + printedNumber(empty ? 0 : v.ctlValue6) + "\r\n";
  if (empty) return out;
  std::string line;
  for (size_t i = 0; i < control.pages.size(); ++i) {
    const PageDirectoryEntry& e = control.pages[i];
    const int page = static_cast<int>(i) + 1;
    line += directoryField(e.firstRecord, page, "first record");
    line += directoryField(e.count, page, "entry count");
    line += directoryField(e.next, page, "next page");
    line += padTo(e.separator, kSeparatorWidth);
    // A line is written out after its fifth page or after the last page. With 7 pages the second
    // line holds two slots, 48 characters, and is padded to 120.
    if (page % kDirectoryPagesPerLine == 0 || i + 1 == control.pages.size()) {
      out += padTo(line, kDirectoryLineWidth) + "\r\n";
      line.clear();
    }
  }
  return out;
}

}  // namespace lister
