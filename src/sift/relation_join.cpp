#include "sift/relation_join.h"

#include <algorithm>

#include "formats/byte_codec.h"

namespace lister {

namespace {

std::string_view part(std::string_view key, int offset, int length) {
  if (offset >= static_cast<int>(key.size())) return {};
  return key.substr(static_cast<size_t>(offset), static_cast<size_t>(length));
}

// The key part of index entry i over `length` characters from the file's key field.
std::string_view entryPart(const KeyedIndex& index, const LineFile& file, int i, int length) {
  return part(index.key(i), file.keyOffset, length);
}

// First entry of `index` whose key part equals `value`, or -1.  The index is in the order of
// the key field, so its key parts over any leading length are in order too.
int findFirst(const KeyedIndex& index, const LineFile& file, std::string_view value) {
  int length = static_cast<int>(value.size());
  int lo = 0, hi = index.size();
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (entryPart(index, file, mid, length) < value)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < index.size() && entryPart(index, file, lo, length) == value ? lo : -1;
}

bool keepsUnmatched(int type) { return type == 1 || type == 2 || type == 5 || type == 6; }
bool appendsUnmatchedNew(int type) { return type == 1 || type == 5 || type == 7; }
bool keepsOnlyUnjoined(int type) { return type == 5 || type == 6 || type == 7; }

// Collects the output of one line and counts against the tuple limit.
class Emitter {
 public:
  Emitter(const TupleList& in, const KeyedIndex& added, const JoinLine& line, TupleList& out)
      : in_(in), added_(added), line_(line), out_(out) {}

  bool unmatched(int t) {
    if (!keepsUnmatched(line_.type)) return true;
    if (!room()) return false;
    out_.appendCopy(in_, t);
    return true;
  }
  // Joins tuple t with entry `first` of the new file and, on a "DUP" line, with the entries
  // after it that have the same key part over `length` characters.
  bool joined(int t, int first, int length) {
    std::string_view value = entryPart(added_, line_.added, first, length);
    for (int i = first; i < added_.size(); ++i) {
      if (i > first && (!line_.duplicates || entryPart(added_, line_.added, i, length) != value))
        break;
      if (!room()) return false;
      out_.appendCopy(in_, t);
      out_.setLast(line_.added.file, added_.records[static_cast<size_t>(i)], added_.key(i));
    }
    return true;
  }

