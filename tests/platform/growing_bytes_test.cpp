#include "platform/growing_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace lister {
namespace {

// Grown a little at a time past many moves of its memory, the buffer keeps every byte written
// and gives new bytes as zero, also bytes it gave up before.
TEST(GrowingBytes, KeepsItsBytesAsItGrowsAndGivesNewOnesAsZero) {
  GrowingBytes bytes;
  EXPECT_EQ(bytes.size(), 0u);
  std::string expected;
  for (size_t step = 1; expected.size() < (3u << 20); step = step * 3 + 1) {
    const size_t from = bytes.size();
    bytes.resize(from + step);
    ASSERT_EQ(bytes.view().substr(0, from), expected);
    ASSERT_EQ(bytes.view().substr(from), std::string(step, '\0'));
    for (size_t i = from; i < bytes.size(); ++i) bytes.data()[i] = static_cast<char>('a' + i % 26);
    expected.assign(bytes.view());
  }
  bytes.resize(10);
  bytes.resize(20);
  EXPECT_EQ(bytes.view(), expected.substr(0, 10) + std::string(10, '\0'));

  GrowingBytes moved(std::move(bytes));
  EXPECT_EQ(moved.view().substr(0, 10), expected.substr(0, 10));
  EXPECT_EQ(bytes.size(), 0u);  // NOLINT(bugprone-use-after-move): a moved-from buffer is empty
  bytes.resize(4);
  EXPECT_EQ(bytes.view(), std::string(4, '\0'));
}

}  // namespace
}  // namespace lister
