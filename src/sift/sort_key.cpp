#include "sift/sort_key.h"

#include <algorithm>
#include <cstdlib>

#include "evaluate/number_format.h"
#include "foundation/shared_state.h"
#include "foundation/table_slots.h"

namespace lister {

namespace {

constexpr char kNegativeMark = 31;

// The number right-aligned in exactly length + 3 columns (its last ones when it is wider), a
// "-" turned into the negative mark and the digits after it complemented.
void appendNumeric(std::string& key, const SortKeyPart& part) {
  const auto width = static_cast<size_t>(std::max(part.fieldLength + 3, 0));
  std::string text(part.value);
  if (formatNumber(text, static_cast<int>(width), part.decimals))
    exponentForm(text, static_cast<int>(width));
  if (text.size() < width) key.append(width - text.size(), ' ');
  const size_t from = key.size();
  key.append(text, text.size() - std::min(text.size(), width));
  bool negative = false;
  for (size_t i = from; i < key.size(); ++i) {
    char& c = key[i];
    if (c == '-') {
      c = kNegativeMark;
      negative = true;
    } else if (negative && c >= '0' && c <= '9') {
      c = static_cast<char>('9' - (c - '0'));
    }
  }
}

bool isDateSeparator(char c) { return c == '-' || c == '/'; }

bool isDateKey(const SortKeyPart& part) {
  int n = static_cast<int>(part.value.size());
  return (part.keyLength == 8 || part.keyLength == 10) && n == part.keyLength &&
         isDateSeparator(part.value[2]) && isDateSeparator(part.value[5]);
}

// "MM/DD/YYYY" or "MM/DD/YY" as two blanks, year, month, day.
void appendDate(std::string& key, std::string_view date, int length) {
  const auto yearDigits = static_cast<size_t>(length - 6);
  key += "  ";
  key += date.substr(date.size() - yearDigits);
  key += date.substr(0, 2);
  key += date.substr(3, 2);
}

std::string_view textPortion(const SortKeyPart& part) {
  if (part.fieldLength <= part.keyLength) return part.value;
  const size_t from = static_cast<size_t>(std::max(part.start, 1) - 1);
  if (from >= part.value.size()) return {};
  return part.value.substr(from, static_cast<size_t>(part.keyLength));
}

}  // namespace

int sortKeyPortionLength(const SortKeyPart& part) {
  return part.fieldLength + (part.numeric ? 3 : 0);
}

void appendSortKeyPortion(std::string& key, const SortKeyPart& part, std::string_view today,
                          const KeyMap& map) {
  const size_t at = key.size();
  if (part.numeric) {
    appendNumeric(key, part);
  } else if (isDateKey(part)) {
    bool isToday = part.value.substr(0, 2) == "MM" && today.size() == 10;
    appendDate(key, isToday ? today : part.value, part.keyLength);
  } else {
    key += textPortion(part);
  }
  key.resize(at + static_cast<size_t>(std::max(sortKeyPortionLength(part), 0)), ' ');
  for (size_t i = at; i < key.size(); ++i) {
    char& c = key[i];
    c = map(c);
    if (part.descending) c = static_cast<char>(255 - static_cast<unsigned char>(c));
  }
}

void appendSortKey(std::string& key, const SharedState& state, std::string_view today,
                   const KeyMap& map) {
  const auto& f = state.fields;
  const auto& keys = state.report.sortKeys;
  const std::string& whole = state.screen.wholeFieldFormatChars;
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
    appendSortKeyPortion(key, part, today, map);
  }
}

}  // namespace lister
