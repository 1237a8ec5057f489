/*
 * Reads and writes screen items as pairs of text lines, and prepares value specifications for use.
 * Parsing checks the line count first and then the number of values in each pair before it fills
 * an item. Both writers share writeItems and differ only in whether it zeroes what a view does not
 * keep. Access by attribute number goes through valueIndex, while parsing and writing walk the
 * stored array directly.
 */
#include "formats/screen_definition.h"

#include <fmt/format.h>

#include "formats/format_error.h"
#include "formats/value_line.h"

namespace lister {

// Attribute n -> index into values (attribute 4 is not stored).
static size_t valueIndex(int n) {
  if (n < 1 || n > kFieldAttributes || n == kCaptionLengthAttribute)
    throw std::out_of_range(fmt::format("screen item attribute {} is not stored", n));
  // Attribute 3 is at index 2, attribute 5 at index 3 and attribute 17 at index 15.
  return static_cast<size_t>(n < kCaptionLengthAttribute ? n - 1 : n - 2);
}

int ScreenItem::attribute(int n) const {
  // Derived from the caption, so the two cannot disagree; setAttribute with 4 throws in valueIndex
  // instead.
  if (n == kCaptionLengthAttribute) return static_cast<int>(caption.size());
  return values[valueIndex(n)];
}

void ScreenItem::setAttribute(int n, int value) { values[valueIndex(n)] = value; }

std::vector<ScreenItem> parseScreenDefinition(std::string_view bytes) {
  const std::vector<std::string_view> lines = splitTextLines(bytes);
  if (lines.size() % 2 != 0)
    throw FormatError(
        fmt::format("screen definition: {} lines, the last item has no second line", lines.size()));
  std::vector<ScreenItem> items;
  items.reserve(lines.size() / 2);
  for (size_t i = 0; i < lines.size(); i += 2) {
    const std::string whatA = fmt::format("screen definition item {} line A", i / 2 + 1);
    const std::string whatB = fmt::format("screen definition item {} line B", i / 2 + 1);
    const std::vector<LineValue> a = splitLineValues(lines[i], whatA.c_str());
    if (a.size() != kScreenLineAValues)
      throw FormatError(
          fmt::format("{}: {} values, 16 numbers and a caption expected", whatA, a.size()));
    const std::vector<LineValue> b = splitLineValues(lines[i + 1], whatB.c_str());
    if (b.size() != kScreenLineBValues)
      throw FormatError(fmt::format("{}: {} values, three strings expected", whatB, b.size()));
    ScreenItem item;
    for (size_t k = 0; k < item.values.size(); ++k)
      item.values[k] = lineInteger(a[k], whatA.c_str());
    if (item.length() < 0)
      throw FormatError(fmt::format("{}: negative length {}", whatA, item.length()));
    item.caption = a[16].text;
    item.format = b[0].text;
    item.header = b[1].text;
    item.source = b[2].text;
    items.push_back(std::move(item));
  }
  return items;
}

static std::string writeItems(const std::vector<ScreenItem>& items, bool asView) {
  std::string out;
  for (const ScreenItem& item : items) {
    std::vector<WrittenValue> a;
    for (size_t k = 0; k < item.values.size(); ++k) {
      // A view keeps row, column, length, position, foreground and background only.
      const bool kept = k < 4 || k == 6 || k == 7;
      // k is a stored position, not an attribute number: index 3 is attribute 5, and indexes 6 and
      // 7 are attributes 8 and 9. The item itself is not changed.
      a.emplace_back(static_cast<long>(asView && !kept ? 0 : item.values[k]));
    }
    a.emplace_back(item.caption);
    out += writeValueLine(a, "screen item caption");
    out += writeValueLine({item.format, item.header, item.source}, "screen item line B");
  }
  return out;
}

std::string serialiseScreenDefinition(const std::vector<ScreenItem>& items) {
  return writeItems(items, false);
}

std::string serialiseViewDefinition(const std::vector<ScreenItem>& items) {
  return writeItems(items, true);
}

std::string prepareValueSpecification(std::string_view header, int length, int maxCharCode) {
  std::string spec(header);
  // Without a positive length there is no step width, and a negative one would turn into a huge
  // size_t below.
  if (length < 1) return spec;
  const size_t len = static_cast<size_t>(length);
  auto replaceStars = [&](size_t from, char by) {
    for (size_t k = from; k < from + len && k < spec.size(); ++k)
      if (spec[k] == '*') spec[k] = by;
  };
  size_t p = 0;  // 0-based start of the current value
  // Steps over one value and one separator at a time; any separator other than "-" is simply
  // skipped. With length 2, "A*-B*,C*" has its first star blanked and its second replaced by
  // maxCharCode, while "C*" stays because no range follows it.
  while (p + len < spec.size()) {
    if (spec[p + len] == '-') {
      replaceStars(p, ' ');
      p += len + 1;
      // The lower value has already been changed at this point; with length 2, "A*-B" ends as "A
      // -B".
      if (p + len > spec.size()) break;  // the upper value is cut short
      replaceStars(p, static_cast<char>(maxCharCode));
    }
    p += len + 1;
  }
  return spec;
}

}  // namespace lister
