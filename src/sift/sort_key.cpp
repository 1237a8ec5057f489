/*
 * Builds sort keys that can be compared byte by byte: numbers are right-aligned, dates put year
 * first, and descending portions are complemented. Every portion has a fixed length, so the same
 * portion starts at the same offset in each key of a maker. SortKeyMaker settles the layout and
 * code tables once, and append() then fills in one record's values. appendSortKeyPortion does a
 * single portion through the same writePortion.
 */
#include "sift/sort_key.h"

#include <algorithm>
#include <cstdlib>

#include "evaluate/number_format.h"
#include "foundation/shared_state.h"
#include "foundation/table_slots.h"

namespace lister {

namespace {

// One below the blank (32), so negatives sort before padded positives. In width 4, -12 becomes
// blank, mark, "87" and -5 becomes two blanks, mark, "4"; at the second byte 31 < 32 puts -12
// first. Complementing orders equal lengths: -15 ends in "84", before "87".
constexpr char kNegativeMark = 31;

// Text into the `length` bytes at `out`, cut or blank-padded.
void writeText(char* out, size_t length, std::string_view text) {
  const size_t n = std::min(length, text.size());
  text.copy(out, n);
  std::fill(out + n, out + length, ' ');
}

// The number right-aligned in exactly the `width` = length + 3 bytes at `out` (its last ones
// when it is wider), a "-" turned into the negative mark and the digits after it complemented.
// `text` is scratch room.
void writeNumeric(char* out, size_t width, const SortKeyPart& part, std::string& text) {
  text = part.value;
  if (formatNumber(text, static_cast<int>(width), part.decimals))
    exponentForm(text, static_cast<int>(width));
  const size_t n = std::min(text.size(), width);
  std::fill(out, out + (width - n), ' ');
  bool negative = false;
  for (size_t i = 0; i < n; ++i) {
    char c = text[text.size() - n + i];
    if (c == '-') {
      c = kNegativeMark;
      negative = true;
    } else if (negative && c >= '0' && c <= '9') {
      c = static_cast<char>('9' - (c - '0'));
    }
    out[width - n + i] = c;
  }
}

bool isDateSeparator(char c) { return c == '-' || c == '/'; }

bool isDateKey(const SortKeyPart& part) {
  // The length is tested first, so positions 2 and 5 exist when they are read.
  int n = static_cast<int>(part.value.size());
  return (part.keyLength == 8 || part.keyLength == 10) && n == part.keyLength &&
         isDateSeparator(part.value[2]) && isDateSeparator(part.value[5]);
}

// "MM/DD/YYYY" or "MM/DD/YY" as two blanks, year, month, day, into the `length` bytes at
// `out`, cut or blank-padded.
void writeDate(char* out, size_t length, std::string_view date, int keyLength) {
  const auto yearDigits = static_cast<size_t>(keyLength - 6);
  char ordered[10] = {' ', ' '};
  // The year is taken from the end, so a ten-character today also serves an eight-character key.
  // "03/15/2024" gives two blanks and "20240315", or "240315" for key length 8.
  date.substr(date.size() - yearDigits).copy(ordered + 2, yearDigits);
  date.substr(0, 2).copy(ordered + 2 + yearDigits, 2);
  date.substr(3, 2).copy(ordered + 4 + yearDigits, 2);
  writeText(out, length, std::string_view(ordered, 6 + yearDigits));
}

std::string_view textPortion(const SortKeyPart& part) {
  if (part.fieldLength <= part.keyLength) return part.value;
  // start counts from 1, and lower values act as 1. Start 4 with key length 3 takes "DEF" from
  // "ABCDEFG"; writeText pads the rest of the field length.
  const size_t from = static_cast<size_t>(std::max(part.start, 1) - 1);
  // substr would throw for a start beyond the value; an empty portion becomes all blanks.
  if (from >= part.value.size()) return {};
  return part.value.substr(from, static_cast<size_t>(part.keyLength));
}

// The codes of a portion: the key map, then for a descending portion every byte c as 255 - c.
std::array<char, 256> portionCodes(const KeyMap& map, bool descending, bool& translates) {
  std::array<char, 256> codes;
  translates = false;
  for (int c = 0; c < 256; ++c) {
    char code = map(static_cast<char>(c));
    // Complementing after the key map reverses the mapped order: code 65 becomes 190 and 66
    // becomes 189.
    if (descending) code = static_cast<char>(255 - static_cast<unsigned char>(code));
    codes[static_cast<size_t>(c)] = code;
    translates = translates || code != static_cast<char>(c);
  }
  return codes;
}

size_t portionLength(const SortKeyPart& part) {
  // A negative length would wrap to a huge size_t.
  return static_cast<size_t>(std::max(sortKeyPortionLength(part), 0));
}

// The portion of `part` over its length at `out`, through `codes` when they translate.
void writePortion(char* out, const SortKeyPart& part, std::string_view today,
                  const std::array<char, 256>& codes, bool translates, std::string& scratch) {
  const size_t length = portionLength(part);
  if (part.numeric) {
    writeNumeric(out, length, part, scratch);
  } else if (isDateKey(part)) {
    // A date key whose value begins with "MM" stands for today's date.
    bool isToday = part.value.substr(0, 2) == "MM" && today.size() == 10;
    writeDate(out, length, isToday ? today : part.value, part.keyLength);
  } else {
    writeText(out, length, textPortion(part));
  }
  if (!translates) return;
  // Runs last so that the padding is translated too.
  for (char* c = out; c != out + length; ++c) *c = codes[static_cast<unsigned char>(*c)];
}

}  // namespace

int sortKeyPortionLength(const SortKeyPart& part) {
  return part.fieldLength + (part.numeric ? 3 : 0);
}

void appendSortKeyPortion(std::string& key, const SortKeyPart& part, std::string_view today,
                          const KeyMap& map) {
  bool translates = false;
  const std::array<char, 256> codes = portionCodes(map, part.descending, translates);
  // Kept as an offset because resize may move the buffer.
  const size_t at = key.size();
  key.resize(at + portionLength(part));
  std::string scratch;
  writePortion(key.data() + at, part, today, codes, translates, scratch);
}

SortKeyMaker::SortKeyMaker(const SharedState& state, std::string_view today, const KeyMap& map)
    : today_(today) {
  const auto& f = state.fields;
  const auto& keys = state.report.sortKeys;
  const std::string& whole = state.screen.wholeFieldFormatChars;
  const int rows = std::min(f.fieldCount, keys.rows());
  // The list ends at the first item 0; an item number out of range also ends it, dropping the keys
  // after it.
  for (int k = 1; k <= rows && keys.at(k, keyslot::kItem) != 0; ++k) {
    Key key;
    // The sign carries the direction: -3 is item 3, descending.
    key.item = std::abs(keys.at(k, keyslot::kItem));
    if (key.item > f.fieldCount || key.item > f.fieldValue.size()) break;
    const std::string& format = f.fieldFormat.at(key.item);
    SortKeyPart& part = key.part;
    part.fieldLength = f.fieldAttr.at(key.item, attr::kLength);
    part.numeric =
        format.size() == 2 && !whole.empty() && whole.find(format[1]) != std::string::npos;
    part.decimals = part.numeric ? fieldDecimals(format, part.fieldLength, whole) : 0;
    part.start = keys.at(k, keyslot::kStart);
    part.keyLength = keys.at(k, keyslot::kLength);
    part.descending = keys.at(k, keyslot::kItem) < 0;
    key.codes = portionCodes(map, part.descending, key.translates);
    length_ += portionLength(part);
    keys_.push_back(key);
  }
}

void SortKeyMaker::append(std::string& key, const SharedState& state) {
  const size_t at = key.size();
  key.resize(at + length_);
  char* out = key.data() + at;
  for (const Key& k : keys_) {
    // Working on a copy leaves the stored layout free of any record's value.
    SortKeyPart part = k.part;
    part.value = state.fields.fieldValue.at(k.item);
    writePortion(out, part, today_, k.codes, k.translates, scratch_);
    out += portionLength(part);
  }
}

}  // namespace lister
