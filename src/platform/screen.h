// The text screen as a grid of character cells, with the print/locate/scroll behaviour the
// programs were written against.  Rows and columns count from 1.  A cell holds one CP437 byte
// and its colours; nothing here knows how the grid reaches a display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lister {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 7;  // 0..15, 16..31 = blinking 0..15
  std::uint8_t bg = 0;  // 0..7
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  explicit Screen(int rows = 25, int cols = 80);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // A new size keeps what fits and marks everything changed.
  void resize(int rows, int cols);

  // Cursor position; locate() clamps to the grid.
  void locate(int row, int col);
  int row() const { return row_; }
  int col() const { return col_; }

  void color(int fg, int bg);
  int foreground() const { return fg_; }
  int background() const { return bg_; }

  // Prints bytes at the cursor in the current colours.  Every byte is a glyph (control bytes
  // included).  Printing the last column of a row moves the cursor to the start of the next
  // row; printing past the bottom row scrolls the grid up by one.
  void print(std::string_view bytes);
  // Moves the cursor to column 1 of the next row, scrolling at the bottom.
  void newline();
  // print() followed by newline().
  void printLine(std::string_view bytes);
  // Writes one cell without moving the cursor.
  void put(int row, int col, std::uint8_t ch);
  void put(int row, int col, const Cell& cell);
  // Blanks every cell in the current background colour; cursor to (1, 1).
  void cls();
  // Scrolls rows top..bottom up by one, the bottom row blank in the current colours.
  void scrollUp(int top, int bottom);

  void setCursorVisible(bool visible);
  bool cursorVisible() const { return cursorVisible_; }
  // Cursor shape as scan lines start..stop (stop = the host's bottom line for a normal cursor).
  void setCursorShape(int start, int stop);
  int cursorStart() const { return cursorStart_; }
  int cursorStop() const { return cursorStop_; }

  const Cell& cell(int row, int col) const;
  // The bytes of one row (cols() bytes).
  std::string rowBytes(int row) const;
  // The bytes of cols first..last of a row.
  std::string bytesAt(int row, int first, int last) const;
  // The whole screen as UTF-8 text, one line per row, trailing blanks removed.
  std::string text() const;

  void beep() { ++beeps_; }
  int beepCount() const { return beeps_; }

  // Damage tracking for display backends: cells changed since the last takeChanges().
  bool changed(int row, int col) const;
  bool anyChanged() const { return anyChanged_; }
  void clearChanges();
  void markAllChanged();

 private:
  Cell& at(int row, int col);
  void advance();

  int rows_, cols_;
  std::vector<Cell> cells_;
  std::vector<bool> changed_;
  bool anyChanged_ = true;
  int row_ = 1, col_ = 1;
  bool pendingScroll_ = false;
  int fg_ = 7, bg_ = 0;
  bool cursorVisible_ = false;
  int cursorStart_ = 6, cursorStop_ = 7;
  int beeps_ = 0;
};

}  // namespace lister
