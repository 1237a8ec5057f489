// Reading the records of a report in report order: unsorted from the record tuples of the
// relation index (the query applied here), or sorted through the page directory of INDEX.SRT.
// Each tuple's data-file records are read (a record shared by consecutive tuples only once)
// and cut into the field texts of the current record that the report takes (ReportFields);
// bytes 0-31 and 127 of the data become blanks there, so that only the report's own printer
// codes reach a printer.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "evaluate/evaluation_reporter.h"
#include "evaluate/file_opening.h"
#include "evaluate/record_filler.h"
#include "foundation/shared_state.h"
#include "output/report_device.h"
#include "platform/environment.h"

namespace lister {

struct ReaderHooks {
  // The computed fields (in field order) of the record just built.
  std::function<void(const std::vector<int>& computed)> computeFields;
  std::function<bool()> qualifies;  // the query (unsorted data only)
  // A damaged-data message (36): a tuple naming a record past the end of its data file, or a
  // relation index that counts more tuples than it stores.  The records are skipped; the hook
  // decides how often the operator is told.
  std::function<void(const std::string& message)> badData;
};

// The fields a report takes from its records: a form may show any of them; a list report
// takes its selected fields and its break fields, the fields its query compares, and
// evaluates every computed field (a date error in any of them is announced), which takes the
// fields its formula reads.  The fields not taken keep their texts.
enum class ReportFields { All, Listed };

class RecordReader {
 public:
  RecordReader(SharedState& state, Environment& env, ReportDevice& device, ReaderHooks hooks,
               ReportFields fields = ReportFields::All);

  // Opens the relation index and the data files.  False (with message 59 shown) when one of
  // them cannot be opened.
  bool openUnsorted();
  // Opens INDEX.SRT and the data files, reads the page directory of CONTROL.SRT and works out
  // the index geometry.  False when a file cannot be opened or read, or the geometry gives no
  // whole entry per record: the copy then reads no records, so that nothing stale is printed.
  bool openSorted();
  // The next report record in fieldValue; false at the end of the data.
  bool next();
  void close();

  // buildRecord: the record tuple's data-file records into fieldValue; true when some field of
  // them is not blank.  A tuple naming a record past the end of its file is reported and gives
  // false: the report never shows the zero bytes a short file reads as.
  bool buildRecord(std::span<const int> recordNumbers);

 private:
  bool nextUnsorted();
  bool nextSorted();
  void readPage(int page);
  void reportBadData(int position, int record, const std::string& file);

  SharedState& s_;
  Environment& env_;
  ReportDevice& d_;
  ReaderHooks hooks_;
  bool sorted_ = false;
  ReportFiles files_;
  RecordFiller filler_;
  std::vector<int> numbers_;  // record numbers of the tuple record or page in memory
  std::string spare_;         // an index record that is not a view of its file's image
  int tupleCounter_ = 1;
  int pageInMemory_ = 0;
  // Where the last sorted record was found: the page, the entries of the pages before it and
  // the walk's step there.  A later position lies on it or after it, so the walk resumes there
  // instead of at page 1; page 0 when there is no such place.
  struct PageCursor {
    int page = 0;
    int before = 0;
    int step = 0;
  } cursor_;
};

}  // namespace lister
