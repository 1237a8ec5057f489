// Loading a data file's paged index for a relationship build: the control file and the index
// file it describes, read into (key, record number) pairs in key order.  Pure code over the
// files' bytes, so that damaged files can be tried in memory.
//
// Every size the build works with comes from the files: the control file's counts are checked
// against the index file's length before any entry is taken, and every record number against
// the data file's record count, so a damaged count gives a message, never a huge allocation.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "formats/paged_index.h"
#include "sift/relation_join.h"

namespace lister {

// A relationship's key field inside a file's record key.
struct KeyField {
  int offset = 0;  // 1-based offset in the record key
  int length = 0;
  int keyLength = 0;  // the file's whole record key
};

// A data file's paged index as the build reads it.
struct IndexLoad {
  enum class Status { Ok, Unreadable, WrongKeyLength, BadEntry, Stopped };
  Status status = Status::Ok;
  KeyedIndex index;
  std::string indexName;    // the index file's DOS name (for messages)
  std::string controlName;  // the control file's DOS name without extension
  int badPosition = 0;      // BadEntry: the entry's position and record number
  int badRecord = 0;
  int stopKey = 0;     // Stopped: F1 5, F2 6, F3 7
  bool empty = false;  // Ok: the control file is missing or names no entries
};

// One index of a data file: the DOS names of its two files and how to read them.  The readers
// throw FileError when a file cannot be read.
struct IndexSource {
  std::string controlName;
  std::string indexName;
  std::function<std::optional<std::string>()> control;  // nullopt: there is no control file
  std::function<IndexRecords(int recordSize)> index;    // the index file's records
};

// The index of a data file in key order, always with whole record keys (key.keyLength bytes):
// `own` is the primary index (.IND with .CTL) or, when `secondary`, the secondary one (.INS
// with .CTS), which the host keeps either with whole record keys or with the key field alone;
// then each record's whole key comes from `primary`.  A control file of another key length
// gives WrongKeyLength, an entry whose record number is below 1 or above the data file's record
// count BadEntry, a file that cannot be read or makes no sense Unreadable.  `recordBytes` is the
// index records' size (2 x blockEntries).  `stopKey`, when given, is asked after every page
// read: a key code other than 0 stops the loading (Stopped, with that key).
IndexLoad loadKeyedIndex(const IndexSource& own, const IndexSource& primary, bool secondary,
                         const KeyField& key, int recordBytes,
                         const std::function<int()>& stopKey = {});

}  // namespace lister
