// Tables numbered from 1, as the programs number them.  at(i) checks its index and throws
// std::out_of_range with the table's name, so an index off by one fails loudly.
#pragma once

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace lister {

// A vector whose item i is held at position i - 1. Access by at() or by parentheses is checked;
// access through raw() is not and counts from 0.
template <typename T>
class Table1 {
 public:
  Table1() = default;
  // The size must not be negative, since the conversion to size_t would turn -1 into an enormous
  // count.
  explicit Table1(int size, const T& init = T()) : items_(static_cast<size_t>(size), init) {}

  int size() const { return static_cast<int>(items_.size()); }
  // Items up to the smaller of both sizes keep their values; init goes only into places that are
  // added.
  void resize(int size, const T& init = T()) { items_.resize(static_cast<size_t>(size), init); }
  void fill(const T& value) { std::fill(items_.begin(), items_.end(), value); }

  T& at(int i) {
    check(i);
    return items_[static_cast<size_t>(i - 1)];
  }
  const T& at(int i) const {
    check(i);
    return items_[static_cast<size_t>(i - 1)];
  }
  T& operator()(int i) { return at(i); }
  const T& operator()(int i) const { return at(i); }

  // This is the storage itself, so changing the vector's length also changes size() and the range
  // at() accepts.
  std::vector<T>& raw() { return items_; }
  const std::vector<T>& raw() const { return items_; }
  bool operator==(const Table1&) const = default;

 private:
  // The test is inlined at every use; building the message is kept out of the callers' code.
  void check(int i) const {
    if (i < 1 || i > size()) [[unlikely]]
      outside(i);
  }
  [[noreturn, gnu::cold, gnu::noinline]] void outside(int i) const {
    throw std::out_of_range("table index " + std::to_string(i) + " outside 1.." +
                            std::to_string(size()));
  }
  std::vector<T> items_;
};

// A grid kept in one vector, row after row. The position of an item depends on the number of
// columns, so rows_, cols_ and the length of items_ must change together.
template <typename T>
class Table2 {
 public:
  Table2() = default;
  // The product is formed as an int before the conversion, so neither size may be negative and
  // rows x cols must fit in an int.
  Table2(int rows, int cols, const T& init = T())
      : rows_(rows), cols_(cols), items_(static_cast<size_t>(rows * cols), init) {}

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  void resize(int rows, int cols, const T& init = T()) {
    // A new table is needed because a change of columns moves the items: going from 2 to 3
    // columns, item (2, 1) moves from position 2 to position 3. Items outside the smaller of both
    // shapes are dropped, and added places hold init.
    Table2 next(rows, cols, init);
    for (int r = 1; r <= std::min(rows, rows_); ++r)
      for (int c = 1; c <= std::min(cols, cols_); ++c) next.at(r, c) = at(r, c);
    *this = std::move(next);
  }
  void fill(const T& value) { std::fill(items_.begin(), items_.end(), value); }

  T& at(int r, int c) {
    check(r, c);
    return items_[index(r, c)];
  }
  const T& at(int r, int c) const {
    check(r, c);
    return items_[index(r, c)];
  }
  T& operator()(int r, int c) { return at(r, c); }
  const T& operator()(int r, int c) const { return at(r, c); }

  // Row by row: item (r, c) at (r - 1) x cols + (c - 1).
  std::vector<T>& raw() { return items_; }
  const std::vector<T>& raw() const { return items_; }
  // The sizes are compared too, so a 2 x 3 table differs from a 3 x 2 table with the same items in
  // storage.
  bool operator==(const Table2&) const = default;

 private:
  size_t index(int r, int c) const { return static_cast<size_t>((r - 1) * cols_ + (c - 1)); }
  void check(int r, int c) const {
    // Each index is tested on its own, because a wrong column can still give a position inside the
    // vector: with 4 columns, (1, 5) would land on position 4, which belongs to (2, 1).
    if (r < 1 || r > rows_ || c < 1 || c > cols_) [[unlikely]]
      outside(r, c);
  }
  [[noreturn, gnu::cold, gnu::noinline]] void outside(int r, int c) const {
    throw std::out_of_range("table index (" + std::to_string(r) + "," + std::to_string(c) +
                            ") outside (1..1)-(" + std::to_string(rows_) + "," +
                            std::to_string(cols_) + ")");
  }
  int rows_ = 0, cols_ = 0;
  std::vector<T> items_;
};

// Three-dimensional table numbered from 1 in every dimension, for the few tables indexed by
// (value, slot, line) or (formula, group, token).
template <typename T>
class Table3 {
 public:
  Table3() = default;
  Table3(int n1, int n2, int n3, const T& init = T())
      : n1_(n1), n2_(n2), n3_(n3), items_(static_cast<size_t>(n1 * n2 * n3), init) {}

  int size1() const { return n1_; }
  int size2() const { return n2_; }
  int size3() const { return n3_; }
  // Copies the items common to both shapes by their indexes, since a change in the second or third
  // size shifts positions.
  void resize(int n1, int n2, int n3, const T& init = T()) {
    Table3 next(n1, n2, n3, init);
    for (int a = 1; a <= std::min(n1, n1_); ++a)
      for (int b = 1; b <= std::min(n2, n2_); ++b)
        for (int c = 1; c <= std::min(n3, n3_); ++c) next.at(a, b, c) = at(a, b, c);
    *this = std::move(next);
  }
  void fill(const T& value) { std::fill(items_.begin(), items_.end(), value); }

  T& at(int a, int b, int c) {
    check(a, b, c);
    return items_[index(a, b, c)];
  }
  const T& at(int a, int b, int c) const {
    check(a, b, c);
    return items_[index(a, b, c)];
  }
  T& operator()(int a, int b, int c) { return at(a, b, c); }
  const T& operator()(int a, int b, int c) const { return at(a, b, c); }

  // Read-only here, unlike in the other two tables, so elements are filled through at() or fill().
  const std::vector<T>& raw() const { return items_; }
  bool operator==(const Table3&) const = default;

 private:
  size_t index(int a, int b, int c) const {
    // For sizes 2, 3 and 4, item (2, 3, 4) is at ((1 x 3) + 2) x 4 + 3 = 23, the last of 24
    // places. The first size isn't needed for the position, only for the range check.
    return static_cast<size_t>(((a - 1) * n2_ + (b - 1)) * n3_ + (c - 1));
  }
  void check(int a, int b, int c) const {
    if (a < 1 || a > n1_ || b < 1 || b > n2_ || c < 1 || c > n3_) [[unlikely]]
      outside(a, b, c);
  }
  [[noreturn, gnu::cold, gnu::noinline]] void outside(int a, int b, int c) const {
    throw std::out_of_range("table index (" + std::to_string(a) + "," + std::to_string(b) + "," +
                            std::to_string(c) + ") outside (" + std::to_string(n1_) + "," +
                            std::to_string(n2_) + "," + std::to_string(n3_) + ")");
  }
  // A default table has size zero in each dimension, so at() throws for any index until the table
  // is resized or assigned.
  int n1_ = 0, n2_ = 0, n3_ = 0;
  std::vector<T> items_;
};

}  // namespace lister
