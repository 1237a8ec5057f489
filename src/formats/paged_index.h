// The paged index: an ordered list of fixed-size entries kept in pages of at most P entries,
// chained in key order by next links (page 1 always holds the lowest keys), stored in an index
// file of fixed records with a control file (control_file.h) describing the pages.  Used for
// INDEX.SRT / CONTROL.SRT of a sorted report and for a data file's .IND / .CTL (and the
// secondary .INS / .CTS).
//
// Index file: records of recordSize (2 x blockEntries) bytes.  An entry is S bytes:
//   OFFSET  SIZE      DESCRIPTION
//        0     2      16-bit integer: 1 in INDEX.SRT, the record number in a .IND
//        2     K      the key (K = key length) the entries are ordered by
//    2 + K     S-2-K  payload: INDEX.SRT's record numbers of the tuple; none in a .IND
// A record holds E = INT(recordSize / S) entries packed from its first byte, blank-padded after
// the last one; a page takes R records (the smallest R with E x R >= P) and page n starts at
// record (n - 1) x R + 1.  A page is written as its entries 1..count only, so the records of a
// page beyond those keep what an earlier write left there.
//
// The index behaves as if one page were held in memory, written back only when it is dirty and
// another page is needed (or at flushPage), and a new page written when a split makes it.
// Every page's entries are kept in memory and the file image is written once, at flushPage,
// with the bytes such a one-page index leaves: a page's last write covers the records its
// entries fill, and the records beyond keep what the write before its last split left there.
// Only that earlier write is ever made again, when the page is split: the page as it was when
// it was last taken into memory, rebuilt by taking out the entries inserted since.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/control_file.h"
#include "platform/growing_bytes.h"

namespace lister {

constexpr size_t kEntryLeadBytes = 2;
constexpr int kMaxSeparatorLength = 9;

struct IndexShape {
  int keyLength = 0;   // K
  int entrySize = 0;   // S, at least 2 + K
  int pageSize = 0;    // P, at least 2
  int recordSize = 0;  // 2 x blockEntries, at least S

  int entriesPerRecord() const { return recordSize / entrySize; }
  int recordsPerPage() const;
  int separatorLength() const { return std::min(keyLength, kMaxSeparatorLength); }
};

class PagedIndex {
 public:
  // An empty index: one empty page.  FormatError when the shape cannot hold entries.
  explicit PagedIndex(const IndexShape& shape);

  // Inserts an entry of exactly S bytes in key order (equal keys appended at a page's end keep
  // their arrival order).  FormatError for an entry of another size, or when a new page would
  // start at a record the control file cannot describe (more than 99999).
  void insertEntry(std::string_view entry);
  // Brings the file image up to date with every page.
  void flushPage();

  const IndexShape& shape() const { return shape_; }
  int pageCount() const { return static_cast<int>(pages_.size()); }

  // The index file's bytes as written so far (flushPage first for the whole index).
  std::string_view fileImage() const { return image_.view(); }
  // The control file describing the index; value2 and value6 are the caller's record counts.
  ControlFile controlFile(int value2, int value6) const;
  // Every entry in key order, walking the chain from page 1.
  std::vector<std::string> entriesInOrder() const;

