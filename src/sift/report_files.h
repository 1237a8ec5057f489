// The files a report run reads: the relation index (records of 2 x blockEntries bytes) and the
// data files 1 .. fileCount of a report record, opened for record access.
#pragma once

#include <string>
#include <vector>

#include "foundation/shared_state.h"
#include "platform/environment.h"
#include "platform/record_file.h"

namespace lister {

struct ReportFiles {
  RecordFile relationIndex;
  std::vector<RecordFile> data;  // data file n at index n - 1
};

// The DOS name of data file n: its stored name (cut at the first blank) + ".DAT" by the path
// rule, with driveOverride and dataDirectory.
std::string reportDataFileName(const SharedState& state, int n);
// The relation index's DOS name: relationIndexName with dataDirectory after the drive.
std::string relationIndexFileName(const SharedState& state);

// Opens the relation index and the data files and sets numbersPerRecord.  FileError when a
// file cannot be opened (`failedName` then holds its DOS name).
ReportFiles openRelationFiles(SharedState& state, const Environment& env, std::string& failedName);

}  // namespace lister
