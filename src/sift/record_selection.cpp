#include "sift/record_selection.h"

#include <algorithm>

#include "evaluate/file_opening.h"
#include "evaluate/record_layout.h"
#include "formats/byte_codec.h"
#include "foundation/messages.h"
#include "platform/keys.h"
#include "sift/stop_keys.h"

namespace lister {

RecordSelection::RecordSelection(SharedState& state, Console& console, RecordFile& relationIndex,
                                 std::vector<RecordFile>& dataFiles, Hooks hooks)
    : s_(state),
      console_(console),
      relationIndex_(relationIndex),
      dataFiles_(dataFiles),
      hooks_(std::move(hooks)) {
  const int files = std::clamp(s_.multi.fileCount, 1, SharedState::kMaxDataFiles);
  lastRead_.assign(static_cast<size_t>(files) + 1, 0);
  fields_.assign(static_cast<size_t>(files) + 1, {});
  RecordLayout layout = recordLayout(s_);
  computed_ = std::move(layout.computed);
  for (int file = 1; file <= files; ++file)
    for (int f : layout.itemsOfFile[static_cast<size_t>(file - 1)])
      fields_[static_cast<size_t>(file)].push_back(
          {f, static_cast<size_t>(s_.fields.fieldAttr.at(f, attr::kPosition) - 1),
           static_cast<size_t>(s_.fields.fieldAttr.at(f, attr::kLength))});
}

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
  std::string bytes = relationIndex_.get(s_.multi.relationRecord);
  ++s_.multi.relationRecord;
  s_.multi.relationPosition = 1;
  int count = std::min(s_.multi.numbersPerRecord, static_cast<int>(bytes.size() / 2));
  numbers_.resize(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i)
    numbers_[static_cast<size_t>(i)] = getInt16(bytes, 2 * static_cast<size_t>(i), "tuple");
  return count >= s_.multi.fileCount;
}

// Fills the fields of one file from record `recordNumber`; true when the tuple thereby has
// data from this file.
bool RecordSelection::fillFile(int file, int recordNumber) {
  auto& last = lastRead_[static_cast<size_t>(file)];
  const auto& items = fields_[static_cast<size_t>(file)];
  RecordFile& data = dataFiles_[static_cast<size_t>(file - 1)];
  if (recordNumber > 0 && recordNumber == last) return true;
  if (recordNumber <= 0 || recordNumber > data.recordCount()) {
    for (const FieldSlot& slot : items) s_.fields.fieldValue.at(slot.item).assign(slot.length, ' ');
    last = 0;
    if (recordNumber > 0) {
      reportBadData(recordNumber, reportDataFileName(s_, file));
      damagedTuple_ = true;
    }
    return false;
  }
  data.get(recordNumber, record_);
  last = recordNumber;
  if (pollStop()) return false;
  bool hasData = false;
  for (const FieldSlot& slot : items) {
    std::string& value = s_.fields.fieldValue.at(slot.item);
    value.assign(record_, std::min(slot.position, record_.size()), slot.length);
    value.resize(slot.length, ' ');
    if (!hasData && !trimRight(value).empty()) hasData = true;
  }
  return hasData;
}

void RecordSelection::selectNextRecord() {
  auto& m = s_.multi;
  const int files = static_cast<int>(lastRead_.size()) - 1;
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
    for (int f : computed_)
      s_.fields.fieldValue.at(f).assign(
          static_cast<size_t>(std::max(s_.fields.fieldAttr.at(f, attr::kLength), 0)), ' ');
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
      for (int f : computed_) s_.fields.fieldValue.at(f) = hooks_.computedText(f);
    // The query decides.
    if (!s_.query.queryText.empty() && hooks_.qualifies && !hooks_.qualifies(s_)) continue;
    m.recordReady = 1;
    return;
  }
}

}  // namespace lister
