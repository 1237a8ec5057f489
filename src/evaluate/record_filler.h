// Cutting the data-file records of a tuple into the field texts of the current record
// (fieldValue), for the selection and sort, the data extract and the report output alike.
//
// A run may fill only the items it reads (neededItems): the others keep their texts.  Whether
// a file's record gives the tuple data is still judged over every field of the file, on the
// record's bytes in the fields' ranges.  Each file keeps the number of the record its fields
// hold, so that a tuple naming it again needs no reading.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/shared_state.h"
#include "foundation/table.h"
#include "platform/record_file.h"

namespace lister {

// Bytes 0-31 and 127 of a record read become blanks (report output: only the report's own
// printer codes reach a printer), or the record is taken as it is stored.
enum class ControlBytes { Kept, Blanked };

class RecordFiller {
 public:
  // `needed`(f) != 0 for the items to fill; none fills every item.  Items past its end are
  // not filled.
  RecordFiller(SharedState& state, ControlBytes controls,
               const std::optional<Table1<char>>& needed = std::nullopt);

  int fileCount() const { return static_cast<int>(files_.size()); }
  // The computed items to evaluate, in item order.
  const std::vector<int>& computed() const { return computed_; }
  // The computed items set to blanks of their length.
  void blankComputed() {
    if (!computed_.empty()) blankComputedItems();
  }

  // The record number whose texts file n's fields hold, 0 = none.
  int lastRead(int n) const { return file(n).lastRead; }
  // File n has no record in the tuple: its fields become blanks and no record is held.
  void blankFile(int n);
  // Takes record r of file n, which then counts as held; fill() distributes it.  The record is
  // a view of its file's image where it lies whole there: `data` stays open, unread and
  // unwritten until then.
  void read(int n, int r, RecordFile& data) {
    file(n).lastRead = r;
    record_ = data.view(r, spare_);
    source_ = &data;
  }
  // The fields of file n from the record read() took last (control bytes blanked in them if
  // so made).  True when some field of the file (filled or not) holds data there: a byte
  // that is not a blank and, where control bytes are blanked, not one of those.  A file cut
  // short under the record is FileError ReadError.
  bool fill(int n);

 private:
  struct Slot {
    int item;
    size_t offset;  // 0-based, in the record
    size_t length;
  };
  struct Range {
    size_t begin, end;
  };
  struct File {
    std::vector<Slot> slots;    // the items filled from the file, in item order
    std::vector<Range> ranges;  // the bytes of all its items, merged, in record order
    // From the first byte of the items filled to the end of their last; none: past any record.
    Range filled{std::numeric_limits<size_t>::max(), 0};
    size_t lastItem = 0;  // the highest item filled
    // The first byte of its items, where most records show data; none: past any record.
    size_t probe = std::numeric_limits<size_t>::max();
    int lastRead = 0;
  };
  const File& file(int n) const { return files_.at(static_cast<size_t>(n - 1)); }
  File& file(int n) { return files_.at(static_cast<size_t>(n - 1)); }
  void blankComputedItems();
  // Whether a byte of the items of file f gives data in the record: one that is not a blank
  // and, where control bytes are blanked, not one of those.
  bool itemsHoldData(const File& f, std::string_view record) const;

  SharedState& s_;
  ControlBytes controls_;
  std::vector<File> files_;
  std::vector<int> computed_;
  // The record read last: a view of its file's image or of spare_, and the file it is of.
  std::string_view record_;
  std::string spare_;
  const RecordFile* source_ = nullptr;
};

// The items a run must fill for `read` (what it takes from each record: sort keys, extracted
// fields, a list's columns): those, the fields the query compares, and the fields read by the
// formulas of the computed items among them, down through computed items read by formulas.
// Indexed by item, 1 .. fieldValue.size().
Table1<char> neededItems(const SharedState& state, const std::vector<int>& read);

}  // namespace lister
