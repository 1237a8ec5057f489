/*
 * Checks that the 256 CP437 bytes and their Unicode glyphs map one to one, and that UTF-8 text
 * which has no CP437 byte turns into question marks.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace lister {
namespace {

TEST(Cp437, EveryByteHasItsOwnVisibleGlyphAndComesBack) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    char32_t cp = cp437ToUnicode(static_cast<std::uint8_t>(b));
    // Control codes, DEL and the range 0x80 to 0x9F have no visible form, so bytes such as 1 and
    // 127 must map to glyphs elsewhere.
    EXPECT_TRUE(cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) << "byte " << b;
    EXPECT_TRUE(seen.insert(cp).second) << "byte " << b << " shares its glyph";
    EXPECT_EQ(unicodeToCp437(cp), static_cast<std::uint8_t>(b)) << "byte " << b;
  }
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(utf8ToCp437(cp437ToUtf8(all)), all);
}

TEST(Cp437, KnownGlyphs) {
  struct Case {
    std::uint8_t byte;
    const char* utf8;
  } cases[] = {{1, "☺"},   {7, "•"},   {27, "←"},  {127, "⌂"}, {155, "¢"},
               {186, "║"}, {187, "╗"}, {188, "╝"}, {200, "╚"}, {201, "╔"},
               {205, "═"}, {217, "┘"}, {225, "ß"}, {254, "■"}, {'A', "A"}};
  for (const auto& c : cases)
    EXPECT_EQ(cp437ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int(c.byte);
}

TEST(Cp437, Utf8WithoutACp437ByteOrBrokenBecomesQuestionMarks) {
  EXPECT_EQ(utf8ToCp437("a€b"), "a?b");
  EXPECT_EQ(utf8ToCp437("x\xC3"), "x?");             // cut sequence
  // Both bytes of the broken sequence give their own question mark, and the z after them is kept.
  EXPECT_EQ(utf8ToCp437("\xE2\x95z"), "??z");        // bad continuation
  EXPECT_EQ(utf8ToCp437("tab\there"), "tab\there");  // controls pass as themselves
}

}  // namespace
}  // namespace lister
