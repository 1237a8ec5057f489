/*
 * Keeps a row-major grid of cells and, beside it, one changed flag per cell. Printing, clearing
 * and scrolling all write through put, which sets a flag only where the content differs; a display
 * draws the flagged cells and then calls clearChanges. The 1-based position (row, col) lies at
 * index (row - 1) * cols_ + (col - 1). A scroll caused by filling the bottom right cell is held
 * back until more output arrives, and locate cancels it.
 */
#include "platform/screen.h"

#include <algorithm>
#include <stdexcept>

#include "platform/cp437.h"

namespace lister {

namespace {

// The number of cells of a grid, refusing sizes that are no grid at all.
size_t cellCount(int rows, int cols) {
  if (rows < 1 || cols < 1) throw std::invalid_argument("screen size must be positive");
  return static_cast<size_t>(rows) * static_cast<size_t>(cols);
}

}  // namespace

Screen::Screen(int rows, int cols)
    : rows_(rows),
      cols_(cols),
      cells_(cellCount(rows, cols)),
      changed_(cellCount(rows, cols), true) {}

void Screen::resize(int rows, int cols) {
  // Built before any member changes, so a refused size leaves the screen as it was; cell() below
  // also still needs the old rows_ and cols_.
  std::vector<Cell> cells(cellCount(rows, cols));
  for (int r = 1; r <= std::min(rows, rows_); ++r)
    for (int c = 1; c <= std::min(cols, cols_); ++c)
      cells[static_cast<size_t>((r - 1) * cols + (c - 1))] = cell(r, c);
  rows_ = rows;
  cols_ = cols;
  cells_ = std::move(cells);
  changed_.assign(cells_.size(), true);
  anyChanged_ = true;
  // Pulls the cursor into the new grid and drops a scroll still owed.
  locate(row_, col_);
}

Cell& Screen::at(int row, int col) {
  return cells_[static_cast<size_t>((row - 1) * cols_ + (col - 1))];
}

const Cell& Screen::cell(int row, int col) const {
  if (row < 1 || row > rows_ || col < 1 || col > cols_)
    throw std::out_of_range("screen cell outside the grid");
  return cells_[static_cast<size_t>((row - 1) * cols_ + (col - 1))];
}

void Screen::locate(int row, int col) {
  row_ = std::clamp(row, 1, rows_);
  col_ = std::clamp(col, 1, cols_);
  pendingScroll_ = false;
}

void Screen::color(int fg, int bg) {
  fg_ = std::clamp(fg, 0, 31);
  // The clamp comes before the mask: 9 becomes 1, while 20 is first cut to 15 and becomes 7.
  bg_ = std::clamp(bg, 0, 15) & 7;
}

void Screen::put(int row, int col, std::uint8_t ch) {
  put(row, col, Cell{ch, static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)});
}

void Screen::put(int row, int col, const Cell& c) {
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return;
  Cell& dst = at(row, col);
  // An equal cell keeps its flag, so clearing an already blank screen gives a display nothing to
  // redraw.
  if (dst == c) return;
  dst = c;
  changed_[static_cast<size_t>((row - 1) * cols_ + (col - 1))] = true;
  anyChanged_ = true;
}

void Screen::advance() {
  if (col_ < cols_) {
    ++col_;
    return;
  }
  // On a 25 by 80 grid, a byte printed at (25, 80) leaves the cursor at (25, 1) with the scroll
  // owed, so the full bottom row stays visible.
  col_ = 1;
  if (row_ < rows_) {
    ++row_;
  } else {
    pendingScroll_ = true;  // the scroll happens when something is printed past the bottom
  }
}

void Screen::print(std::string_view bytes) {
  for (unsigned char ch : bytes) {
    if (pendingScroll_) {
      scrollUp(1, rows_);
      pendingScroll_ = false;
    }
    put(row_, col_, ch);
    advance();
  }
}

void Screen::newline() {
  col_ = 1;
  // The owed scroll serves as this line break; a second one would leave an empty row after a line
  // that exactly filled the bottom.
  if (pendingScroll_) {
    scrollUp(1, rows_);
    pendingScroll_ = false;
    return;
  }
  if (row_ < rows_)
    ++row_;
  else
    scrollUp(1, rows_);
}

void Screen::printLine(std::string_view bytes) {
  print(bytes);
  newline();
}

void Screen::cls() {
  Cell blank{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
  for (int r = 1; r <= rows_; ++r)
    for (int c = 1; c <= cols_; ++c) put(r, c, blank);
  locate(1, 1);
}

void Screen::scrollUp(int top, int bottom) {
  top = std::clamp(top, 1, rows_);
  bottom = std::clamp(bottom, 1, rows_);
  // Runs downwards because each row must be copied up before the row below overwrites it.
  for (int r = top; r < bottom; ++r)
    for (int c = 1; c <= cols_; ++c) put(r, c, cell(r + 1, c));
  Cell blank{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
  for (int c = 1; c <= cols_; ++c) put(bottom, c, blank);
}

void Screen::setCursorVisible(bool visible) { cursorVisible_ = visible; }

void Screen::setCursorShape(int start, int stop) {
  cursorStart_ = start;
  cursorStop_ = stop;
}

std::string Screen::rowBytes(int row) const { return bytesAt(row, 1, cols_); }

std::string Screen::bytesAt(int row, int first, int last) const {
  std::string out;
  if (row < 1 || row > rows_) return out;
  // A range left empty by this clipping gives an empty string.
  first = std::max(first, 1);
  last = std::min(last, cols_);
  for (int c = first; c <= last; ++c) out += static_cast<char>(cell(row, c).ch);
  return out;
}

std::string Screen::text() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    std::string line = cp437ToUtf8(rowBytes(r));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }
  return out;
}

bool Screen::changed(int row, int col) const {
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return false;
  return changed_[static_cast<size_t>((row - 1) * cols_ + (col - 1))];
}

void Screen::clearChanges() {
  std::fill(changed_.begin(), changed_.end(), false);
  anyChanged_ = false;
}

void Screen::markAllChanged() {
  std::fill(changed_.begin(), changed_.end(), true);
  anyChanged_ = true;
}

}  // namespace lister
