#include "sift/record_selection.h"

#include <algorithm>
#include <cstdlib>

#include "evaluate/file_opening.h"
#include "formats/byte_codec.h"
#include "foundation/messages.h"
#include "foundation/table_slots.h"
#include "platform/keys.h"
#include "sift/stop_keys.h"

namespace lister {

namespace {

// The items the caller takes from every record delivered: the sort keys, or the extracted
// fields.
std::vector<int> deliveredItems(const SharedState& s, RecordSelection::Purpose purpose) {
  std::vector<int> items;
  if (purpose == RecordSelection::Purpose::Sort) {
    const auto& keys = s.report.sortKeys;
    for (int k = 1; k <= keys.rows(); ++k)
      if (keys.at(k, keyslot::kItem) != 0) items.push_back(std::abs(keys.at(k, keyslot::kItem)));
  } else {
    for (int f = 1; f <= s.report.fieldSelected.size(); ++f)
      if (s.report.fieldSelected.at(f) != 0) items.push_back(f);
  }
  return items;
}

}  // namespace

RecordSelection::RecordSelection(SharedState& state, Console& console, RecordFile& relationIndex,
                                 std::vector<RecordFile>& dataFiles, Hooks hooks, Purpose purpose)
    : s_(state),
      console_(console),
      relationIndex_(relationIndex),
      dataFiles_(dataFiles),
      hooks_(std::move(hooks)),
      filler_(state, ControlBytes::Kept, neededItems(state, deliveredItems(state, purpose))) {}

bool RecordSelection::pollStop() {
  std::string key = console_.pollKey();
  stopKey_ = stopKeyCode(key);
  return stopKey_ != 0;
}

void RecordSelection::reportBadData(int record, const std::string& file) {
  if (hooks_.badData) hooks_.badData(badDataMessage(tupleCounter_, record, file));
}

bool RecordSelection::readTupleRecord() {
  // The tuples the header counts but the file does not hold are not read as empty ones.
  if (s_.multi.relationRecord > relationIndex_.recordCount()) {
    reportBadData(s_.multi.relationRecord, relationIndexFileName(s_));
    return false;
  }
  const std::string_view bytes = relationIndex_.view(s_.multi.relationRecord, spare_);
  ++s_.multi.relationRecord;
  s_.multi.relationPosition = 1;
  int count = std::min(s_.multi.numbersPerRecord, static_cast<int>(bytes.size() / 2));
  numbers_.resize(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i)
    numbers_[static_cast<size_t>(i)] = getInt16(bytes, 2 * static_cast<size_t>(i), "tuple");
  relationIndex_.checkTaken(bytes);
  return count >= s_.multi.fileCount;
}

// Fills the fields of one file from record `recordNumber`; true when the tuple thereby has
// data from this file.
bool RecordSelection::fillFile(int file, int recordNumber) {
  RecordFile& data = dataFiles_[static_cast<size_t>(file - 1)];
  if (recordNumber > 0 && recordNumber == filler_.lastRead(file)) return true;
  if (recordNumber <= 0 || recordNumber > data.recordCount()) {
    filler_.blankFile(file);
    if (recordNumber > 0) {
      reportBadData(recordNumber, reportDataFileName(s_, file));
      damagedTuple_ = true;
    }
    return false;
  }
  filler_.read(file, recordNumber, data);
  if (pollStop()) return false;
  return filler_.fill(file);
}

void RecordSelection::selectNextRecord() {
  auto& m = s_.multi;
  const int files = filler_.fileCount();
  for (;;) {
    // The source is exhausted.
    if (tupleCounter_ > m.tupleCount || stopKey_ != 0) {
      m.recordReady = 0;
      return;
    }
    // The next tuple record when the one in memory is used up.
    if (m.relationPosition == 1 ||
        m.relationPosition + files - 1 > static_cast<int>(numbers_.size())) {
      if (!readTupleRecord()) {
        m.recordReady = 0;
        return;
      }
    }
    // Computed fields start blank.
    filler_.blankComputed();
    // The records of the tuple.
    bool hasData = false;
    damagedTuple_ = false;
    for (int j = 1; j <= files; ++j) {
      int recordNumber = numbers_[static_cast<size_t>(m.relationPosition + j - 2)];
      if (fillFile(j, recordNumber)) hasData = true;
      if (stopKey_ != 0) {
        m.recordReady = 0;
        return;
      }
    }
    // Past the tuple.
    tupleStart_ = m.relationPosition - 1;
    m.relationPosition += files;
    ++tupleCounter_;
    // A tuple without data, or with a record its file does not hold, is skipped.
    if (!hasData || damagedTuple_) continue;
    // Computed fields from the tuple's values.
    if (hooks_.computedText)
      for (int f : filler_.computed()) s_.fields.fieldValue.at(f) = hooks_.computedText(f);
    // The query decides.
    if (!s_.query.queryText.empty() && hooks_.qualifies && !hooks_.qualifies(s_)) continue;
    m.recordReady = 1;
    return;
  }
}

}  // namespace lister
