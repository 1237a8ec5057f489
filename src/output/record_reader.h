// Reading the records of a report in report order: unsorted from the record tuples of the
// relation index (the query applied here), or sorted through the page directory of INDEX.SRT.
// Each tuple's data-file records are read (a record shared by consecutive tuples only once)
// and cut into the field texts of the current record.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/shared_state.h"
#include "output/report_device.h"
#include "platform/environment.h"
#include "platform/record_file.h"

namespace lister {

struct ReaderHooks {
  std::function<void()> computeFields;  // computed fields of the record just built
  std::function<bool()> qualifies;      // the query (unsorted data only)
};

class RecordReader {
 public:
  RecordReader(SharedState& state, Environment& env, ReportDevice& device, ReaderHooks hooks);

  // Opens the relation index and the data files.  False (with a numbered message shown) when
  // one of them cannot be opened.
  bool openUnsorted();
  // Opens INDEX.SRT and the data files and reads the page directory of CONTROL.SRT.  False
  // when the files cannot be opened or the directory gives no usable geometry: the copy then
  // ends without printing anything stale.
  bool openSorted();
  // The next report record in fieldValue; false at the end of the data.
  bool next();
  void close();

  // buildRecord: the record tuple's data-file records into fieldValue; true when some field of
  // them is not blank.
  bool buildRecord(const std::vector<int>& recordNumbers);

 private:
  bool openDataFiles();
  bool nextUnsorted();
  bool nextSorted();
  bool readSortControl();
  bool fail(const std::string& message);

  SharedState& s_;
  Environment& env_;
  ReportDevice& d_;
  ReaderHooks hooks_;
  bool sorted_ = false;
  RecordFile relationIndex_;
  RecordFile sortIndex_;
  std::vector<RecordFile> dataFiles_;  // dataFiles_[n - 1] is data file n
  std::vector<int> lastRead_;          // lastRead_[n - 1]
  std::vector<std::vector<int>> fieldsOfFile_;
  std::vector<int> computed_;
  std::vector<int> numbers_;  // record numbers of the tuple record or page in memory
  int tupleCounter_ = 1;
  int pageInMemory_ = 0;
};

}  // namespace lister
