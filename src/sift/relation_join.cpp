#include "sift/relation_join.h"

#include <algorithm>
#include <cstring>

#include "formats/byte_codec.h"

namespace lister {

namespace {

// The key parts of a run of keys of one length lying `stride` bytes apart: each the characters
// from the key field's offset over at most a given length, cut at the key's end.
struct KeyParts {
  const char* first = nullptr;  // the part of key 0
  size_t stride = 0;
  size_t length = 0;

  KeyParts(const char* keys, size_t stride, int keyLength, int offset, int length)
      : stride(stride) {
    if (offset < 0 || offset >= keyLength || length <= 0) return;
    first = keys + offset;
    this->length = static_cast<size_t>(std::min(length, keyLength - offset));
  }
  std::string_view at(int i) const {
    if (length == 0) return {};
    return {first + static_cast<size_t>(i) * stride, length};
  }
};

// The parts of the keys of an index, from `file`'s key field offset over `length` characters.
KeyParts indexParts(const KeyedIndex& index, const LineFile& file, int length) {
  return KeyParts(index.keys.data(), static_cast<size_t>(index.keyLength), index.keyLength,
                  file.keyOffset, length);
}

// The parts of one file's keys in the tuples of a list.
KeyParts tupleParts(const TupleList& list, const LineFile& file, int length) {
  const WorkLayout& layout = list.layout();
  return KeyParts(list.bytes().data() + layout.entryOffset.at(file.file) + 2,
                  static_cast<size_t>(layout.entrySize), layout.keyLength.at(file.file),
                  file.keyOffset, length);
}

// Byte by byte, unsigned, a shorter text first among equals: the parts are a few characters,
// too short for a library call to pay.
int compareParts(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i])
      return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// First entry whose key part (`parts`) equals `value`, or -1.  The index is in the order of
// the key field, so its key parts over any leading length are in order too.
int findFirst(const KeyParts& parts, int size, std::string_view value) {
  int lo = 0, hi = size;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (compareParts(parts.at(mid), value) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < size && compareParts(parts.at(lo), value) == 0 ? lo : -1;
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
  // after it that have the same key part (`parts`).
  bool joined(int t, int first, const KeyParts& parts) {
    const std::string_view value = parts.at(first);
    for (int i = first; i < added_.size(); ++i) {
      if (i > first && (!line_.duplicates || compareParts(parts.at(i), value) != 0)) break;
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

// The parts of one related file of a line: the tuples' over the shorter key field, the new
// file's entries over the same length, and over the length of the tuples' parts (shorter
// where the key field runs past its key's end) for the search.
struct RelatedParts {
  KeyParts tuples;
  KeyParts entries;
  KeyParts searched;
};

bool searchAll(const TupleList& in, const KeyedIndex& added, const JoinLine& line, Emitter& emit) {
  std::vector<RelatedParts> related;
  for (const LineFile& rel : line.related) {
    const int length = std::min(rel.keyLength, line.added.keyLength);
    const KeyParts tuples = tupleParts(in, rel, length);
    related.push_back({tuples, indexParts(added, line.added, length),
                       indexParts(added, line.added, static_cast<int>(tuples.length))});
  }
  for (int t = 0; t < in.count(); ++t) {
    int found = -1;
    const KeyParts* entries = nullptr;
    for (const RelatedParts& rel : related) {
      const std::string_view value = rel.tuples.at(t);
      if (value.empty() || trimRight(value).empty()) continue;
      found = findFirst(rel.searched, added.size(), value);
      entries = &rel.entries;
      if (found >= 0) break;
    }
    if (!(found >= 0 ? emit.joined(t, found, *entries) : emit.unmatched(t))) return false;
  }
  return true;
}

bool mergeAll(const TupleList& in, const KeyedIndex& added, const JoinLine& line, Emitter& emit) {
  const LineFile& rel = line.related.front();
  const int length = std::min(rel.keyLength, line.added.keyLength);
  const KeyParts tuples = tupleParts(in, rel, length);
  const KeyParts entries = indexParts(added, line.added, length);
  int i = 0;
  for (int t = 0; t < in.count(); ++t) {
    const std::string_view value = tuples.at(t);
    int order = -1;
    while (i < added.size() && (order = compareParts(entries.at(i), value)) < 0) ++i;
    const bool match = i < added.size() && order == 0;
    if (!(match ? emit.joined(t, i, entries) : emit.unmatched(t))) return false;
  }
  return true;
}

// The tuple list is in the order of the related key part: the walk then finds what the
// search finds.
bool inKeyOrder(const TupleList& in, const LineFile& rel, int length) {
  const KeyParts tuples = tupleParts(in, rel, length);
  for (int t = 1; t < in.count(); ++t)
    if (compareParts(tuples.at(t), tuples.at(t - 1)) < 0) return false;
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
  const KeyParts parts = indexParts(added, line.added, line.added.keyLength);
  bool haveFlagged = false;
  std::string_view lastFlagged;
  for (int i = 0; i < added.size(); ++i) {
    int r = added.records[static_cast<size_t>(i)];
    std::string_view keyPart = parts.at(i);
    if (r > 0 && matched[static_cast<size_t>(r)]) {
      haveFlagged = true;
      lastFlagged = keyPart;
      continue;
    }
    if (!line.duplicates && haveFlagged && compareParts(keyPart, lastFlagged) == 0) continue;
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
  layout.emptyEntry.assign(static_cast<size_t>(layout.entrySize), ' ');
  for (int f = 1; f <= n; ++f)
    putInt16(layout.emptyEntry, static_cast<size_t>(layout.entryOffset.at(f)), 0, "work entry");
  return layout;
}

void KeyedIndex::reserve(int n) {
  keys.reserve(static_cast<size_t>(n) * static_cast<size_t>(keyLength));
  records.reserve(static_cast<size_t>(n));
}

void TupleList::reserve(int n) {
  bytes_.reserve(static_cast<size_t>(n) * static_cast<size_t>(layout_->entrySize));
}

void TupleList::setLast(int file, int record, std::string_view key) {
  const size_t at = placeOf(count_ - 1, file);
  putInt16(bytes_, at, record, "work entry record number");
  const auto length = static_cast<size_t>(layout_->keyLength.at(file));
  const size_t n = std::min(key.size(), length);
  char* place = bytes_.data() + at + 2;
  std::memcpy(place, key.data(), n);
  std::memset(place + n, ' ', length - n);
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
