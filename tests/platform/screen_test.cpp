/*
 * Checks a one-based character grid: where printing leaves the cursor, when the screen scrolls,
 * which bytes and colours a cell keeps, and what happens at or outside the edges. Each test builds
 * its own small Screen, drives it through calls such as locate, print and put, then reads rows,
 * cells or the cursor back. No state passes from one test to the next.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

namespace lister {
namespace {

TEST(Screen, PrintAdvancesAndWrapsAtTheRightEdge) {
  Screen s(3, 5);
  s.locate(1, 4);
  // A and B fill columns 4 and 5 of row 1, so C wraps to column 1 of row 2 and the cursor ends at
  // column 2.
  s.print("ABC");
  EXPECT_EQ(s.rowBytes(1), "   AB");
  EXPECT_EQ(s.rowBytes(2), "C    ");
  EXPECT_EQ(s.row(), 2);
  EXPECT_EQ(s.col(), 2);
}

TEST(Screen, LastColumnMovesTheCursorToTheNextRow) {
  Screen s(3, 5);
  s.locate(1, 1);
  s.print("12345");
  EXPECT_EQ(s.row(), 2);
  EXPECT_EQ(s.col(), 1);
}

TEST(Screen, LastCellOfTheScreenScrollsOnlyWhenMoreIsPrinted) {
  Screen s(2, 3);
  s.locate(1, 1);
  s.print("top");
  s.print("end");  // fills the bottom row exactly: no scroll yet
  EXPECT_EQ(s.rowBytes(1), "top");
  EXPECT_EQ(s.rowBytes(2), "end");
  s.print("X");  // past the bottom
  EXPECT_EQ(s.rowBytes(1), "end");
  EXPECT_EQ(s.rowBytes(2), "X  ");
  EXPECT_EQ(s.row(), 2);
  EXPECT_EQ(s.col(), 2);
}

TEST(Screen, NewlineAtTheBottomScrollsInTheCurrentColours) {
  Screen s(2, 3);
  s.color(4, 1);
  s.locate(2, 1);
  s.printLine("ab");
  EXPECT_EQ(s.rowBytes(1), "ab ");
  EXPECT_EQ(s.rowBytes(2), "   ");
  EXPECT_EQ(s.cell(2, 1).bg, 1);
  EXPECT_EQ(s.row(), 2);
}

TEST(Screen, NewlineAfterAFullBottomRowScrollsOnce) {
  Screen s(2, 3);
  s.locate(2, 1);
  // The third letter fills the last cell and leaves a scroll pending. The newline must use up that
  // scroll, not add another, or "xyz" would leave the two-row screen.
  s.printLine("xyz");
  EXPECT_EQ(s.rowBytes(1), "xyz");
  EXPECT_EQ(s.rowBytes(2), "   ");
}

TEST(Screen, LocateClampsAndCancelsAPendingScroll) {
  Screen s(2, 3);
  s.locate(9, 9);
  EXPECT_EQ(s.row(), 2);
  EXPECT_EQ(s.col(), 3);
  s.print("Z");  // last cell: scroll is pending
  // Moving the cursor drops the pending scroll; otherwise printing A would first push Z up to row
  // 1.
  s.locate(1, 1);
  s.print("A");
  EXPECT_EQ(s.rowBytes(1), "A  ");
  EXPECT_EQ(s.rowBytes(2), "  Z");
  s.locate(0, -3);
  EXPECT_EQ(s.row(), 1);
  EXPECT_EQ(s.col(), 1);
}

TEST(Screen, ScrollUpMovesOnlyTheGivenRows) {
  Screen s(4, 2);
  for (int r = 1; r <= 4; ++r) s.put(r, 1, static_cast<std::uint8_t>('0' + r));
  // Rows 2 and 3 hold "2" and "3": the 3 moves up, row 3 turns blank, and rows 1 and 4 stay.
  s.scrollUp(2, 3);
  EXPECT_EQ(s.bytesAt(1, 1, 1), "1");
  EXPECT_EQ(s.bytesAt(2, 1, 1), "3");
  EXPECT_EQ(s.bytesAt(3, 1, 1), " ");
  EXPECT_EQ(s.bytesAt(4, 1, 1), "4");
}

TEST(Screen, ControlBytesAreGlyphsNotControls) {
  Screen s(1, 6);
  s.print(std::string("\r\n\a\x1b", 4));
  EXPECT_EQ(s.row(), 1);
  EXPECT_EQ(s.col(), 5);
  EXPECT_EQ(s.text(), "♪◙•←\n");
}

TEST(Screen, ColoursAreClampedToTheTextModeRange) {
  Screen s(1, 2);
  s.color(40, 12);
  EXPECT_EQ(s.foreground(), 31);
  EXPECT_EQ(s.background(), 4);  // backgrounds 8..15 are 0..7
  s.print("a");
  EXPECT_EQ(s.cell(1, 1), (Cell{'a', 31, 4}));
}

TEST(Screen, ChangeTrackingSeesOnlyRealChanges) {
  Screen s(2, 2);
  // Sets the baseline, so only the puts below can count as changes.
  s.clearChanges();
  s.put(1, 1, ' ');  // same as before
  EXPECT_FALSE(s.anyChanged());
  s.put(2, 2, 'x');
  EXPECT_TRUE(s.anyChanged());
  EXPECT_TRUE(s.changed(2, 2));
  EXPECT_FALSE(s.changed(1, 1));
}

TEST(Screen, ResizeKeepsWhatFitsAndClampsTheCursor) {
  Screen s(3, 3);
  s.put(1, 1, 'a');
  s.put(3, 3, 'z');
  s.locate(3, 3);
  // Cell (3, 3) with its z is cut off, and the cursor standing there is pulled back to (2, 2).
  s.resize(2, 2);
  EXPECT_EQ(s.rowBytes(1), "a ");
  EXPECT_EQ(s.row(), 2);
  EXPECT_EQ(s.col(), 2);
  EXPECT_THROW(s.resize(0, 5), std::invalid_argument);
  EXPECT_THROW(Screen(-1, 80), std::invalid_argument);
}

TEST(Screen, TextDropsTrailingBlanksPerRow) {
  Screen s(2, 4);
  s.print("ab");
  EXPECT_EQ(s.text(), "ab\n\n");
}

TEST(Screen, CellOutsideTheGridThrowsButPutIsIgnored) {
  Screen s(2, 2);
  EXPECT_THROW(s.cell(3, 1), std::out_of_range);
  s.put(0, 1, 'x');
  s.put(1, 3, 'x');
  EXPECT_EQ(s.text(), "\n\n");
  EXPECT_EQ(s.bytesAt(9, 1, 2), "");
}

}  // namespace
}  // namespace lister
