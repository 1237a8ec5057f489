// The rules of sort keys and break fields, kept in the shared state block:
//
//   sortKeys(k, 1..3)      item (negative = descending, 0 = free row), start, length; rows 1,
//                          2, 3 ... without gaps, row 1 the major key
//   breakFields(b, 1..4)   item, start, length, type (0 subtotals, 1 subtotals and new page);
//                          rows 1..breakCount, row 1 the innermost break
//   sortKeyLength          length of the key LISTSIFT builds; 0 = not sorted
#pragma once

#include "foundation/shared_state.h"

namespace lister {

// An item may be reported on (and sorted by): it has a length, a record position, and it is
// not hidden while a view's hidden items are excluded.
bool isEligibleItem(const SharedState& state, int item);
// A numeric item whose key LISTSIFT writes three characters wider.
bool isWideKeyItem(const SharedState& state, int item);

// The number of keys: the rows before the first free row among rows 1..fieldCount.
int sortKeyCount(const SharedState& state);
// The key row holding the item (either direction) among the first `count` rows, 0 when none.
int sortKeyRowOf(const SharedState& state, int item, int count);

// Names an eligible item as a key: a row that already holds it becomes ascending with its
// start and length kept; otherwise a new row covers the whole item, ascending.  Returns the
// row.  `count` is the number of keys and grows by one for a new row.  A new key, or one
// turned ascending, puts the selection out of date.
int nameSortKey(SharedState& state, int item, int& count);

// Marks the key's item as a break of the given type: a break row that holds it changes its
// type; otherwise a new row is appended while the table has room.  Returns false when the
// table was full and nothing changed.
bool markBreak(SharedState& state, int item, int type);

// Column 1 of key rows 1..fieldCount becomes 0 (start and length stay) and the selection is
// out of date.
void clearSortKeys(SharedState& state);

// The built key's length: the full length of every key's item, +3 for wide (numeric) items.
int builtSortKeyLength(const SharedState& state);

// The excess of the built key over the sort block: sortKeyLength + 2 * fileCount - blockEntries,
// positive when the key does not fit.
int sortKeyExcess(const SharedState& state);

// Finishing the keys: sortKeyLength from the items, keys that reach past their item
// shortened (the selection is then out of date), break rows ordered by their key's position
// (row 1 the break on the most minor key) with the start and length of their key.  Returns
// the excess over the sort block (see sortKeyExcess); when it is positive the caller reports
// it and clears the keys.  Finishing twice gives the same result as finishing once.
int finishSortKeys(SharedState& state);

}  // namespace lister
