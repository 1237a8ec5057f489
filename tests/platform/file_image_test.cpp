#include "platform/file_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace lister {
namespace {

// Sizes on both sides of the huge-page size: every byte is there and writable, also when the
// memory of an image given up is taken again; a moved image leaves an empty one behind.
TEST(FileImage, HoldsTheAskedSizeReusesMemoryAndMoves) {
  for (std::size_t size :
       {std::size_t{1}, std::size_t{4097}, std::size_t{2} << 20, (std::size_t{5} << 20) + 3}) {
    for (int round = 0; round < 2; ++round) {
      FileImage image;
      image.allocate(size);
      ASSERT_EQ(image.size(), size);
      std::fill(image.data(), image.data() + size, static_cast<char>('a' + round));
      FileImage moved(std::move(image));
      EXPECT_EQ(image.size(), 0u);
      EXPECT_EQ(image.data(), nullptr);
      ASSERT_EQ(moved.size(), size);
      EXPECT_EQ(moved.data()[size - 1], 'a' + round);
      FileImage other;
      other = std::move(moved);
      EXPECT_EQ(other.data()[0], 'a' + round);
      other.allocate(0);
      EXPECT_EQ(other.size(), 0u);
    }
  }
}

}  // namespace
}  // namespace lister
