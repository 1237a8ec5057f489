/*
 * Works out the DOS names of a report's files from the view in the shared state and opens them for
 * reading. openRelationFiles opens the relation index first and then the data files in number
 * order, which is what puts file n at index n - 1. It stores each name in failedName before trying
 * it, so the caller knows which file an exception concerns.
 */
#include "sift/report_files.h"

#include <algorithm>

#include "platform/dos_path.h"

namespace lister {

std::string reportDataFileName(const SharedState& state, int n) {
  const auto& m = state.multi;
  std::string stored;
  int slot = m.reportFileSource.at(1, n), line = m.reportFileSource.at(2, n);
  // A slot or line outside the table leaves the name empty, which for file 1 leads to the
  // single-screen name below.
  if (slot >= 1 && slot <= SharedState::kRelationSlots && line >= 1 &&
      line <= m.relationFileNames.size3())
    stored = m.relationFileNames.at(1, slot, line);
  stored = stored.substr(0, stored.find(' '));
  // A single screen names its data file directly.
  if (stored.empty() && n == 1) {
    const std::string& name = state.fields.dataFileName;
    stored = name.substr(0, name.rfind('.'));
  }
  return dataFileName(stored, ".DAT", state.handover.dataDirectory, state.handover.driveOverride);
}

std::string relationIndexFileName(const SharedState& state) {
  const std::string& name = state.multi.relationIndexName;
  if (name.size() < 2) return name;
  // With the directory \DATA\, B:SALES.REL becomes B:\DATA\SALES.REL.
  return name.substr(0, 2) + state.handover.dataDirectory + name.substr(2);
}

namespace {

// The record length of data file n; when the view did not record it, the end of its last field.
int recordLengthOf(const SharedState& state, int n) {
  if (state.multi.recordLength.at(n) > 0) return state.multi.recordLength.at(n);
  const auto& f = state.fields;
  int length = 1;
  for (int i = 1; i <= std::min(f.fieldCount, f.fieldAttr.rows()); ++i) {
    // File number 0 counts as file 1. A field at position 21 with length 10 ends at 21 + 10 - 1 =
    // 30.
    int file = f.fieldAttr.at(i, attr::kFileNumber);
    if (file == n || (file == 0 && n == 1))
      length = std::max(length, f.fieldAttr.at(i, attr::kPosition) + f.fieldAttr.at(i, attr::kLength) - 1);
  }
  return length;
}

}  // namespace

ReportFiles openRelationFiles(SharedState& state, const Environment& env, std::string& failedName) {
  auto& m = state.multi;
  ReportFiles files;
  const int recordBytes = 2 * state.capacity.blockEntries;
  failedName = relationIndexFileName(state);
  files.relationIndex.open(env.drives.resolveOrThrow(failedName), recordBytes,
                           RecordFile::Mode::ReadOnly);
  const int count = std::clamp(m.fileCount, 1, SharedState::kMaxDataFiles);
  for (int n = 1; n <= count; ++n) {
    failedName = reportDataFileName(state, n);
    files.data.emplace_back(env.drives.resolveOrThrow(failedName), recordLengthOf(state, n),
                            RecordFile::Mode::ReadOnly);
  }
  // Cleared only after every open succeeded.
  failedName.clear();
  m.numbersPerRecord = m.tuplesPerGroup * m.groupsPerRecord * m.fileCount;
  return files;
}

}  // namespace lister
