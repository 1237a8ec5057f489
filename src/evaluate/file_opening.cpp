/*
 * Builds the names of the files a report reads, opens them into one ReportFiles set and loads the
 * control data of the sorted index into the shared state. Each opener turns a failure into message
 * 59 and a false return. For sorted output, readSortControl has to run before indexGeometry, which
 * computes with the key length and page size it stores.
 */
#include "evaluate/file_opening.h"

#include <algorithm>
#include <stdexcept>

#include "formats/control_file.h"
#include "formats/format_error.h"
#include "foundation/table_slots.h"
#include "platform/file_error.h"
#include "platform/file_ops.h"

namespace lister {

namespace {

bool cannotRead(const std::string& name, EvaluationReporter& reporter) {
  reporter.showError("59-CANNOT READ FILE " + withoutExtension(name));
  return false;
}

// Opens name for reading records; false when it cannot be (a bad name, a missing file, a
// record length no file can have).
bool openRecords(RecordFile& file, const DriveTable& drives, const std::string& name,
                 int recordLength) {
  try {
    file.open(drives.resolveOrThrow(name), recordLength, RecordFile::Mode::ReadOnly);
    return true;
  } catch (const FileError&) {
    return false;
  } catch (const std::invalid_argument&) {
    return false;
  }
}

int blockRecordLength(const SharedState& state) { return 2 * state.capacity.blockEntries; }

}  // namespace

void ReportFiles::close() {
  relationIndex.close();
  for (RecordFile& f : data) f.close();
  sortIndex.close();
  data.clear();
}

std::string relationIndexFileName(const SharedState& state) {
  const std::string& name = state.multi.relationIndexName;
  if (name.size() < 2) return name;
  return name.substr(0, 2) + state.handover.dataDirectory + name.substr(2);
}

std::string reportDataFileName(const SharedState& state, int n) {
  const SharedState::Multi& m = state.multi;
  std::string stored;
  // Source slots outside the tables leave the stored name empty, which for file 1 leads to the
  // fallback below instead of a read out of range.
  if (n >= 1 && n <= m.reportFileSource.cols()) {
    const int slot = m.reportFileSource.at(originslot::kSlot, n),
              line = m.reportFileSource.at(originslot::kLine, n);
    if (slot >= 1 && slot <= m.relationFileNames.size2() && line >= 1 &&
        line <= m.relationFileNames.size3() && m.relationFileNames.size1() >= 1)
      stored = m.relationFileNames.at(relationnameslot::kMasterName, slot, line);
  }
  stored = stored.substr(0, stored.find(' '));
  // Only the last extension is cut, since dataFileName is given .DAT separately: B:CUST.DAT is
  // reduced to B:CUST. A name without a dot stays whole, because substr with npos takes
  // everything.
  if (stored.empty() && n == 1) {
    const std::string& own = state.fields.dataFileName;
    stored = own.substr(0, own.rfind('.'));
  }
  return dataFileName(stored, ".DAT", state.handover.dataDirectory, state.handover.driveOverride);
}

std::string sortIndexFileName(const SharedState& state) {
  return state.handover.dataPrefix + "INDEX.SRT";
}

std::string sortControlFileName(const SharedState& state) {
  return state.handover.dataPrefix + "CONTROL.SRT";
}

bool openRelationFiles(SharedState& state, const DriveTable& drives, ReportFiles& files,
                       EvaluationReporter& reporter) {
  // The relation index, then the data files of the view.
  const std::string name = relationIndexFileName(state);
  if (!openRecords(files.relationIndex, drives, name, blockRecordLength(state)))
    return cannotRead(name, reporter);
  if (openDataFiles(state, drives, files, reporter)) return true;
  files.close();
  return false;
}

bool openDataFiles(SharedState& state, const DriveTable& drives, ReportFiles& files,
                   EvaluationReporter& reporter) {
  SharedState::Multi& m = state.multi;
  // Entries left from an earlier call would shift the numbering, in which file n must sit at index
  // n - 1.
  files.data.clear();
  const int count = std::clamp(m.fileCount, 1, SharedState::kMaxDataFiles);
  for (int n = 1; n <= count; ++n) {
    const std::string name = reportDataFileName(state, n);
    files.data.emplace_back();
    if (!openRecords(files.data.back(), drives, name, m.recordLength.at(n))) {
      // This closes the whole set, the relation index and sort index included, not only the data
      // files opened in this loop.
      files.close();
      return cannotRead(name, reporter);
    }
  }
  m.numbersPerRecord = m.tuplesPerGroup * m.groupsPerRecord * m.fileCount;
  return true;
}

bool openSortResult(const SharedState& state, const DriveTable& drives, ReportFiles& files,
                    EvaluationReporter& reporter) {
  const std::string name = sortIndexFileName(state);
  if (!openRecords(files.sortIndex, drives, name, blockRecordLength(state)))
    return cannotRead(name, reporter);
  return true;
}

bool readSortControl(SharedState& state, const DriveTable& drives, EvaluationReporter& reporter) {
  const std::string name = sortControlFileName(state);
  ControlFile control;
  try {
    const std::string bytes = readWholeFile(drives.resolveOrThrow(name));
    // An empty file holds no directory: it is as unreadable as a damaged one.
    if (bytes.find_first_not_of(" \r\n\x1A") == std::string::npos)
      return cannotRead(name, reporter);
    control = parseControlFile(bytes);
  } catch (const FileError&) {
    return cannotRead(name, reporter);
  } catch (const FormatError&) {
    return cannotRead(name, reporter);
  }
  // From here on nothing returns false: every check comes before the first assignment, which is
  // how a failed read leaves the state unchanged.
  const int pages = control.empty ? 0 : static_cast<int>(control.pages.size());
  // The directory grows with the index: only the control file's own fields bound it.
  Table2<std::int32_t>& directory = state.fields.pageDirectory;
  // The table only grows, so rows beyond the new page count may remain from a larger index;
  // pageCount marks the end of the valid ones.
  if (pages > directory.rows()) directory.resize(pages, directory.cols());
  // The control values, then the page directory.
  state.report.sortKeyLength = control.values.ctlKeyLength;
  state.fields.ctlValue2 = control.values.ctlValue2;
  state.fields.pageCount = pages;
  state.fields.ctlPageSize = control.values.ctlPageSize;
  state.fields.ctlValue6 = control.values.ctlValue6;
  for (int p = 1; p <= pages; ++p) {
    const PageDirectoryEntry& e = control.pages[static_cast<size_t>(p - 1)];
    state.fields.pageDirectory.at(p, pageslot::kFirstRecord) = e.firstRecord;
    state.fields.pageDirectory.at(p, pageslot::kEntries) = e.count;
    state.fields.pageDirectory.at(p, pageslot::kNextPage) = e.next;
  }
  return true;
}

// With a key of 10 characters, 3 files and records of 512 bytes, an entry takes 10 + 6 + 2 = 18
// bytes and 28 fit a record. A page of 100 entries then takes 4 records, as 3 hold only 84.
bool indexGeometry(SharedState& state) {
  SharedState::Fields& f = state.fields;
  // An entry: the record number, the key, a record number per file.
  f.entrySize = state.report.sortKeyLength + 2 * state.multi.fileCount + 2;
  f.entriesPerRecord = f.entrySize > 0 ? blockRecordLength(state) / f.entrySize : 0;
  // The records a page of ctlPageSize entries takes.
  f.recordsPerPage = 0;
  // recordsPerPage is already 0 when this fails, and the test also keeps the next line from
  // dividing by zero.
  if (f.entriesPerRecord < 1 || f.ctlPageSize < 1) return false;
  f.recordsPerPage = f.ctlPageSize / f.entriesPerRecord;
  if (f.entriesPerRecord * f.recordsPerPage < f.ctlPageSize) f.recordsPerPage += 1;
  return true;
}

}  // namespace lister