 private:
  bool room() const { return out_.count() < kMaxTuples; }
  const TupleList& in_;
  const KeyedIndex& added_;
  const JoinLine& line_;
  TupleList& out_;
};

bool searchAll(const TupleList& in, const KeyedIndex& added, const JoinLine& line, Emitter& emit) {
  for (int t = 0; t < in.count(); ++t) {
    int found = -1, length = 0;
    for (const LineFile& rel : line.related) {
      length = std::min(rel.keyLength, line.added.keyLength);
      std::string_view value = part(in.key(t, rel.file), rel.keyOffset, length);
      if (value.empty() || trimRight(value).empty()) continue;
      found = findFirst(added, line.added, value);
      if (found >= 0) break;
    }
    if (!(found >= 0 ? emit.joined(t, found, length) : emit.unmatched(t))) return false;
  }
  return true;
}

bool mergeAll(const TupleList& in, const KeyedIndex& added, const JoinLine& line, Emitter& emit) {
  const LineFile& rel = line.related.front();
  int length = std::min(rel.keyLength, line.added.keyLength);
  int i = 0;
  for (int t = 0; t < in.count(); ++t) {
    std::string_view value = part(in.key(t, rel.file), rel.keyOffset, length);
    while (i < added.size() && entryPart(added, line.added, i, length) < value) ++i;
    bool match = i < added.size() && entryPart(added, line.added, i, length) == value;
    if (!(match ? emit.joined(t, i, length) : emit.unmatched(t))) return false;
  }
  return true;
}

// The tuple list is in the order of the related key part: the walk then finds what the
// search finds.
bool inKeyOrder(const TupleList& in, const LineFile& rel, int length) {
  std::string_view previous;
  for (int t = 0; t < in.count(); ++t) {
    const std::string_view value = part(in.key(t, rel.file), rel.keyOffset, length);
    if (value < previous) return false;
    previous = value;
  }
  return true;
}

// Appends every record of the new file that no tuple took.  Without "DUP" a record whose key
// part equals that of the last taken record before it belongs to that partner and is left out.
bool appendUnmatchedNew(const KeyedIndex& added, const JoinLine& line, TupleList& out) {
  int highest = 0;
  for (int r : added.records) highest = std::max(highest, r);
  std::vector<char> matched(static_cast<size_t>(highest) + 1, 0);
  for (int t = 0; t < out.count(); ++t) {
    int r = out.recordNumber(t, line.added.file);
    if (r > 0 && r <= highest) matched[static_cast<size_t>(r)] = 1;
  }
  bool haveFlagged = false;
  std::string_view lastFlagged;
  for (int i = 0; i < added.size(); ++i) {
    int r = added.records[static_cast<size_t>(i)];
    std::string_view keyPart = entryPart(added, line.added, i, line.added.keyLength);
    if (r > 0 && matched[static_cast<size_t>(r)]) {
      haveFlagged = true;
      lastFlagged = keyPart;
      continue;
    }
    if (!line.duplicates && haveFlagged && keyPart == lastFlagged) continue;
    if (out.count() >= kMaxTuples) return false;
    out.appendEmpty();
    out.setLast(line.added.file, r, added.key(i));
  }
  return true;
}

// Keeps the tuples without a record of the new file and those with only the new file.
void keepUnjoined(const JoinLine& line, TupleList& out) {
  TupleList kept(&out.layout());
  for (int t = 0; t < out.count(); ++t) {
    bool hasNew = out.recordNumber(t, line.added.file) > 0;
    bool hasRelated = std::any_of(line.related.begin(), line.related.end(), [&](const LineFile& f) {
      return out.recordNumber(t, f.file) > 0;
    });
    if (!hasNew || !hasRelated) kept.appendCopy(out, t);
  }
  out = std::move(kept);
}

}  // namespace

WorkLayout WorkLayout::forKeyLengths(const std::vector<int>& keyLengths) {
  WorkLayout layout;
  int n = static_cast<int>(keyLengths.size());
  layout.keyLength = Table1<int>(n);
  layout.entryOffset = Table1<int>(n);
  for (int f = 1; f <= n; ++f) {
    layout.keyLength.at(f) = keyLengths[static_cast<size_t>(f - 1)];
    layout.entryOffset.at(f) = layout.entrySize;
    layout.entrySize += 2 + layout.keyLength.at(f);
  }
  return layout;
}

void KeyedIndex::reserve(int n) {
  keys.reserve(static_cast<size_t>(n) * static_cast<size_t>(keyLength));
  records.reserve(static_cast<size_t>(n));
}

void KeyedIndex::add(std::string_view key, int record) {
  const auto length = static_cast<size_t>(keyLength);
  const std::string_view k = key.substr(0, std::min(key.size(), length));
  keys.append(k);
  keys.append(length - k.size(), ' ');
  records.push_back(record);
}

int TupleList::recordNumber(int t, int file) const {
  return getInt16(bytes_,
                  static_cast<size_t>(t) * layout_->entrySize +
                      static_cast<size_t>(layout_->entryOffset.at(file)),
                  "work entry record number");
}

std::string_view TupleList::key(int t, int file) const {
  size_t at = static_cast<size_t>(t) * layout_->entrySize +
              static_cast<size_t>(layout_->entryOffset.at(file)) + 2;
  return std::string_view(bytes_).substr(at, static_cast<size_t>(layout_->keyLength.at(file)));
}

void TupleList::reserve(int n) {
  bytes_.reserve(static_cast<size_t>(n) * static_cast<size_t>(layout_->entrySize));
}

void TupleList::appendEmpty() {
  size_t at = bytes_.size();
  bytes_.append(static_cast<size_t>(layout_->entrySize), ' ');
  for (int f = 1; f <= layout_->fileCount(); ++f)
    putInt16(bytes_, at + static_cast<size_t>(layout_->entryOffset.at(f)), 0, "work entry");
  ++count_;
}

void TupleList::appendCopy(const TupleList& from, int t) {
  auto size = static_cast<size_t>(layout_->entrySize);
  bytes_.append(from.bytes_, static_cast<size_t>(t) * size, size);
  ++count_;
}

void TupleList::setLast(int file, int record, std::string_view key) {
  size_t at = static_cast<size_t>(count_ - 1) * layout_->entrySize +
              static_cast<size_t>(layout_->entryOffset.at(file));
  putInt16(bytes_, at, record, "work entry record number");
  auto length = static_cast<size_t>(layout_->keyLength.at(file));
  std::string_view k = key.substr(0, std::min(key.size(), length));
  std::copy(k.begin(), k.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at + 2));
  std::fill_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at + 2 + k.size()), length - k.size(),
              ' ');
}

JoinResult masterTuples(const KeyedIndex& master, int masterFile, TupleList& out) {
  out.clear();
  if (master.size() > kMaxTuples) return JoinResult::TooManyTuples;
  out.reserve(master.size());
  for (int i = 0; i < master.size(); ++i) {
    out.appendEmpty();
    out.setLast(masterFile, master.records[static_cast<size_t>(i)], master.key(i));
  }
  return out.count() > 0 ? JoinResult::Ok : JoinResult::NoQualifiedData;
}

JoinResult joinLineBy(JoinMethod method, const TupleList& in, const KeyedIndex& added,
                      const JoinLine& line, TupleList& out) {
  out.clear();
  // Every tuple kept or joined once, and the new file's records appended: the usual result.
  out.reserve(std::min(kMaxTuples, std::max(in.count(), added.size()) +
                                       (appendsUnmatchedNew(line.type) ? added.size() : 0)));
  Emitter emit(in, added, line, out);
  bool fits = method == JoinMethod::Merge ? mergeAll(in, added, line, emit)
                                          : searchAll(in, added, line, emit);
  if (fits && appendsUnmatchedNew(line.type)) fits = appendUnmatchedNew(added, line, out);
  if (!fits) return JoinResult::TooManyTuples;
  if (keepsOnlyUnjoined(line.type)) keepUnjoined(line, out);
  return out.count() > 0 ? JoinResult::Ok : JoinResult::NoQualifiedData;
}

JoinResult joinLine(const TupleList& in, const KeyedIndex& added, const JoinLine& line,
                    TupleList& out) {
  bool merge = line.masterOnly && line.related.size() == 1 &&
               inKeyOrder(in, line.related.front(),
                          std::min(line.related.front().keyLength, line.added.keyLength));
  return joinLineBy(merge ? JoinMethod::Merge : JoinMethod::Search, in, added, line, out);
}

}  // namespace lister
