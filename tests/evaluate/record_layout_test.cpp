#include "evaluate/record_layout.h"

#include <gtest/gtest.h>

namespace lister {
namespace {

struct Item {
  int file, usage, position, length;
};

SharedState withItems(int fileCount, std::initializer_list<Item> items) {
  SharedState s;
  s.sizeTables();
  s.multi.fileCount = fileCount;
  s.fields.fieldCount = static_cast<int>(items.size());
  int f = 0;
  for (const Item& i : items) {
    ++f;
    s.fields.fieldAttr.at(f, attr::kFileNumber) = i.file;
    s.fields.fieldAttr.at(f, attr::kUsageCode) = i.usage;
    s.fields.fieldAttr.at(f, attr::kPosition) = i.position;
    s.fields.fieldAttr.at(f, attr::kLength) = i.length;
  }
  return s;
}

TEST(RecordLayout, ComputedItemsAndTheDataItemsOfEachFile) {
  // 1 caption, 2 field of file 1, 3 computed, 4 date item without a file, 5 field of file 2,
  // 6 a file number beyond the report's files.
  const RecordLayout l = recordLayout(withItems(
      2, {{1, 0, 0, 0}, {1, 4, 1, 6}, {0, 2, 0, 8}, {0, 11, 7, 8}, {2, 0, 1, 5}, {3, 0, 1, 5}}));
  EXPECT_EQ(l.computed, (std::vector<int>{3}));
  ASSERT_EQ(l.itemsOfFile.size(), 2u);
  EXPECT_EQ(l.itemsOfFile[0], (std::vector<int>{2}));
  EXPECT_EQ(l.itemsOfFile[1], (std::vector<int>{5}));
}

TEST(RecordLayout, ASingleScreensItemsWithoutAFileNumberBelongToItsFile) {
  const RecordLayout one = recordLayout(withItems(1, {{0, 0, 1, 6}, {0, 11, 7, 8}}));
  EXPECT_EQ(one.itemsOfFile[0], (std::vector<int>{1, 2}));
  // In a view of two files the same items belong to no file.
  const RecordLayout two = recordLayout(withItems(2, {{0, 0, 1, 6}}));
  EXPECT_TRUE(two.itemsOfFile[0].empty() && two.itemsOfFile[1].empty());
}

}  // namespace
}  // namespace lister
