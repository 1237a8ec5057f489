// LISTPRNT, the report output program: reads the selected records in report order and prints
// them as a list or on a form, on the screen or a printer, once per copy, then hands back.
#pragma once

#include "foundation/program.h"
#include "foundation/shared_state.h"
#include "output/report_device.h"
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
