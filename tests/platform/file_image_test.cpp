#include "platform/file_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace lister {
namespace {

// Sizes on both sides of the huge-page size: every byte is there, starts as zero, and is
// writable; a moved image leaves an empty one behind.
TEST(FileImage, HoldsZeroBytesOfTheAskedSizeAndMoves) {
  for (std::size_t size : {std::size_t{1}, std::size_t{4097}, std::size_t{2} << 20,
                           (std::size_t{5} << 20) + 3}) {
    FileImage image;
    image.allocate(size);
    ASSERT_EQ(image.size(), size);
    EXPECT_TRUE(std::all_of(image.data(), image.data() + size, [](char c) { return c == 0; }));
    image.data()[0] = 'a';
    image.data()[size - 1] = 'z';
    FileImage moved(std::move(image));
    EXPECT_EQ(image.size(), 0u);
    EXPECT_EQ(image.data(), nullptr);
    ASSERT_EQ(moved.size(), size);
    EXPECT_EQ(moved.data()[size - 1], 'z');
    FileImage other;
    other = std::move(moved);
    EXPECT_EQ(other.data()[0], size == 1 ? 'z' : 'a');
    other.allocate(0);
    EXPECT_EQ(other.size(), 0u);
  }
}

}  // namespace
}  // namespace lister
