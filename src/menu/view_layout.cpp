/*
 * Spreads the items of a view over one to three columns, each filled from the top.
 */
#include "menu/view_layout.h"

#include <algorithm>

namespace lister {

std::vector<std::pair<int, int>> layoutView(int fieldCount) {
  int columns =
      fieldCount < kViewLayoutRows + 1
          ? 1
          : std::min((fieldCount + kViewLayoutRows - 1) / kViewLayoutRows, kViewLayoutMaxColumns);
  // Two columns start at 20 and 46, three at 5, 31 and 57.
  int firstColumn = 50 - 15 * columns;
  std::vector<std::pair<int, int>> places;
  for (int s = 0; s < fieldCount; ++s) {
    int column = std::min(s / kViewLayoutRows, columns - 1);
    places.emplace_back(s % kViewLayoutRows + 1, firstColumn + 26 * column);
  }
  return places;
}

}  // namespace lister
