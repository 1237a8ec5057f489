#include "formats/paged_index.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "formats/format_error.h"

namespace lister {

int IndexShape::recordsPerPage() const {
  const int e = entriesPerRecord();
  return (pageSize + e - 1) / e;
}

static void checkShape(const IndexShape& s) {
  if (s.keyLength < 1 || s.entrySize < static_cast<int>(kEntryLeadBytes) + s.keyLength ||
      s.pageSize < 2 || s.recordSize < s.entrySize)
    throw FormatError(
        fmt::format("paged index: key length {}, entry size {}, page size {} and "
                    "record size {} cannot form an index",
                    s.keyLength, s.entrySize, s.pageSize, s.recordSize));
}

PagedIndex::PagedIndex(const IndexShape& shape) : shape_(shape) {
  checkShape(shape_);
  entrySize_ = static_cast<size_t>(shape_.entrySize);
  keyLength_ = static_cast<size_t>(shape_.keyLength);
  headLength_ = std::min(keyLength_, sizeof(std::uint64_t));
  pages_.push_back(newPage(1));
  chain_.push_back(1);
  separators_.push_back(separatorCode(pages_.front().separator.data()));
}

PagedIndex::Page PagedIndex::newPage(int firstRecord) const {
  Page pg;
  pg.firstRecord = firstRecord;
  pg.separator.assign(kSeparatorWidth, ' ');
  pg.entries =
      std::make_unique_for_overwrite<char[]>(static_cast<size_t>(shape_.pageSize) * entrySize_);
  return pg;
}

// Eight bytes as a number, the first in the highest byte.
static std::uint64_t bigEndianWord(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

std::uint64_t PagedIndex::keyHead(const char* key) const {
  if (headLength_ == sizeof(std::uint64_t)) return bigEndianWord(key);
  char head[sizeof(std::uint64_t)] = {};
  std::memcpy(head, key, headLength_);
  return bigEndianWord(head);
}

PagedIndex::SeparatorCode PagedIndex::separatorCode(const char* text) const {
  SeparatorCode code{keyHead(text), 0};
  if (shape_.separatorLength() > 8) code.tail = static_cast<std::uint8_t>(text[8]);
  return code;
}

size_t PagedIndex::firstPageNotBelow(SeparatorCode keyPart) const {
  // A binary search that moves by the outcome of each probe times the step, not by a branch:
  // the outcomes are unpredictable.
  const SeparatorCode* first = separators_.data();
  size_t n = separators_.size();
  while (n > 1) {
    const size_t half = n / 2;
    first += half * static_cast<size_t>(first[half] < keyPart);
    n -= half;
  }
  return static_cast<size_t>(first - separators_.data()) + (*first < keyPart ? 1 : 0);
}

inline int PagedIndex::compareToKey(const char* at, std::uint64_t head, const char* key) const {
  const std::uint64_t atHead = keyHead(at);
  if (atHead != head) return atHead < head ? -1 : 1;
  return compareAfterHead(at, key);
}

int PagedIndex::compareAfterHead(const char* at, const char* key) const {
  // Eight bytes at a time; the last eight end with the key, and the bytes they share with the
  // eight before are equal by then.
  for (size_t offset = headLength_; offset < keyLength_; offset += 8) {
    const size_t from = std::min(offset, keyLength_ - 8);
    const std::uint64_t mine = bigEndianWord(at + from);
    const std::uint64_t theirs = bigEndianWord(key + from);
    if (mine != theirs) return mine < theirs ? -1 : 1;
  }
  return 0;
}

const char* PagedIndex::keyAt(const Page& pg, int position) const {
  return pg.entries.get() + static_cast<size_t>(position - 1) * entrySize_ + kEntryLeadBytes;
}

void PagedIndex::usePage(int number) {
  if (number == inMemory_) return;
  // The write the one-page index makes here is the page's entries as they stay until it is
  // taken in again: it is made at flushPage, or at a split of the page if that comes first.
  if (dirty_) page(inMemory_).unwritten = true;
  inMemory_ = number;
  dirty_ = false;
  insertedSinceTakeIn_.clear();
}

void PagedIndex::writeBack(int number, const char* entries, int count) {
  const size_t s = entrySize_;
  const size_t perRecord = static_cast<size_t>(shape_.entriesPerRecord());
  const size_t recordSize = static_cast<size_t>(shape_.recordSize);
  const size_t n = static_cast<size_t>(count);
  const size_t records = (n + perRecord - 1) / perRecord;
  const size_t start = static_cast<size_t>(page(number).firstRecord - 1) * recordSize;
  if (image_.size() < start + records * recordSize) image_.resize(start + records * recordSize);
  for (size_t r = 0; r < records; ++r) {
    char* record = image_.data() + start + r * recordSize;
    const size_t first = r * perRecord;
    const size_t take = std::min(perRecord, n - first);
    std::memcpy(record, entries + first * s, take * s);
    std::memset(record + take * s, ' ', recordSize - take * s);
  }
}

// Before the page in memory shrinks, the image receives the write it lacks: the entries the
// page held when it was taken in, whose records past the smaller page keep them for good.
void PagedIndex::writeEntriesAtTakeIn(int number) {
  Page& pg = page(number);
  if (!pg.unwritten) return;
  // Which of the entries now in the page came in since it was taken in: replaying the
  // insertions over the entries it held then marks them where they stand now.
  const int inserted = static_cast<int>(insertedSinceTakeIn_.size());
  isNew_.assign(static_cast<size_t>(pg.count - inserted), '\0');
  for (int position : insertedSinceTakeIn_)
    isNew_.insert(static_cast<size_t>(position - 1), 1, '\1');
  const size_t s = entrySize_;
  scratch_.clear();
  for (int k = 0; k < pg.count;) {
    if (isNew_[static_cast<size_t>(k)]) {
      ++k;
      continue;
    }
    const int from = k;
    while (k < pg.count && !isNew_[static_cast<size_t>(k)]) ++k;
    scratch_.append(pg.entries.get() + static_cast<size_t>(from) * s,
                    static_cast<size_t>(k - from) * s);
  }
  writeBack(number, scratch_.data(), pg.count - inserted);
  pg.unwritten = false;
}

void PagedIndex::flushPage() {
  if (dirty_) page(inMemory_).unwritten = true;
  dirty_ = false;
  insertedSinceTakeIn_.clear();
  for (int p = 1; p <= pageCount(); ++p) {
    Page& pg = page(p);
    if (!pg.unwritten) continue;
    writeBack(p, pg.entries.get(), pg.count);
    pg.unwritten = false;
  }
}

// The binary search probes (lo + hi) / 2 rounded, halves to the even neighbour.
static int roundedMiddle(int lo, int hi) {
  const int sum = lo + hi;
  const int down = sum >> 1;
  return (sum & 1) != 0 ? down + (down & 1) : down;
}

// The position (1 .. count + 1) for key in the page at `link` of the chain, which moves on to
// the following page whenever that page starts with a key not above this one.  Separators hold
// only the first characters of a key, so keys that agree in those may lie in several pages,
// and a page whose separator was raised by an append can still start with such a key: moving
// on by the next page's first key, not by equal separators, keeps the index in key order and
// equal keys in their arrival order.
int PagedIndex::positionInPage(size_t& link, std::uint64_t head, const char* key) {
  for (;;) {
    const Page& pg = page(chain_[link]);
    const int n = pg.count;
    if (n == 0 || compareToKey(keyAt(pg, 1), head, key) > 0) return 1;
    if (compareToKey(keyAt(pg, n), head, key) <= 0) {
      if (link + 1 < chain_.size()) {
        const Page& next = page(chain_[link + 1]);
        if (next.count > 0 && compareToKey(keyAt(next, 1), head, key) <= 0) {
          ++link;
          usePage(chain_[link]);
          continue;
        }
      }
      return n + 1;
    }
    int lo = 1, hi = n;
    for (;;) {
      const int probe = roundedMiddle(lo, hi);
      if (probe == lo) return lo + 1;
      if (probe == hi) return hi;
      const int order = compareToKey(keyAt(pg, probe), head, key);
      if (order == 0) return probe + 1;
      // Chosen without a branch, as the outcomes are unpredictable.
      lo = order < 0 ? probe : lo;
      hi = order < 0 ? hi : probe;
    }
  }
}

inline void PagedIndex::setSeparator(size_t link, const char* key, SeparatorCode code) {
  std::memcpy(page(chain_[link]).separator.data(), key,
              static_cast<size_t>(shape_.separatorLength()));
  separators_[link] = code;
}

void PagedIndex::split(size_t link) {
  const int number = chain_[link];
  const int keep = roundedMiddle(0, shape_.pageSize);
  const int added = pageCount() + 1;
  const long firstRecord = static_cast<long>(added - 1) * shape_.recordsPerPage() + 1;
  if (firstRecord > kDirectoryNumberMax)
    throw FormatError(
        fmt::format("paged index: page {} would start at record {}, beyond the "
                    "{} records a control file can describe",
                    added, firstRecord, kDirectoryNumberMax));
  writeEntriesAtTakeIn(number);
  Page fresh = newPage(static_cast<int>(firstRecord));
  fresh.unwritten = true;
  {
    Page& old = page(number);
    fresh.separator = old.separator;
    fresh.count = old.count - keep;
    std::memcpy(fresh.entries.get(), old.entries.get() + static_cast<size_t>(keep) * entrySize_,
                static_cast<size_t>(fresh.count) * entrySize_);
    old.count = keep;
  }
  pages_.push_back(std::move(fresh));
  chain_.insert(chain_.begin() + static_cast<std::ptrdiff_t>(link) + 1, added);
  separators_.insert(separators_.begin() + static_cast<std::ptrdiff_t>(link) + 1,
                     separators_[link]);
  const char* lastKey = keyAt(page(number), keep);
  setSeparator(link, lastKey, separatorCode(lastKey));
  dirty_ = true;
}

void PagedIndex::insertEntry(std::string_view entry) {
  if (entry.size() != entrySize_)
    throw FormatError(
        fmt::format("paged index: an entry of {} bytes, the index holds entries of "
                    "{}",
                    entry.size(), shape_.entrySize));
  const char* key = entry.data() + kEntryLeadBytes;
  const SeparatorCode keyPart = separatorCode(key);
  for (;;) {
    // The page: the first whose separator is not below the key, else the last page.
    size_t link = firstPageNotBelow(keyPart);
    const bool appendAtEnd = link == chain_.size();
    if (appendAtEnd) --link;
    usePage(chain_[link]);
    // The position inside the page.
    const int position =
        appendAtEnd ? page(chain_[link]).count + 1 : positionInPage(link, keyPart.head, key);
    Page& pg = page(chain_[link]);
    // A full page is split and the search starts again.
    if (pg.count >= shape_.pageSize) {
      split(link);
      continue;
    }
    // Insert.
    char* place = pg.entries.get() + static_cast<size_t>(position - 1) * entrySize_;
    std::memmove(place + entrySize_, place,
                 static_cast<size_t>(pg.count - position + 1) * entrySize_);
    std::memcpy(place, entry.data(), entrySize_);
    const bool atEnd = position == pg.count + 1;
    ++pg.count;
    insertedSinceTakeIn_.push_back(position);
    ++nextEntry_;
    dirty_ = true;
    if (atEnd && link + 1 == chain_.size()) setSeparator(link, key, keyPart);
    return;
  }
}

ControlFile PagedIndex::controlFile(int value2, int value6) const {
  ControlFile c;
  c.values =
      ControlValues{shape_.keyLength, value2, pageCount(), shape_.pageSize, nextEntry_, value6};
  c.empty = nextEntry_ <= 1;
  if (c.empty) return c;
  for (const Page& pg : pages_)
    c.pages.push_back(PageDirectoryEntry{pg.firstRecord, pg.count, 0, pg.separator});
  for (size_t link = 0; link + 1 < chain_.size(); ++link)
    c.pages[static_cast<size_t>(chain_[link] - 1)].next = chain_[link + 1];
  return c;
}

std::vector<std::string> PagedIndex::entriesInOrder() const {
  std::vector<std::string> out;
  for (int p : chain_) {
    const Page& pg = page(p);
    for (int k = 0; k < pg.count; ++k)
      out.emplace_back(pg.entries.get() + static_cast<size_t>(k) * entrySize_, entrySize_);
  }
  return out;
}

IndexRecords indexRecordsOf(std::string_view indexFile, int recordSize) {
  const auto size = static_cast<size_t>(std::max(recordSize, 1));
  IndexRecords records;
  records.count = static_cast<int>((indexFile.size() + size - 1) / size);
  records.record = [indexFile, size, tail = std::string()](int r) mutable -> std::string_view {
    const size_t offset = static_cast<size_t>(std::max(r - 1, 0)) * size;
    if (offset + size <= indexFile.size()) return indexFile.substr(offset, size);
    tail.assign(size, '\0');
    if (offset < indexFile.size()) indexFile.substr(offset).copy(tail.data(), size);
    return tail;
  };
  return records;
}

void walkIndexEntries(const ControlFile& control, const IndexRecords& indexFile, int entrySize,
                      int recordSize, const std::function<void(std::string_view)>& entries,
                      const std::function<bool()>& afterPage) {
  if (control.empty) return;
  const int pages = static_cast<int>(control.pages.size());
  if (entrySize < static_cast<int>(kEntryLeadBytes) || recordSize < entrySize)
    throw FormatError(
        fmt::format("paged index: entries of {} bytes in records of {}", entrySize, recordSize));
  const size_t s = static_cast<size_t>(entrySize);
  const size_t perRecord = static_cast<size_t>(recordSize) / s;
  // The pages of an index lie in records of their own, so its entries fit the entry places of
  // the file's records; a directory that counts more describes some other file, and taking it
  // at its word would size the entries by a damaged count.
  const size_t places = static_cast<size_t>(std::max(indexFile.count, 0)) * perRecord;
  size_t counted = 0;
  for (const PageDirectoryEntry& e : control.pages)
    counted += static_cast<size_t>(std::max(e.count, 0));
  if (counted > places)
    throw FormatError(
        fmt::format("paged index: the directory counts {} entries, the index file "
                    "has places for {}",
                    counted, places));
  std::vector<bool> seen(static_cast<size_t>(pages) + 1, false);
  for (int p = pages > 0 ? 1 : 0; p != 0;) {
    if (p < 1 || p > pages || seen[static_cast<size_t>(p)])
      throw FormatError(fmt::format("paged index: the page chain returns to page {}", p));
    seen[static_cast<size_t>(p)] = true;
    const PageDirectoryEntry& e = control.pages[static_cast<size_t>(p - 1)];
    const size_t count = static_cast<size_t>(std::max(e.count, 0));
    // The entries a record of the page holds lie side by side: one run each.
    for (size_t k = 0; k < count; k += perRecord) {
      const std::string_view bytes =
          indexFile.record(e.firstRecord + static_cast<int>(k / perRecord));
      entries(bytes.substr(0, std::min(perRecord, count - k) * s));
      if (indexFile.taken) indexFile.taken(bytes);
    }
    if (afterPage && !afterPage()) return;
    p = e.next;
  }
}

std::vector<std::string> readIndexEntries(const ControlFile& control, std::string_view indexFile,
                                          int entrySize, int recordSize,
                                          const std::function<bool()>& afterPage) {
  std::vector<std::string> out;
  const auto s = static_cast<size_t>(entrySize);
  walkIndexEntries(
      control, indexRecordsOf(indexFile, recordSize), entrySize, recordSize,
      [&out, s](std::string_view run) {
        for (size_t at = 0; at < run.size(); at += s) out.emplace_back(run.substr(at, s));
      },
      afterPage);
  return out;
}

}  // namespace lister
