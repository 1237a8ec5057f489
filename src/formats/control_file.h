// The control file of a paged index (CONTROL.SRT, or a data file's .CTL / .CTS): CR/LF text.
//
// Line 1: six integers, each printed with a leading sign position and a trailing blank:
//   1 key length, 2 record count (the data file's highest record number; CONTROL.SRT: the
//   number of record tuples), 3 number of pages, 4 page size P, 5 next entry number (entries + 1;
//   1 = empty), 6 a record count (CONTROL.SRT: the number of record tuples again).
// Then the page directory, five pages per 120-character line; page k of a line:
//   CHARACTERS  SIZE  DESCRIPTION
//    1 ..  5       5  first record of the page in the index file, right-aligned
//    6 .. 10       5  number of entries, right-aligned
//   11 .. 15       5  next page in key order (0 = last), right-aligned
//   16 .. 24       9  separator: the first min(key length, 9) characters of the page's highest
//                     key when it was last set, blank-padded
// The last line is blank-padded; INT((pages + 4) / 5) lines.  An empty index has no directory
// and is written with values 2, 3 and 6 as 0.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lister {

constexpr size_t kDirectorySlotWidth = 24;
constexpr int kDirectoryPagesPerLine = 5;
constexpr size_t kDirectoryLineWidth = kDirectorySlotWidth * kDirectoryPagesPerLine;
constexpr size_t kDirectoryNumberWidth = 5;
constexpr size_t kSeparatorWidth = 9;
constexpr int kDirectoryNumberMax = 99999;
static_assert(3 * kDirectoryNumberWidth + kSeparatorWidth == kDirectorySlotWidth);
static_assert(kDirectoryLineWidth == 120);

// The six control values, named as the shared state block names them.
struct ControlValues {
  int ctlKeyLength = 0;
  int ctlValue2 = 0;
  int ctlPageCount = 0;
  int ctlPageSize = 0;
  int ctlNextEntry = 0;
  int ctlValue6 = 0;
  bool operator==(const ControlValues&) const = default;
};

struct PageDirectoryEntry {
  int firstRecord = 0;
  int count = 0;
  int next = 0;
  std::string separator;  // 9 characters as stored
  bool operator==(const PageDirectoryEntry&) const = default;
};

struct ControlFile {
  ControlValues values;
  std::vector<PageDirectoryEntry> pages;  // page p at index p - 1
  // No line 1 at all (an empty file), or a next entry number of 1 or less: the index is empty
  // and no directory was read.
  bool empty = true;
  bool operator==(const ControlFile&) const = default;
};

// The control values an empty index counts with.
ControlValues emptyControlValues(int screenKeyLength, int sortPageEntries);

// Parses a control file.  FormatError for a line 1 without six whole numbers, fewer directory
// lines than pages, a directory number that is not digits, or a page whose first record, count
// or next link cannot be right (first record below 1, count outside 0..P, next outside
// 0..pages).
ControlFile parseControlFile(std::string_view bytes);
// Writes a control file.  FormatError for a directory number outside 0..99999.
std::string serialiseControlFile(const ControlFile& control);

}  // namespace lister
