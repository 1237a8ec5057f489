// LISTPRNT, the report output program: reads the selected records in report order and prints
// them as a list or on a form, on the screen or a printer, once per copy, then hands back.
#pragma once

#include "foundation/program.h"
#include "foundation/shared_state.h"
#include "output/list_report.h"
#include "output/record_reader.h"
#include "output/report_device.h"
#include "output/report_totals.h"
#include "platform/console.h"
#include "platform/environment.h"

namespace lister {

class ListPrnt {
 public:
  ListPrnt(SharedState& state, Console& console, Environment& env);
  ProgramName run();

 private:
  // One copy: startCopy and the driver.  Returns the key that ended the copy early (0 when
  // it ran to its end).
  int runCopy();
  // Colours and blank field texts for the copy.
  void startCopy();
  // Opens the output and prints the list or the form; returns the key that ended it early.
  int printCopy(ReportDevice& device, RecordReader& reader, ReportTotals& totals,
                const std::string& today, const ComputeTotal& computeTotal);
  // The owed printer code, the work files and the output closed.
  void finishCopy(ReportDevice& device, RecordReader& reader);
  ProgramName handBack();

  SharedState& s_;
  Console& console_;
  Environment& env_;
  int copyCounter_ = 0;
  int lastKeyCode_ = 0;
  PrinterJob printerJob_;
  bool badDataShown_ = false;  // damaged data is announced once in a run, not once a copy
};

}  // namespace lister
