// The screen layout given to the items of a saved view: columns of 20 rows, at most three,
// centred around column 50.
#pragma once

#include <utility>
#include <vector>

namespace lister {

constexpr int kViewLayoutRows = 20;
constexpr int kViewLayoutMaxColumns = 3;

// (row, column) of sequence positions 1..fieldCount.  Items beyond three full columns stay in
// the last column, so no item is placed off the screen.
std::vector<std::pair<int, int>> layoutView(int fieldCount);

}  // namespace lister
