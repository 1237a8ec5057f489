/*
 * Dispatches the job named by the incoming code and, for a report, settles the output, the copies
 * and the sorted selection before handing over. The steps of a report share abandonRun_ and
 * exitKey_: a step that gives up sets the first and, where a key caused it, the second. ending()
 * turns the two into the next program, so report paths leave through it. A procedure run takes its
 * output from the step's letters and skips the menu, the copies prompt and the message that no
 * records were found.
 */
#include "sift/list_sift.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/dialogue.h"
#include "foundation/help_topics.h"
#include "foundation/help_viewer.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "foundation/option_numbers.h"
#include "foundation/palette.h"
#include "foundation/report_codes.h"
#include "foundation/start_up.h"
#include "foundation/status_codes.h"
#include "foundation/table_slots.h"
#include "sift/data_extract.h"
#include "sift/relationship_job.h"
#include "sift/report_preparation.h"
#include "sift/shared_file_locks.h"
#include "sift/sort_run.h"

namespace lister {

ListSift::ListSift(SharedState& state, Console& console, Environment& env)
    : ctx_(state, console, env) {}

ProgramName ListSift::run() {
  auto& s = ctx_.state;
  // The incoming code says which job to do; normal mode from here on.
  StartUp start = startProgram(s);
  const int incoming = start.incomingCode;
  s.handover.statusCode = statuscode::kNormal;
  // A skipped job still has to hand over somewhere: a relationship build to ShellMnu, an extract
  // to ListAsk. A skipped report goes through ending() as abandoned, so its locks are released and
  // a procedure moves on to its next step.
  if (start.skipJob()) {
    if (incoming == statuscode::kSkipBuildRelations)
      return handOver(s, ProgramName::ShellMnu, statuscode::kNormal);
    if (incoming == statuscode::kSkipExtract)
      return handOver(s, ProgramName::ListAsk, statuscode::kNormal);
    abandonRun_ = 1;
    return ending();
  }
  if (incoming == statuscode::kBuildRelations) return RelationshipJob(ctx_).run();
  if (incoming == statuscode::kExtract) return DataExtract(ctx_).run();
  return prepareReport();
}

void ListSift::markFormItems() {
  auto& r = ctx_.state.report;
  // The mark of a form item is not loaded from the form file; it marks the item for output.
  for (int i = 1; i <= std::min(r.formItemCount, r.formItems.cols()); ++i)
    r.formItems.at(formslot::kMark, i) = 1;
}

// Tells whether an item's last column lies beyond the screen. The label and the value share the
// line: column 70, width 8 and a 4-character label end at 70 + 8 + 4 - 1 = 81, too wide for 80
// columns.
bool ListSift::formWiderThanScreen() const {
  const auto& r = ctx_.state.report;
  for (int i = 1; i <= std::min(r.formItemCount, r.formItems.cols()); ++i) {
    int right = r.formItems.at(formslot::kColumn, i) + r.formItems.at(formslot::kWidth, i) +
                static_cast<int>(r.formItemLabel.at(i).size()) - 1;
    if (right > ctx_.state.screen.screenWidth) return true;
  }
  return false;
}

// The order matters: a procedure's letters set the output code before it is tested for a form
// report, and the questions come before the locks, so no shared file is held while the operator
// thinks. A form too wide for the screen gets no output menu and goes straight to the copies
// prompt.
ProgramName ListSift::prepareReport() {
  auto& s = ctx_.state;
  // A fresh run.
  s.report.printCopies = 0;
  abandonRun_ = 0;
  ctx_.console.flushKeys();
  if (procedureRuns()) takeProcedureOutput();
  // The batch size of this run.
  if (s.report.sortKeyLength > 0)
    batchSize_ =
        batchSizeFor(s.multi.fileCount, s.report.sortKeyLength, s.capacity.sortPageEntries);
  // The output choice of a form report that fits the screen, then the number of copies.
  bool displayChosen = false;
  const bool formReport = s.report.outputCode <= outputcode::kFormOnPrinter;
  if (formReport && !formWiderThanScreen() && !procedureRuns()) {
    if (!chooseOutput()) return ending();
    displayChosen = s.report.outputCode == outputcode::kFormOnScreen;
  }
  if (!displayChosen && s.report.outputCode != outputcode::kListOnScreen && !procedureRuns() &&
      !askCopies())
    return ending();
  // The count was cleared at the start, so a run that was never asked, such as a list on the
  // screen, gets one copy here.
  if (s.report.printCopies < 1) s.report.printCopies = 1;

  // LISTPRNT's reading state is kept; the fields start blank.
  const int savedRecord = s.multi.relationRecord, savedPosition = s.multi.relationPosition;
  const int savedReady = s.multi.recordReady, savedNumbers = s.multi.numbersPerRecord;
  // At position 1 RecordSelection reads a fresh tuple record instead of going on with the numbers
  // in memory.
  s.multi.relationPosition = 1;
  for (int f = 1; f <= std::min(s.fields.fieldCount, s.fields.fieldValue.size()); ++f)
    s.fields.fieldValue.at(f).assign(
        static_cast<size_t>(std::max(s.fields.fieldAttr.at(f, attr::kLength), 0)), ' ');
  // The files shared with other operators are held until the output ends.
  if (!holdRelationIndexForReading(ctx_) ||
      (s.report.sortKeyLength > 0 && !holdSortWorkFiles(ctx_))) {
    // Files that cannot be held end the run as if F3 had been pressed, which makes ending() return
    // to ListHome with the abandoned status.
    abandonRun_ = 1;
    exitKey_ = keycode::kF3;
  }
  // The selection and sort, unless there are no keys or the sort result still holds.
  if (abandonRun_ == 0 && s.report.sortKeyLength > 0 && s.report.selectionCurrent != 1)
    selectAndSort();
  // The reading state as it was.
  s.multi.relationRecord = savedRecord;
  s.multi.relationPosition = savedPosition;
  s.multi.recordReady = savedReady;
  s.multi.numbersPerRecord = savedNumbers;
  return ending();
}

// A step's letters decide the output of a procedure run.
void ListSift::takeProcedureOutput() {
  auto& s = ctx_.state;
  const int step = s.procedure.procedureStep;
  const std::string letters = step >= 1 && step <= s.procedure.stepFlags.size()
                                  ? s.procedure.stepFlags.at(step)
                                  : std::string();
  const StepOutput out = outputFromLetters(letters);
  s.report.outputCode = out.outputCode;
  s.report.printCopies = out.printCopies;
  if (out.widePrint) s.report.printWidthFactor = 1.65f;
  if (out.markFormItems) markFormItems();
}

bool ListSift::chooseOutput() {
  auto& s = ctx_.state;
  for (;;) {
    const OptionAnswer answer = runOptionMenu(ctx_, kOutputMenu);
    const int option = optionAt(s, answer);
    if (keycode::isLeaveKey(answer.keyCode) || option == opt::kEnd) {
      abandonRun_ = 1;
      exitKey_ = answer.keyCode;
      return false;
    }
    if (option == opt::kDisplay) {
      s.report.outputCode = outputcode::kFormOnScreen;
      s.report.printCopies = 1;
      markFormItems();
      return true;
    }
    // Printing leaves the output code as it was and the copies at 0; prepareReport() then asks for
    // the number.
    if (option == opt::kPrint) return true;
  }
}

bool ListSift::askCopies() {
  auto& s = ctx_.state;
  auto& scr = ctx_.screen();
  for (;;) {
    clearMessageArea(ctx_);
    paint(scr, colour::kPanel.pick(isMonochrome(s)));
    scr.locate(s.screen.messageRow, s.screen.leftColumn + 1);
    const std::string prompt = "HOW MANY COPIES ? =>";
    scr.print(prompt);
    InputField field;
    field.fieldStart = scr.col();
    field.fieldEnd = field.fieldStart + 1;
    field.fieldText = "1_";
    scr.print(field.fieldText);
    scr.locate(s.screen.messageRow, field.fieldStart);
    int key = editField(ctx_, field);
    paint(scr, colour::kText);
    if (keycode::isLeaveKey(key)) {
      abandonRun_ = 1;
      exitKey_ = key;
      return false;
    }
    if (key == keycode::kHelp) {
      if (s.helpAvailable()) showHelp(ctx_, helptopic::kReportStyle);
      continue;
    }
    std::string text = field.fieldText;
    // The underscores are the field's filler: "1_" becomes "1 " and counts as 1, while two blanks
    // abandon the run. Text that gives 0, such as "0_" or letters, brings the prompt back.
    std::replace(text.begin(), text.end(), '_', ' ');
    if (text == "  ") {
      abandonRun_ = 1;
      exitKey_ = key;
      return false;
    }
    int copies = std::atoi(text.c_str());
    if (copies >= 1 && copies <= 99) {
      s.report.printCopies = copies;
      return true;
    }
  }
}

// Sets selectionCurrent to 1 after a complete sort, which lets a later run skip this work; the
// other outcomes clear it, so that an incomplete result is not reused. A stop also keeps its key,
// because ending() treats F3 differently from the other keys.
void ListSift::selectAndSort() {
  auto& s = ctx_.state;
  SortOutcome out = selectAndSortRecords(ctx_, batchSize_);
  switch (out.kind) {
    case SortOutcome::Kind::Sorted:
      s.report.selectionCurrent = 1;
      return;
    case SortOutcome::Kind::NoRecords:
      s.report.selectionCurrent = 0;
      abandonRun_ = 1;
      if (!procedureRuns()) showMessage(ctx_, "50-NOTE: QUALIFIED RECORDS NOT FOUND");
      return;
    case SortOutcome::Kind::Stopped:
      exitKey_ = out.stopKey;
      [[fallthrough]];
    case SortOutcome::Kind::Failed:
      s.report.selectionCurrent = 0;
      abandonRun_ = 1;
      return;
  }
}

// A successful run goes to ListPrnt with its locks still held, since the files stay reserved until
// the output ends; an abandoned run releases them first. F3 or a procedure leads to ListHome as
// abandoned, an unattended report to ListHome as after output, and the rest back to ListAsk.
ProgramName ListSift::ending() {
  auto& s = ctx_.state;
  if (abandonRun_ == 0) return handOver(s, ProgramName::ListPrnt, statuscode::kNormal);
  ctx_.env.runLocks.releaseAll();
  if (exitKey_ == keycode::kF3 || procedureRuns()) {
    s.handover.lastExitKey = exitKey_;
    int step = s.procedure.procedureStep;
    if (step >= 1 && step <= s.procedure.stepFailed.size()) s.procedure.stepFailed.at(step) = 1;
    // The failed step is marked and passed over: if step 3 fails, the procedure continues at step
    // 4.
    if (procedureRuns()) s.procedure.procedureStep = step + 1;
    return handOver(s, ProgramName::ListHome, statuscode::kAbandoned);
  }
  if (s.report.reportOption == reportoption::kUnattended) {
    s.handover.lastExitKey = exitKey_;
    return handOver(s, ProgramName::ListHome, statuscode::kAfterOutput);
  }
  return handOver(s, ProgramName::ListAsk, statuscode::kNormal);
}

}  // namespace lister
