// Opening the files a report reads - the relation index and the data files of a report record,
// and for sorted output INDEX.SRT with the page directory of CONTROL.SRT - and the geometry of
// the sorted index entries.
//
// A file that cannot be opened or read is announced as "59-CANNOT READ FILE " + its name
// (without the 4-character extension) and the operation returns false, so that the run ends
// cleanly instead of reading garbage; files opened before the failure are closed again.
#pragma once

#include <string>
#include <vector>

#include "evaluate/evaluation_reporter.h"
#include "foundation/shared_state.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"

namespace lister {

struct ReportFiles {
  RecordFile relationIndex;      // records of 2 x blockEntries bytes
  std::vector<RecordFile> data;  // data file n at index n - 1, records of recordLength(n)
  RecordFile sortIndex;          // INDEX.SRT, records of 2 x blockEntries bytes

  void close();
};

// The relation index: relationIndexName with dataDirectory after the drive and colon.
std::string relationIndexFileName(const SharedState& state);
// Data file n: the stored name chosen by reportFileSource(1, n) and (2, n) among the masterNames
// of relationFileNames, cut at its first blank, + ".DAT" by the path rule (driveOverride,
// dataDirectory).  Without a stored name, file 1 is the current screen's own data file.
std::string reportDataFileName(const SharedState& state, int n);
// The work files of sorted output.
std::string sortIndexFileName(const SharedState& state);
std::string sortControlFileName(const SharedState& state);

// The relation index and then every data file (openDataFiles).
bool openRelationFiles(SharedState& state, const DriveTable& drives, ReportFiles& files,
                       EvaluationReporter& reporter);
// Data files 1 .. fileCount; sets numbersPerRecord = tuplesPerGroup x groupsPerRecord x
// fileCount.
bool openDataFiles(SharedState& state, const DriveTable& drives, ReportFiles& files,
                   EvaluationReporter& reporter);
// INDEX.SRT; it stays open until the copy of the report ends.
bool openSortResult(const SharedState& state, const DriveTable& drives, ReportFiles& files,
                    EvaluationReporter& reporter);

// Reads CONTROL.SRT into sortKeyLength, ctlValue2, pageCount, ctlPageSize, ctlValue6 and
// pageDirectory, which grows to hold every page of the file.  False after message 59 for a
// missing, unreadable, damaged or empty file, with the values left as they were: the copy then
// reads no records.  An index without entries reads as 0 pages.
bool readSortControl(SharedState& state, const DriveTable& drives, EvaluationReporter& reporter);

// entrySize, entriesPerRecord and recordsPerPage of INDEX.SRT from sortKeyLength, fileCount,
// blockEntries and ctlPageSize.  False when they give no usable layout (an entry larger than a
// record, or a page size below 1).
bool indexGeometry(SharedState& state);

}  // namespace lister
