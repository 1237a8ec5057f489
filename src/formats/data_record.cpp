/*
 * Gets and sets fields of a fixed-length record by 1-based position, and derives record length,
 * key length and key from the screen's items. keyLengthOf and recordKey select items by the same
 * condition, so the key built always has the computed length; a change to one must be made in
 * both.
 */
#include "formats/data_record.h"

namespace lister {

std::string fieldValue(std::string_view record, int position, int length) {
  if (length < 1) return {};
  std::string value(static_cast<size_t>(length), ' ');
  // Tested before the conversion, since position - 1 would wrap to a huge unsigned value.
  if (position < 1) return value;
  const size_t start = static_cast<size_t>(position - 1);
  if (start >= record.size()) return value;
  // Clips at the record end: length 5 at position 8 of a 10-character record yields three
  // characters, and two blanks remain.
  const std::string_view present = record.substr(start, static_cast<size_t>(length));
  value.replace(0, present.size(), present);
  return value;
}

void putFieldValue(std::string& record, int position, int length, std::string_view text) {
  if (length < 1 || position < 1) return;
  const size_t start = static_cast<size_t>(position - 1);
  const size_t len = static_cast<size_t>(length);
  if (record.size() < start + len) record.resize(start + len, ' ');
  std::string value(text.substr(0, len));
  value.resize(len, ' ');
  record.replace(start, len, value);
}

int recordLengthOf(const std::vector<ScreenItem>& items) {
  int total = 0;
  for (const ScreenItem& item : items) total += item.length();
  return total;
}

int keyLengthOf(const std::vector<ScreenItem>& items) {
  int total = 0;
  for (const ScreenItem& item : items)
    if (item.keyPosition() > 0 && item.length() > 0) total += item.length();
  return total;
}

std::string recordKey(const std::vector<ScreenItem>& items, std::string_view record) {
  std::string key;
  for (const ScreenItem& item : items)
    if (item.keyPosition() > 0 && item.length() > 0)
      key += fieldValue(record, item.position(), item.length());
  return key;
}

}  // namespace lister
