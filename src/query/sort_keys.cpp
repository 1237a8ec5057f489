/*
 * Edits the key and break rows of the shared state and works out how long the built sort key will
 * be. nameSortKey and markBreak change rows one at a time and leave them provisional;
 * finishSortKeys then trims the keys, computes the length and brings the breaks into line with
 * their keys. A caller that adds keys passes in the current count, normally from sortKeyCount, and
 * keeps the updated one. New keys, direction changes, trimming and clearing set selectionCurrent
 * to 0, while marking a break leaves it alone.
 */
#include "query/sort_keys.h"

#include <algorithm>
#include <vector>

#include "foundation/table_slots.h"

namespace lister {
namespace {

int length(const SharedState& state, int item) {
  return state.fields.fieldAttr.at(item, attr::kLength);
}
// An item is a key at most once, so there are never more keys than items; the table's own size is
// the second limit.
int keyRows(const SharedState& state) {
  return std::min(state.fields.fieldCount, state.report.sortKeys.rows());
}

}  // namespace

bool isEligibleItem(const SharedState& state, int item) {
  const auto& f = state.fields;
  // The range is tested before any table is read, so callers can pass a number just as it was
  // typed. A record position of 0 counts as valid below.
  if (item < 1 || item > f.fieldCount || item > f.fieldAttr.rows()) return false;
  return f.fieldAttr.at(item, attr::kLength) > 0 && f.fieldAttr.at(item, attr::kPosition) > -1 &&
         !state.hiddenAndExcluded(item);
}

bool isWideKeyItem(const SharedState& state, int item) {
  const std::string& format = state.fields.fieldFormat.at(item);
  // The size test comes first because the second character is what decides; a format of any other
  // length is never wide.
  return format.size() == 2 &&
         state.screen.wholeFieldFormatChars.find(format[1]) != std::string::npos;
}

// Items 4, -2, 0, 7 give 2: the first free row ends the count, whatever follows it.
int sortKeyCount(const SharedState& state) {
  const int rows = keyRows(state);
  int n = 0;
  while (n < rows && state.report.sortKeys.at(n + 1, keyslot::kItem) != 0) ++n;
  return n;
}

int sortKeyRowOf(const SharedState& state, int item, int count) {
  for (int k = 1; k <= count; ++k)
    if (std::abs(state.report.sortKeys.at(k, keyslot::kItem)) == item) return k;
  return 0;
}

int nameSortKey(SharedState& state, int item, int& count) {
  auto& keys = state.report.sortKeys;
  // An item already named keeps its row, and so its rank among the keys. Naming item 5 when row 2
  // holds -5 makes that row 5 and returns 2.
  if (const int row = sortKeyRowOf(state, item, count); row > 0) {
    if (keys.at(row, keyslot::kItem) != item)
      state.report.selectionCurrent = 0;  // descending before
    keys.at(row, keyslot::kItem) = item;
    return row;
  }
  // The new row is the one right behind the counted keys, so a `count` that is too small would
  // overwrite a key and one that is too large would leave a gap.
  ++count;
  keys.at(count, keyslot::kItem) = item;
  keys.at(count, keyslot::kStart) = 1;
  keys.at(count, keyslot::kLength) = length(state, item);
  state.report.selectionCurrent = 0;
  return count;
}

bool markBreak(SharedState& state, int item, int type) {
  auto& r = state.report;
  for (int b = 1; b <= r.breakCount; ++b)
    if (r.breakFields.at(b, keyslot::kItem) == item) {
      r.breakFields.at(b, keyslot::kBreakType) = type;
      return true;
    }
  if (r.breakCount >= std::min(state.capacity.maxBreakFields, r.breakFields.rows())) return false;
  ++r.breakCount;
  // Start and length of the new break row are not set here; finishSortKeys copies them from the
  // key's row.
  r.breakFields.at(r.breakCount, keyslot::kItem) = item;
  r.breakFields.at(r.breakCount, keyslot::kBreakType) = type;
  return true;
}

void clearSortKeys(SharedState& state) {
  // The break rows and sortKeyLength are not touched; the sort screen resets them when it finds no
  // keys on entry.
  for (int k = 1; k <= keyRows(state); ++k) state.report.sortKeys.at(k, keyslot::kItem) = 0;
  state.report.selectionCurrent = 0;
}

int builtSortKeyLength(const SharedState& state) {
  int total = 0;
  for (int k = 1; k <= keyRows(state); ++k) {
    const int item = std::abs(state.report.sortKeys.at(k, keyslot::kItem));
    if (item == 0 || item > state.fields.fieldCount) continue;
    // The whole item counts even when the key covers only part of it. A wide item of length 8 and
    // a plain one of length 20 give 8 + 3 + 20 = 31.
    total += length(state, item) + (isWideKeyItem(state, item) ? 3 : 0);
  }
  return total;
}

int sortKeyExcess(const SharedState& state) {
  // With a length of 126, two files and 128 block entries the result is 126 + 4 - 128 = 2, so the
  // key is two too long; a result of 0 still fits.
  return state.report.sortKeyLength + 2 * state.multi.fileCount - state.capacity.blockEntries;
}

int finishSortKeys(SharedState& state) {
  auto& r = state.report;
  const int rows = keyRows(state);
  // The built length from the whole items; a key reaching past its item is shortened.
  for (int k = 1; k <= rows; ++k) {
    const int item = std::abs(r.sortKeys.at(k, keyslot::kItem));
    if (item == 0 || item > state.fields.fieldCount) continue;
    const int len = length(state, item);
    // In an item of length 10, start 4 with length 10 would end at 13, so the length becomes 10 -
    // 4 + 1 = 7.
    if (r.sortKeys.at(k, keyslot::kStart) + r.sortKeys.at(k, keyslot::kLength) - 1 > len) {
      r.sortKeys.at(k, keyslot::kLength) = len - r.sortKeys.at(k, keyslot::kStart) + 1;
      r.selectionCurrent = 0;
    }
  }
  r.sortKeyLength = builtSortKeyLength(state);
  // Too long for the sort blocks: the caller cancels the sort.
  const int excess = sortKeyExcess(state);
  // The break rows are left unsorted here, as the caller is about to clear the keys they belong
  // to.
  if (excess > 0) return excess;
  // Breaks, innermost first: ordered by their key's row, the most minor key first.  A
  // break whose item is no key (only after damage) keeps its relative place at the end.
  if (r.breakCount > 0) {
    struct Row {
      int keyRow;
      int item, start, length, type;
    };
    // The rows are collected in a copy because the loop further down writes them back over the
    // same table in their new order.
    std::vector<Row> breaks;
    for (int b = 1; b <= r.breakCount; ++b) {
      const int item = r.breakFields.at(b, keyslot::kItem);
      breaks.push_back({sortKeyRowOf(state, item, rows), item, r.breakFields.at(b, keyslot::kStart),
                        r.breakFields.at(b, keyslot::kLength),
                        r.breakFields.at(b, keyslot::kBreakType)});
    }
    // Breaks on key rows 1 and 3 come out as 3, 1. A break without a key has keyRow 0 and so sorts
    // last, and the stable sort keeps several of those in their old order.
    std::stable_sort(breaks.begin(), breaks.end(),
                     [](const Row& a, const Row& b) { return a.keyRow > b.keyRow; });
    for (int b = 1; b <= r.breakCount; ++b) {
      Row& row = breaks[static_cast<size_t>(b - 1)];
      if (row.keyRow > 0) {
        row.start = r.sortKeys.at(row.keyRow, keyslot::kStart);
        row.length = r.sortKeys.at(row.keyRow, keyslot::kLength);
      }
      r.breakFields.at(b, keyslot::kItem) = row.item;
      r.breakFields.at(b, keyslot::kStart) = row.start;
      r.breakFields.at(b, keyslot::kLength) = row.length;
      r.breakFields.at(b, keyslot::kBreakType) = row.type;
    }
  }
  return 0;
}

}  // namespace lister
