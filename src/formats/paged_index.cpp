#include "formats/paged_index.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

#include "formats/byte_codec.h"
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
  pages_.push_back(Page{1, 0, std::string(kSeparatorWidth, ' '), {}});
  chain_.push_back(1);
}

int PagedIndex::count(int page) const {
  return static_cast<int>(pages_[static_cast<size_t>(page - 1)].entries.size() /
                          static_cast<size_t>(shape_.entrySize));
}

std::string_view PagedIndex::entryKey(int page, int position) const {
  const std::string& e = pages_[static_cast<size_t>(page - 1)].entries;
  return std::string_view(e).substr(
      static_cast<size_t>(position - 1) * static_cast<size_t>(shape_.entrySize) + kEntryLeadBytes,
      static_cast<size_t>(shape_.keyLength));
}

std::string_view PagedIndex::separatorPart(int page) const {
  return std::string_view(pages_[static_cast<size_t>(page - 1)].separator)
      .substr(0, static_cast<size_t>(shape_.separatorLength()));
}

void PagedIndex::usePage(int page) {
  if (page == inMemory_) return;
  // The write the one-page index makes here is the page's entries as they stay until it is
  // taken in again: it is made at flushPage, or at a split of the page if that comes first.
  if (dirty_) pages_[static_cast<size_t>(inMemory_ - 1)].unwritten = true;
  inMemory_ = page;
  dirty_ = false;
  insertedSinceTakeIn_.clear();
}

void PagedIndex::writeBack(int page, std::string_view entries) {
  const Page& pg = pages_[static_cast<size_t>(page - 1)];
  const size_t s = static_cast<size_t>(shape_.entrySize);
  const size_t perRecord = static_cast<size_t>(shape_.entriesPerRecord());
  const size_t recordSize = static_cast<size_t>(shape_.recordSize);
  const size_t n = entries.size() / s;
  const size_t records = (n + perRecord - 1) / perRecord;
  const size_t start = static_cast<size_t>(pg.firstRecord - 1) * recordSize;
  if (image_.size() < start + records * recordSize)
    image_.resize(start + records * recordSize, '\0');
  for (size_t r = 0; r < records; ++r) {
    char* record = image_.data() + start + r * recordSize;
    const size_t first = r * perRecord;
    const size_t take = std::min(perRecord, n - first);
    std::memcpy(record, entries.data() + first * s, take * s);
    std::memset(record + take * s, ' ', recordSize - take * s);
  }
}

// Before the page in memory shrinks, the image receives the write it lacks: the entries the
// page held when it was taken in, whose records past the smaller page keep them for good.
void PagedIndex::writeEntriesAtTakeIn(int page) {
  Page& pg = pages_[static_cast<size_t>(page - 1)];
  if (!pg.unwritten) return;
  const size_t s = static_cast<size_t>(shape_.entrySize);
  std::string entries = pg.entries;
  for (auto at = insertedSinceTakeIn_.rbegin(); at != insertedSinceTakeIn_.rend(); ++at)
    entries.erase(static_cast<size_t>(*at - 1) * s, s);
  writeBack(page, entries);
  pg.unwritten = false;
}

void PagedIndex::flushPage() {
  if (dirty_) pages_[static_cast<size_t>(inMemory_ - 1)].unwritten = true;
  dirty_ = false;
  insertedSinceTakeIn_.clear();
  for (int p = 1; p <= pageCount(); ++p) {
    Page& pg = pages_[static_cast<size_t>(p - 1)];
    if (!pg.unwritten) continue;
    writeBack(p, pg.entries);
    pg.unwritten = false;
  }
}

// The binary search probes (lo + hi) / 2 rounded, halves to the even neighbour.
static int roundedMiddle(int lo, int hi) {
  const int sum = lo + hi;
  if (sum % 2 == 0) return sum / 2;
  const int down = sum / 2;
  return down % 2 == 0 ? down : down + 1;
}

