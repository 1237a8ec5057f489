#include "sift/list_sift.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/help_viewer.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "foundation/start_up.h"
#include "sift/data_extract.h"
#include "sift/relationship_job.h"
#include "sift/report_preparation.h"
#include "sift/shared_file_locks.h"
#include "sift/sort_run.h"

namespace lister {

namespace {

constexpr int kOptionDisplay = 74, kOptionPrint = 77, kOptionEnd = 78;

bool isStopKey(int keyCode) {
  return keyCode == keycode::kF1 || keyCode == keycode::kF2 || keyCode == keycode::kF3;
}

}  // namespace

ListSift::ListSift(SharedState& state, Console& console, Environment& env)
    : ctx_(state, console, env) {}

ProgramName ListSift::run() {
  auto& s = ctx_.state;
  // 1. The incoming code; normal mode from here on.
  StartUp start = startProgram(s);
  const int incoming = start.incomingCode;
  s.handover.statusCode = 6;
  // 2. A negative code starts no job.
  if (start.skipJob()) {
    if (incoming == -180) return handOver(s, ProgramName::ShellMnu, 6);
    if (incoming == -181) return handOver(s, ProgramName::ListAsk, 6);
    abandonRun_ = 1;
    return ending();
  }
  // 3. The two other jobs.
  if (incoming == 180) return RelationshipJob(ctx_).run();
  if (incoming == 181) return DataExtract(ctx_).run();
  return prepareReport();
}

void ListSift::markFormItems() {
  auto& r = ctx_.state.report;
  // Attribute 4 of a form item is not loaded from the form file; it marks the item for output.
  for (int i = 1; i <= std::min(r.formItemCount, r.formItems.cols()); ++i) r.formItems.at(4, i) = 1;
}

bool ListSift::formWiderThanScreen() const {
  const auto& r = ctx_.state.report;
  for (int i = 1; i <= std::min(r.formItemCount, r.formItems.cols()); ++i) {
    int right = r.formItems.at(2, i) + r.formItems.at(3, i) +
                static_cast<int>(r.formItemLabel.at(i).size()) - 1;
    if (right > ctx_.state.screen.screenWidth) return true;
  }
  return false;
}

ProgramName ListSift::prepareReport() {
  auto& s = ctx_.state;
  // 1. A fresh run.
  s.report.printCopies = 0;
  abandonRun_ = 0;
  ctx_.console.flushKeys();
  // 2. A procedure step's letters decide the output.
  if (procedureRuns()) {
    int step = s.procedure.procedureStep;
    std::string letters = step >= 1 && step <= s.procedure.stepFlags.size()
                              ? s.procedure.stepFlags.at(step)
                              : std::string();
    StepOutput out = outputFromLetters(letters);
    s.report.outputCode = out.outputCode;
    s.report.printCopies = out.printCopies;
    if (out.widePrint) s.report.printWidthFactor = 1.65f;
    if (out.markFormItems) markFormItems();
  }
  // 3. The page size and the batch size of this run.
  if (s.report.sortKeyLength > 0)
    batchSize_ =
        batchSizeFor(s.multi.fileCount, s.report.sortKeyLength, s.capacity.sortPageEntries);
  // 4. The output choice of a form report; 5. the number of copies.
  bool displayChosen = false;
  if (s.report.outputCode <= 0 && !formWiderThanScreen() && !procedureRuns()) {
    if (!chooseOutput()) return ending();
    displayChosen = s.report.outputCode == -2;
  }
  if (!displayChosen && s.report.outputCode != 1 && !procedureRuns() && !askCopies())
    return ending();
  if (s.report.printCopies < 1) s.report.printCopies = 1;

  // 6. LISTPRNT's reading state is kept; the fields start blank.
  const int savedRecord = s.multi.relationRecord, savedPosition = s.multi.relationPosition;
  const int savedReady = s.multi.recordReady, savedNumbers = s.multi.numbersPerRecord;
  s.multi.relationPosition = 1;
  for (int f = 1; f <= std::min(s.fields.fieldCount, s.fields.fieldValue.size()); ++f)
    s.fields.fieldValue.at(f).assign(
        static_cast<size_t>(std::max(s.fields.fieldAttr.at(f, attr::kLength), 0)), ' ');
  // The files shared with other operators are held until the output ends.
  if (!holdRelationIndexForReading(ctx_) ||
      (s.report.sortKeyLength > 0 && !holdSortWorkFiles(ctx_))) {
    abandonRun_ = 1;
    exitKey_ = keycode::kF3;
  }
  // 7, 8. The selection, unless there are no keys or the sort result still holds.
  if (abandonRun_ == 0 && s.report.sortKeyLength > 0 && s.report.selectionCurrent != 1)
    selectAndSort();
  // Ending, 1: the reading state as it was.
  s.multi.relationRecord = savedRecord;
  s.multi.relationPosition = savedPosition;
  s.multi.recordReady = savedReady;
  s.multi.numbersPerRecord = savedNumbers;
  return ending();
}

bool ListSift::chooseOutput() {
  auto& s = ctx_.state;
  for (;;) {
    OptionMenu menu = offerOptions(s, {kOptionDisplay, kOptionPrint, kOptionEnd}, 0);
    showOptionMenu(ctx_, menu);
    OptionAnswer answer = chooseOption(ctx_, menu);
    if (isStopKey(answer.keyCode) || answer.optionChoice == 3) {
      abandonRun_ = 1;
      exitKey_ = answer.keyCode;
      return false;
    }
    if (answer.keyCode == keycode::kNotepad) {
      takeNotes(ctx_);
      continue;
    }
    if (answer.keyCode == keycode::kHelp) {
      if (s.helpAvailable()) showHelp(ctx_, "1.00");
      continue;
    }
    if (answer.optionChoice == 1) {
      s.report.outputCode = -2;
      s.report.printCopies = 1;
      markFormItems();
      return true;
    }
    if (answer.optionChoice == 2) return true;
  }
}

bool ListSift::askCopies() {
  auto& s = ctx_.state;
  auto& scr = ctx_.screen();
  const int background = isMonochrome(s) ? 0 : 1;
  for (;;) {
    clearMessageArea(ctx_);
    scr.color(15, background);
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
    scr.color(7, 0);
    if (isStopKey(key)) {
      abandonRun_ = 1;
      exitKey_ = key;
      return false;
    }
    if (key == keycode::kHelp) {
      if (s.helpAvailable()) showHelp(ctx_, "2.08.2");
      continue;
    }
    std::string text = field.fieldText;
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

ProgramName ListSift::ending() {
  auto& s = ctx_.state;
  if (abandonRun_ == 0) return handOver(s, ProgramName::ListPrnt, 6);
  ctx_.env.runLocks.releaseAll();
  if (exitKey_ == keycode::kF3 || procedureRuns()) {
    s.handover.lastExitKey = exitKey_;
    int step = s.procedure.procedureStep;
    if (step >= 1 && step <= s.procedure.stepFailed.size()) s.procedure.stepFailed.at(step) = 1;
    if (procedureRuns()) s.procedure.procedureStep = step + 1;
    return handOver(s, ProgramName::ListHome, 120);
  }
  if (s.report.reportOption == 9) {
    s.handover.lastExitKey = exitKey_;
    return handOver(s, ProgramName::ListHome, 102);
  }
  return handOver(s, ProgramName::ListAsk, 6);
}

}  // namespace lister
