/*
 * Checks the row and column that layoutView gives to fields in views of different sizes.
 */
#include "menu/view_layout.h"

#include <gtest/gtest.h>

namespace lister {
namespace {

TEST(LayoutView, ColumnsBySize) {
  // Fields count from 1, the result from 0.
  auto at = [](int count, int s) { return layoutView(count).at(static_cast<size_t>(s - 1)); };
  EXPECT_EQ(at(20, 1), (std::pair<int, int>{1, 35}));
  EXPECT_EQ(at(20, 20), (std::pair<int, int>{20, 35}));
  EXPECT_EQ(at(21, 20), (std::pair<int, int>{20, 20}));
  EXPECT_EQ(at(21, 21), (std::pair<int, int>{1, 46}));
  EXPECT_EQ(at(45, 1), (std::pair<int, int>{1, 5}));
  EXPECT_EQ(at(45, 21), (std::pair<int, int>{1, 31}));
  // Two full columns of 20 come before it: 45 - 40 = 5.
  EXPECT_EQ(at(45, 45), (std::pair<int, int>{5, 57}));
  EXPECT_EQ(at(65, 65).second, 57);  // beyond three columns: kept in the last one
}

}  // namespace
}  // namespace lister