// The position (1 .. count + 1) for key in the page, which moves on to the following page
// whenever that page starts with a key not above this one.  Separators hold only the first
// characters of a key, so keys that agree in those may lie in several pages, and a page whose
// separator was raised by an append can still start with such a key: moving on by the next
// page's first key, not by equal separators, keeps the index in key order and equal keys in
// their arrival order.
int PagedIndex::positionInPage(int& page, std::string_view key) {
  for (;;) {
    const int n = count(page);
    if (n == 0 || entryKey(page, 1) > key) return 1;
    if (entryKey(page, n) <= key) {
      const int next = pages_[static_cast<size_t>(page - 1)].next;
      if (next != 0 && count(next) > 0 && entryKey(next, 1) <= key) {
        usePage(next);
        page = next;
        continue;
      }
      return n + 1;
    }
    int lo = 1, hi = n;
    for (;;) {
      const int probe = roundedMiddle(lo, hi);
      if (probe == lo) return lo + 1;
      if (probe == hi) return hi;
      const int order = entryKey(page, probe).compare(key);
      if (order == 0) return probe + 1;
      if (order < 0)
        lo = probe;
      else
        hi = probe;
    }
  }
}

void PagedIndex::split(int page) {
  const int p = shape_.pageSize;
  const int keep = roundedMiddle(0, p);
  const int newPage = pageCount() + 1;
  const long firstRecord = static_cast<long>(newPage - 1) * shape_.recordsPerPage() + 1;
  if (firstRecord > kDirectoryNumberMax)
    throw FormatError(
        fmt::format("paged index: page {} would start at record {}, beyond the "
                    "{} records a control file can describe",
                    newPage, firstRecord, kDirectoryNumberMax));
  writeEntriesAtTakeIn(page);
  const size_t s = static_cast<size_t>(shape_.entrySize);
  Page fresh;
  fresh.firstRecord = static_cast<int>(firstRecord);
  fresh.unwritten = true;
  {
    Page& old = pages_[static_cast<size_t>(page - 1)];
    fresh.next = old.next;
    fresh.separator = old.separator;
    fresh.entries = old.entries.substr(static_cast<size_t>(keep) * s);
    old.entries.resize(static_cast<size_t>(keep) * s);
    old.next = newPage;
  }
  pages_.push_back(std::move(fresh));
  chain_.insert(std::find(chain_.begin(), chain_.end(), page) + 1, newPage);
  Page& old = pages_[static_cast<size_t>(page - 1)];
  old.separator =
      padTo(entryKey(page, keep).substr(0, static_cast<size_t>(shape_.separatorLength())),
            kSeparatorWidth);
  dirty_ = true;
}

void PagedIndex::insertEntry(std::string_view entry) {
  if (entry.size() != static_cast<size_t>(shape_.entrySize))
    throw FormatError(
        fmt::format("paged index: an entry of {} bytes, the index holds entries of "
                    "{}",
                    entry.size(), shape_.entrySize));
  const std::string_view key = entry.substr(kEntryLeadBytes, static_cast<size_t>(shape_.keyLength));
  const std::string_view keyPart = key.substr(0, static_cast<size_t>(shape_.separatorLength()));
  for (;;) {
    // The page: the first whose separator is not below the key, else the last page.
    const auto found =
        std::lower_bound(chain_.begin(), chain_.end(), keyPart,
                         [this](int page, std::string_view k) { return separatorPart(page) < k; });
    const bool appendAtEnd = found == chain_.end();
    int target = appendAtEnd ? chain_.back() : *found;
    usePage(target);
    // The position inside the page.
    const int position = appendAtEnd ? count(target) + 1 : positionInPage(target, key);
    // A full page is split and the search starts again.
    if (count(target) >= shape_.pageSize) {
      split(target);
      continue;
    }
    // Insert.
    Page& pg = pages_[static_cast<size_t>(target - 1)];
    const bool atEnd = position == count(target) + 1;
    pg.entries.insert(static_cast<size_t>(position - 1) * static_cast<size_t>(shape_.entrySize),
                      entry);
    insertedSinceTakeIn_.push_back(position);
    ++nextEntry_;
    dirty_ = true;
    if (atEnd && pg.next == 0) pg.separator = padTo(keyPart, kSeparatorWidth);
    return;
  }
}

