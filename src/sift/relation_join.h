// The tuple lists of a relationship build and the joining of one relationship line.
//
// A tuple list holds work entries: for each file f = 1 .. fileCount of the view, in file order,
// a 2-byte record number followed by that record's whole record key.  Record number 0 means the
// tuple has no record of that file (its key bytes are blanks).  The list is kept in memory as
// the packed work-entry bytes, so that writing it to RELATE.DBS / RELATE.INR is one copy.
//
// joinLine applies one relationship line: every tuple is searched for in the new file's index
// (or, for a line that relates the new file only to the master in master-key order, walked
// together with it), matched tuples carry the new file's record, and the relation type decides
// which tuples stay and whether the new file's unmatched records are appended.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/byte_codec.h"
#include "foundation/table.h"

namespace lister {

// The most tuples a relation index can count (its counts are 16-bit).
constexpr int kMaxTuples = 32767;

// Where each file's record number and key lie inside a work entry.
struct WorkLayout {
  Table1<int> keyLength;    // file -> length of its whole record key
  Table1<int> entryOffset;  // file -> 0-based offset of its record number in the entry
  int entrySize = 0;        // W: the sum of (2 + key length) over the files
  std::string emptyEntry;   // a tuple with no record of any file: zero numbers, blank keys

  static WorkLayout forKeyLengths(const std::vector<int>& keyLengths);
  int fileCount() const { return keyLength.size(); }
};

// One file's paged index read in key order: its entries' keys (each keyLength bytes, packed)
// and their record numbers.
struct KeyedIndex {
  int keyLength = 0;
  std::string keys;
  std::vector<int> records;

  int size() const { return static_cast<int>(records.size()); }
  std::string_view key(int i) const {
    return std::string_view(keys).substr(static_cast<size_t>(i) * keyLength, keyLength);
  }
  // Room for n entries, so that adding them does not reallocate.
  void reserve(int n);
  // The key blank-padded or cut to keyLength.
  void add(std::string_view key, int record) {
    const auto length = static_cast<size_t>(keyLength);
    const size_t n = std::min(key.size(), length);
    keys.append(key.data(), n);
    if (n < length) keys.append(length - n, ' ');
    records.push_back(record);
  }
};

class TupleList {
 public:
  explicit TupleList(const WorkLayout* layout) : layout_(layout) {}

  int count() const { return count_; }
  const WorkLayout& layout() const { return *layout_; }
  int recordNumber(int t, int file) const {
    return getInt16(bytes_, placeOf(t, file), "work entry record number");
  }
  std::string_view key(int t, int file) const {
    return std::string_view(bytes_).substr(placeOf(t, file) + 2,
                                           static_cast<size_t>(layout_->keyLength.at(file)));
  }
  // The packed work entries of all tuples, count() * entrySize bytes.
  const std::string& bytes() const { return bytes_; }

  void clear() {
    bytes_.clear();
    count_ = 0;
  }
  // Room for n tuples, so that appending them does not reallocate.
  void reserve(int n);
  // A tuple with no record of any file.
  void appendEmpty() {
    bytes_ += layout_->emptyEntry;
    ++count_;
  }
  // A copy of tuple t of another list (same layout).
  void appendCopy(const TupleList& from, int t) {
    const auto size = static_cast<size_t>(layout_->entrySize);
    bytes_.append(from.bytes_, static_cast<size_t>(t) * size, size);
    ++count_;
  }
  // Sets the record number and key of one file of the last tuple.
  void setLast(int file, int record, std::string_view key);

 private:
  size_t placeOf(int t, int file) const {
    return static_cast<size_t>(t) * static_cast<size_t>(layout_->entrySize) +
           static_cast<size_t>(layout_->entryOffset.at(file));
  }

  const WorkLayout* layout_;
  std::string bytes_;
  int count_ = 0;
};

// A file of a relationship line and its key field inside the file's record key.
struct LineFile {
  int file = 0;       // file number of the view
  int keyOffset = 0;  // 0-based offset of the key field in the record key
  int keyLength = 0;  // length of the key field
};

struct JoinLine {
  int type = 2;                   // relation type 1..7
  bool duplicates = false;        // the line is marked "DUP"
  LineFile added;                 // the file of slot 9
  std::vector<LineFile> related;  // slots relationFirstSlot .. 8, in slot order
  // The line relates the new file only to the master, at the master key offset of line 1:
  // the list may then be walked with the index instead of searched.
  bool masterOnly = false;
};

enum class JoinResult { Ok, NoQualifiedData, TooManyTuples };

// The first tuple list: one tuple per entry of the master's index, in key order.
JoinResult masterTuples(const KeyedIndex& master, int masterFile, TupleList& out);

// Joins the new file of `line` to the tuple list `in`, giving `out`.  NoQualifiedData: the
// line's result holds no tuple.  TooManyTuples: the result would pass kMaxTuples.
JoinResult joinLine(const TupleList& in, const KeyedIndex& added, const JoinLine& line,
                    TupleList& out);

// The two ways of finding partners, exposed so that they can be checked against each other.
enum class JoinMethod { Search, Merge };
JoinResult joinLineBy(JoinMethod method, const TupleList& in, const KeyedIndex& added,
                      const JoinLine& line, TupleList& out);

}  // namespace lister
