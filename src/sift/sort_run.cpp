#include "sift/sort_run.h"

#include <fmt/format.h>

#include <algorithm>

#include "evaluate/file_opening.h"
#include "evaluate/formula_evaluation.h"
#include "evaluate/query_evaluation.h"
#include "formats/byte_codec.h"
#include "formats/control_file.h"
#include "formats/format_error.h"
#include "formats/paged_index.h"
#include "foundation/messages.h"
#include "platform/dos_path.h"
#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "sift/record_selection.h"
#include "sift/shared_file_locks.h"
#include "sift/sift_reporter.h"
#include "sift/sort_key.h"

namespace lister {

namespace {

constexpr int kMaxPageEntries = 100;

// Writes the index pages to INDEX.SRT and then CONTROL.SRT, which describes them; each file
// replaces its old version in one step, so a failure leaves no half-written file.  They are
// work files: after a restart selectionCurrent is 0 and they are made again, so they are not
// synced.
void writeControlFile(ProgramContext& ctx, const PagedIndex& index, int tupleCount) {
  auto& s = ctx.state;
  ControlFile control = index.controlFile(tupleCount, tupleCount);
  writeFileAtomic(ctx.env.drives.resolveOrThrow(sortIndexFileName(s)), index.fileImage(),
                  Durability::WorkFile);
  writeFileAtomic(ctx.env.drives.resolveOrThrow(sortControlFileName(s)),
                  serialiseControlFile(control), Durability::WorkFile);
  noteSortResultWritten(ctx);
  s.fields.ctlKeyLength = control.values.ctlKeyLength;
  s.fields.ctlValue2 = control.values.ctlValue2;
  s.fields.ctlPageCount = control.values.ctlPageCount;
  s.fields.ctlPageSize = control.values.ctlPageSize;
  s.fields.ctlNextEntry = control.values.ctlNextEntry;
  s.fields.ctlValue6 = control.values.ctlValue6;
}

// The shape of the sort index: the key, then the record number of every file of the tuple.
IndexShape sortIndexShape(const SharedState& s, int fileCount) {
  IndexShape shape;
  shape.keyLength = s.report.sortKeyLength;
  shape.entrySize = 2 + shape.keyLength + 2 * fileCount;
  shape.pageSize = std::clamp(s.capacity.sortPageEntries, 2, kMaxPageEntries);
  shape.recordSize = 2 * s.capacity.blockEntries;
  return shape;
}

// What the reading put into the index.
struct CollectedKeys {
  bool anyEntry = false;
  bool indexFull = false;  // the index outgrew what its control file can number
};

// Reads every tuple; each qualifying one gets its sort entry, and the entries go into the index
// batchSize at a time.  The page directory grows with the index; only an index whose records
// the control file cannot number is refused.
CollectedKeys collectSortKeys(SharedState& s, RecordSelection& selection, PagedIndex& index,
                              const IndexShape& shape, int fileCount, int batchSize,
                              const std::string& todayText) {
  const auto entrySize = static_cast<size_t>(shape.entrySize);
  const auto keyLength = static_cast<size_t>(shape.keyLength);
  CollectedKeys keys;
  SortKeyMaker sortKey(s, todayText, KeyMap(s));
  std::string batch;
  int pending = 0;
  auto insertBatch = [&] {
    try {
      for (size_t at = 0; at < batch.size(); at += entrySize)
        index.insertEntry(std::string_view(batch).substr(at, entrySize));
    } catch (const FormatError&) {
      keys.indexFull = true;
    }
    batch.clear();
    pending = 0;
  };
  for (;;) {
    selection.selectNextRecord();
    if (s.multi.recordReady == 0) break;
    const size_t at = batch.size();
    appendInt16(batch, 1, "sort entry");
    sortKey.append(batch, s);
    batch.resize(at + kEntryLeadBytes + keyLength, ' ');
    for (int j = 1; j <= fileCount; ++j)
      appendInt16(batch, selection.recordNumber(j), "sort entry");
    keys.anyEntry = true;
    if (++pending > batchSize) insertBatch();
    if (keys.indexFull) return keys;
  }
  if (selection.stopKey() == 0) insertBatch();
  return keys;
}

// The index and its control file written, when the reading found something to write.
SortOutcome storeSortResult(ProgramContext& ctx, PagedIndex& index, const CollectedKeys& keys) {
  auto& s = ctx.state;
  if (!keys.anyEntry) return {SortOutcome::Kind::NoRecords, 0};
  if (keys.indexFull) {
    showMessage(ctx, "61-SORT INDEX EXCEEDS ITS CONTROL FILE, SELECT FEWER RECORDS");
    return {SortOutcome::Kind::Failed, 0};
  }
  index.flushPage();
  s.fields.ctlValue2 = s.fields.ctlValue6 = s.multi.tupleCount;
  try {
    writeControlFile(ctx, index, s.multi.tupleCount);
  } catch (const FileError&) {
    showMessage(ctx, "60-CANNOT STORE FILE " + withoutExtension(sortControlFileName(s)));
    return {SortOutcome::Kind::Failed, 0};
  }
  return {SortOutcome::Kind::Sorted, 0};
}

}  // namespace

SortOutcome selectAndSortRecords(ProgramContext& ctx, int batchSize) {
  auto& s = ctx.state;
  SiftReporter reporter(ctx);
  try {
    ReportFiles files;
    if (!openRelationFiles(s, ctx.env.drives, files, reporter))
      return {SortOutcome::Kind::Failed, 0};
    const Date today = ctx.env.clock.today();
    const std::string todayText =
        fmt::format("{:02}/{:02}/{:04}", today.month, today.day, today.year);
    RecordEvaluation evaluation(s, reporter, today);
    const RecordSelection::Hooks hooks = evaluation.hooks();

    // The sort index and the reading position.
    const int fileCount = std::clamp(s.multi.fileCount, 1, SharedState::kMaxDataFiles);
    s.fields.ctlValue6 = s.multi.tupleCount;
    const IndexShape shape = sortIndexShape(s, fileCount);
    PagedIndex index(shape);
    s.multi.relationRecord = s.multi.relationCount + 1;
    s.multi.relationPosition = 1;
    RecordSelection selection(s, ctx.console, files.relationIndex, files.data, hooks,
                              RecordSelection::Purpose::Sort);

    const CollectedKeys keys =
        collectSortKeys(s, selection, index, shape, fileCount, batchSize, todayText);
    if (selection.stopKey() != 0) return {SortOutcome::Kind::Stopped, selection.stopKey()};
    return storeSortResult(ctx, index, keys);
  } catch (const FileError& e) {
    showMessage(ctx, "59-CANNOT READ FILE " + withoutExtension(e.path().filename().string()));
  } catch (const FormatError&) {
    showMessage(ctx, "59-CANNOT READ FILE " + withoutExtension(s.multi.relationIndexName));
  }
  return {SortOutcome::Kind::Failed, 0};
}

}  // namespace lister