ControlFile PagedIndex::controlFile(int value2, int value6) const {
  ControlFile c;
  c.values =
      ControlValues{shape_.keyLength, value2, pageCount(), shape_.pageSize, nextEntry_, value6};
  c.empty = nextEntry_ <= 1;
  if (c.empty) return c;
  for (int p = 1; p <= pageCount(); ++p) {
    const Page& pg = pages_[static_cast<size_t>(p - 1)];
    c.pages.push_back(PageDirectoryEntry{pg.firstRecord, count(p), pg.next, pg.separator});
  }
  return c;
}

std::vector<std::string> PagedIndex::entriesInOrder() const {
  std::vector<std::string> out;
  const size_t s = static_cast<size_t>(shape_.entrySize);
  for (int p = 1; p != 0; p = pages_[static_cast<size_t>(p - 1)].next) {
    const std::string& e = pages_[static_cast<size_t>(p - 1)].entries;
    for (size_t k = 0; k < e.size(); k += s) out.push_back(e.substr(k, s));
  }
  return out;
}

void walkIndexEntries(const ControlFile& control, std::string_view indexFile, int entrySize,
                      int recordSize, const std::function<void(std::string_view)>& entry,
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
  const size_t records =
      (indexFile.size() + static_cast<size_t>(recordSize) - 1) / static_cast<size_t>(recordSize);
  size_t counted = 0;
  for (const PageDirectoryEntry& e : control.pages)
    counted += static_cast<size_t>(std::max(e.count, 0));
  if (counted > records * perRecord)
    throw FormatError(
        fmt::format("paged index: the directory counts {} entries, the index file "
                    "has places for {}",
                    counted, records * perRecord));
  std::vector<bool> seen(static_cast<size_t>(pages) + 1, false);
  std::string shortEntry;  // an entry the file ends inside of, completed with zero bytes
  for (int p = pages > 0 ? 1 : 0; p != 0;) {
    if (p < 1 || p > pages || seen[static_cast<size_t>(p)])
      throw FormatError(fmt::format("paged index: the page chain returns to page {}", p));
    seen[static_cast<size_t>(p)] = true;
    const PageDirectoryEntry& e = control.pages[static_cast<size_t>(p - 1)];
    for (int k = 0; k < e.count; ++k) {
      const size_t record =
          static_cast<size_t>(e.firstRecord - 1) + static_cast<size_t>(k) / perRecord;
      const size_t offset =
          record * static_cast<size_t>(recordSize) + (static_cast<size_t>(k) % perRecord) * s;
      std::string_view bytes;
      if (offset <= indexFile.size() && indexFile.size() - offset >= s) {
        bytes = indexFile.substr(offset, s);
      } else {
        shortEntry.assign(s, '\0');
        if (offset < indexFile.size())
          shortEntry.replace(0, indexFile.size() - offset, indexFile.substr(offset));
        bytes = shortEntry;
      }
      entry(bytes);
    }
    if (afterPage && !afterPage()) return;
    p = e.next;
  }
}

std::vector<std::string> readIndexEntries(const ControlFile& control, std::string_view indexFile,
                                          int entrySize, int recordSize,
                                          const std::function<bool()>& afterPage) {
  std::vector<std::string> out;
  walkIndexEntries(
      control, indexFile, entrySize, recordSize,
      [&out](std::string_view e) { out.emplace_back(e); }, afterPage);
  return out;
}

}  // namespace lister
