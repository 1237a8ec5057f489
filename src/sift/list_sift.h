// LISTSIFT: the second stage of a report run.  Started by LISTASK or LISTHOME, it does the
// data-heavy work that needs no dialogue and hands over: 180 builds the relationships of the
// current multi-file view, 181 writes a data extract, any other code chooses the output,
// selects and sorts the records and hands over to LISTPRNT.
#pragma once

#include "foundation/dialogue.h"
#include "foundation/help_topics.h"
#include "foundation/option_numbers.h"
#include "foundation/program.h"
#include "foundation/program_context.h"
#include "foundation/shared_state.h"
#include "platform/console.h"
#include "platform/environment.h"

namespace lister {

class ListSift {
 public:
  ListSift(SharedState& state, Console& console, Environment& env);
  ProgramName run();

  // The output menu of a form report.
  static constexpr int kOutputOptions[] = {opt::kDisplay, opt::kPrint, opt::kEnd};
  static constexpr MenuTable kOutputMenu{kOutputOptions, helptopic::kUnattended};

 private:
  ProgramName prepareReport();
  void takeProcedureOutput();
  // The output menu (display, print, end); false when the run is abandoned.
  bool chooseOutput();
  // "HOW MANY COPIES ? =>"; false when the run is abandoned.
  bool askCopies();
  void markFormItems();
  bool formWiderThanScreen() const;
  void selectAndSort();
  ProgramName ending();
  bool procedureRuns() const { return ctx_.state.procedureRunState() > 0; }

  ProgramContext ctx_;
  int abandonRun_ = 0;
  int exitKey_ = 0;  // the key code that ended the run
  int batchSize_ = 0;
};

}  // namespace lister