 private:
  // The first separatorLength() characters of a key or separator as one value that orders as
  // they do, byte by byte unsigned: a page is found by comparing two of them, not two texts.
  struct SeparatorCode {
    std::uint64_t head = 0;  // keyHead
    std::uint8_t tail = 0;   // character 9
    // The tail decides only between equal heads.
    bool operator<(const SeparatorCode& o) const {
      return head != o.head ? head < o.head : tail < o.tail;
    }
  };
  struct Page {
    int firstRecord = 1;
    int count = 0;
    std::string separator;  // 9 characters; its code is in separators_
    // Room for P entries, of which 1..count are the page's.
    std::unique_ptr<char[]> entries;
    // The file image lacks a write of this page's entries: as they are now, or for the page
    // in memory, as they were when it was taken into memory.
    bool unwritten = false;
  };
  Page& page(int number) { return pages_[static_cast<size_t>(number - 1)]; }
  const Page& page(int number) const { return pages_[static_cast<size_t>(number - 1)]; }
  Page newPage(int firstRecord) const;
  // Characters 1..8 of a key (fewer when it is shorter) as a number, the first in the highest
  // byte and zeros after: two keys whose heads differ are ordered by them.
  std::uint64_t keyHead(const char* key) const;
  SeparatorCode separatorCode(const char* text) const;
  // The place in the chain of the first page whose separator is not below `keyPart`, or the
  // chain's length.
  size_t firstPageNotBelow(SeparatorCode keyPart) const;
  const char* keyAt(const Page& pg, int position) const;  // position 1..count
  // The order of the key at `at` against `key`, whose head is `head`.
  int compareToKey(const char* at, std::uint64_t head, const char* key) const;
  int compareAfterHead(const char* at, const char* key) const;  // keys of equal heads
  void usePage(int page);
  void writeBack(int page, const char* entries, int count);
  void writeEntriesAtTakeIn(int page);
  int positionInPage(size_t& link, std::uint64_t head, const char* key);
  void split(size_t link);
  // The separator of the page at `link` of the chain becomes the first characters of `key`,
  // whose code is `code`.
  void setSeparator(size_t link, const char* key, SeparatorCode code);

  IndexShape shape_;
  size_t entrySize_;
  size_t keyLength_;
  size_t headLength_;        // min(K, 8)
  std::vector<Page> pages_;  // page p at index p - 1
  // The page numbers in chain order (a page's next link is the page after it here), and their
  // separators' codes.  Separators never fall along the chain, so the first page whose
  // separator is not below a key is found by binary search over the codes instead of a walk.
  std::vector<int> chain_;
  std::vector<SeparatorCode> separators_;
  int inMemory_ = 1;
  bool dirty_ = false;
  // The positions (1-based) of the entries inserted into the page in memory since it was
  // taken in, in insertion order.
  std::vector<int> insertedSinceTakeIn_;
  int nextEntry_ = 1;
  GrowingBytes image_;
  std::string scratch_;  // the entries of a page as it was taken in, at its split
  std::string isNew_;    // and which entries of the page came in since
};

// The records of an index file as a reader takes them.
struct IndexRecords {
  int count = 0;  // the file's records, a short tail counting as one
  // Record r (1-based), recordSize bytes, zero bytes where the file ends; valid until the
  // next call.
  std::function<std::string_view(int record)> record;
  // Given a record's view once its entries are taken, when the reader wants to check them (a
  // file cut short under its mapped bytes throws FileError there).
  std::function<void(std::string_view record)> taken;
};
// The records of index file bytes held in memory.
IndexRecords indexRecordsOf(std::string_view indexFile, int recordSize);

// Walks the entries of an existing index in key order from its control file and index file
// records, giving them to `entries` a run at a time: a view of one or more whole entries of S
// bytes each, in order, valid for the call only.
// FormatError when the next links do not form one chain from page 1, the control values do
// not fit the shape, or the directory counts more entries than the index file's records have
// places for.  `afterPage`, when given, runs after every page is read; false from it stops the
// walk.
void walkIndexEntries(const ControlFile& control, const IndexRecords& indexFile, int entrySize,
                      int recordSize, const std::function<void(std::string_view)>& entries,
                      const std::function<bool()>& afterPage = {});

// The entries of walkIndexEntries over index file bytes (missing bytes read as zero bytes, as
// a short random file reads), copied.
std::vector<std::string> readIndexEntries(const ControlFile& control, std::string_view indexFile,
                                          int entrySize, int recordSize,
                                          const std::function<bool()>& afterPage = {});

}  // namespace lister
