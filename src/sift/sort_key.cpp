#include "sift/sort_key.h"

#include <algorithm>
#include <cstdlib>

#include "evaluate/number_format.h"
#include "foundation/input_line.h"
#include "foundation/shared_state.h"
#include "foundation/table_slots.h"

namespace lister {

namespace {

constexpr char kNegativeMark = 31;

void fitTo(std::string& text, int length) {
  text.resize(static_cast<size_t>(std::max(length, 0)), ' ');
}

std::string numericPortion(const SortKeyPart& part, const NumberFormatter& formatNumber) {
  int width = part.fieldLength + 3;
  std::string text = formatNumber(part.value, width, part.decimals);
  if (static_cast<int>(text.size()) > width)
    text.erase(0, text.size() - static_cast<size_t>(width));
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  bool negative = false;
  for (char& c : text) {
    if (c == '-') {
      c = kNegativeMark;
      negative = true;
    } else if (negative && c >= '0' && c <= '9') {
      c = static_cast<char>('9' - (c - '0'));
    }
  }
  return text;
}

bool isDateSeparator(char c) { return c == '-' || c == '/'; }

bool isDateKey(const SortKeyPart& part) {
  int n = static_cast<int>(part.value.size());
  return (part.keyLength == 8 || part.keyLength == 10) && n == part.keyLength &&
         isDateSeparator(part.value[2]) && isDateSeparator(part.value[5]);
}

// "MM/DD/YYYY" or "MM/DD/YY" as two blanks, year, month, day.
std::string datePortion(std::string_view date, int length) {
  int yearDigits = length - 6;
  std::string text = "  ";
  text += date.substr(date.size() - static_cast<size_t>(yearDigits));
  text += date.substr(0, 2);
  text += date.substr(3, 2);
  return text;
}

std::string textPortion(const SortKeyPart& part) {
  std::string text;
  if (part.fieldLength <= part.keyLength) {
    text = part.value;
  } else {
    size_t from = static_cast<size_t>(std::max(part.start, 1) - 1);
    if (from < part.value.size())
      text = part.value.substr(from, static_cast<size_t>(part.keyLength));
  }
  return text;
}

}  // namespace

int sortKeyPortionLength(const SortKeyPart& part) {
  return part.fieldLength + (part.numeric ? 3 : 0);
}

std::string sortKeyPortion(const SortKeyPart& part, std::string_view today,
                           const NumberFormatter& formatNumber, const KeyMapper& mapKeys) {
  std::string text;
  if (part.numeric) {
    text = numericPortion(part, formatNumber);
  } else if (isDateKey(part)) {
    bool isToday = part.value.substr(0, 2) == "MM" && today.size() == 10;
    text = datePortion(isToday ? today : part.value, part.keyLength);
  } else {
    text = textPortion(part);
  }
  fitTo(text, sortKeyPortionLength(part));
  text = mapKeys(text);
  if (part.descending)
    for (char& c : text) c = static_cast<char>(255 - static_cast<unsigned char>(c));
  return text;
}

std::string buildSortKey(const SharedState& state, std::string_view today) {
  const auto& f = state.fields;
  const auto& keys = state.report.sortKeys;
  const std::string& whole = state.screen.wholeFieldFormatChars;
  NumberFormatter number = [](std::string_view value, int width, int decimals) {
    std::string text(value);
    if (formatNumber(text, width, decimals)) exponentForm(text, width);
    return text;
  };
  KeyMapper map = [&state](std::string_view text) { return translateKeys(state, text); };
  std::string key;
  const int rows = std::min(f.fieldCount, keys.rows());
  for (int k = 1; k <= rows && keys.at(k, keyslot::kItem) != 0; ++k) {
    int item = std::abs(keys.at(k, keyslot::kItem));
    if (item > f.fieldCount || item > f.fieldValue.size()) break;
    const std::string& format = f.fieldFormat.at(item);
    SortKeyPart part;
    part.value = f.fieldValue.at(item);
    part.fieldLength = f.fieldAttr.at(item, attr::kLength);
    part.numeric =
        format.size() == 2 && !whole.empty() && whole.find(format[1]) != std::string::npos;
    part.decimals = part.numeric ? fieldDecimals(format, part.fieldLength, whole) : 0;
    part.start = keys.at(k, keyslot::kStart);
    part.keyLength = keys.at(k, keyslot::kLength);
    part.descending = keys.at(k, keyslot::kItem) < 0;
    key += sortKeyPortion(part, today, number, map);
  }
  return key;
}

}  // namespace lister
