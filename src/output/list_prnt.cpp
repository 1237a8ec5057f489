#include "output/list_prnt.h"

#include "evaluate/formula_evaluation.h"
#include "evaluate/query_evaluation.h"
#include "foundation/key_codes.h"
#include "foundation/palette.h"
#include "foundation/report_codes.h"
#include "foundation/start_up.h"
#include "foundation/status_codes.h"
#include "output/form_report.h"
#include "output/list_report.h"
#include "output/record_reader.h"
#include "output/report_device.h"
#include "output/report_totals.h"
#include "platform/file_error.h"

namespace lister {

namespace {

bool isFormOutput(int outputCode) {
  return outputCode == outputcode::kFormOnPrinter || outputCode == outputcode::kFormOnScreen;
}

}  // namespace

ListPrnt::ListPrnt(SharedState& state, Console& console, Environment& env)
    : s_(state), console_(console), env_(env) {}

ProgramName ListPrnt::run() {
  const StartUp start = startProgram(s_);
  if (start.skipJob()) return handBack();
  for (;;) {
    const int stopKey = runCopy();
    ++copyCounter_;
    if (stopKey == keycode::kF2 || stopKey == keycode::kF3 || s_.report.printCopies < copyCounter_)
      break;
  }
  ReportDevice(s_, console_, env_, &printerJob_).finishJob();
  return handBack();
}

int ListPrnt::runCopy() {
  Screen& sc = console_.screen();
  // 1-3. Colours, blank field texts, a fresh totals table.
  paint(sc, colour::kText);
  for (int f = 1; f <= s_.fields.fieldCount; ++f)
    s_.fields.fieldValue.at(f) = std::string(
        static_cast<size_t>(std::max(s_.fields.fieldAttr.at(f, attr::kLength), 0)), ' ');
  if (copyCounter_ == 0) copyCounter_ = 1;

  ReportDevice device(s_, console_, env_, &printerJob_);
  // 4. Screen capture.
  device.startCapture();
  // 6. Totals.
  ReportTotals totals = startTotals(s_);
  BreakTracker breaks;
  const Date today = env_.clock.today();
  const std::string todayText = env_.clock.dateText();
  FormulaEvaluator formulas(s_, device, today, true);
  formulas.startCopy();
  QueryEvaluator query(s_, device, today);

  ReaderHooks hooks;
  hooks.computeFields = [&](const std::vector<int>& computed) {
    for (int c : computed) {
      formulas.evaluateFormula(c);
      s_.fields.fieldValue.at(c) = formulas.computedFieldText(c, false);
      if (formulas.interruptRequested()) throw ReportEnded{device.lastKeyCode()};
    }
  };
  hooks.qualifies = [&] { return query.evaluateQuery(); };
  hooks.badData = [&](const std::string& message) {
    if (badDataShown_) return;
    badDataShown_ = true;
    device.showError(message);
  };
  ComputeTotal computeTotal = [&](int field, int level) {
    formulas.evaluateFormulaTotals(field, totals.totals, level);
    return totals.totals.at(field, level);
  };
  RecordReader reader(s_, env_, device, hooks);
  const bool form = isFormOutput(s_.report.outputCode);

  int stopKey = 0;
  try {
    // 7. The output.
    if (!device.openOutput()) {
      device.showMessage(printerNotAvailable(s_.report.printerId));
      if (form) throw ReportEnded{0};
      s_.report.outputCode = outputcode::kListOnScreen;
      s_.report.printCopies = 0;
      device.startCapture();
    }
    device.setPrinterWidth(s_.screen.screenWidth * s_.report.printWidthFactor);
    // 8-9. Unsorted data come from the relation index.
    if (s_.report.sortKeyLength == 0 && !reader.openUnsorted()) throw ReportEnded{0};
    if (form) {
      FormReport report(s_, device, totals, breaks, reader, todayText, computeTotal);
      report.run();
    } else {
      ListReport report(s_, device, totals, breaks, todayText, computeTotal);
      if (report.begin()) {
        // A sort result that cannot be read gives no records; the copy still ends with its
        // totals and count.
        if (s_.report.sortKeyLength == 0 || reader.openSorted())
          while (reader.next()) report.printRecord();
        report.end();
      }
    }
  } catch (const ReportEnded& ended) {
    stopKey = ended.keyCode;
  } catch (const PrinterFailed&) {
    device.switchToScreen();
    device.showMessage(printerNotAvailable(s_.report.printerId));
    stopKey = 7;
  } catch (const FileError& e) {
    // A data or index file that fails while it is read ends the report like a stop key.
    device.showMessage("59-CANNOT READ FILE " + e.path().stem().string());
    stopKey = 7;
  }
  // finishReport 1-3: the owed printer code, work files, files, width.
  try {
    device.sendPending();
  } catch (const ReportEnded&) {
    // F3 at the paper prompt: the report is ending anyway.
  } catch (const PrinterFailed&) {
    // The printer is given up with the rest of the report; its job is closed below.
  }
  // The last key of the whole run is handed back, also when a later copy read none.
  if (device.lastKeyCode() != 0) lastKeyCode_ = device.lastKeyCode();
  reader.close();
  device.stopCapture();
  switch (device.closeOutput()) {
    case PrintStatus::Error:
      device.showMessage(printerNotAvailable(s_.report.printerId));
      break;
    case PrintStatus::Unfinished:
      device.showMessage(printerStillRunning(s_.report.printerId));
      break;
    case PrintStatus::Ok:
    case PrintStatus::PaperOut:
      break;
  }
  return stopKey;
}

ProgramName ListPrnt::handBack() {
  // The run's shared files (sort work files, relation index, printer) are free again.
  env_.runLocks.releaseAll();
  if (s_.procedureRunState() > 0) {
    ++s_.procedure.procedureStep;
    s_.handover.lastExitKey = lastKeyCode_;
    return handOver(s_, ProgramName::ListHome, s_.handover.statusCode);
  }
  if (s_.report.reportOption == reportoption::kExtractRun ||
      s_.report.reportOption == reportoption::kUpdatableView)
    return handOver(s_, ProgramName::ListAsk, s_.handover.statusCode);
  s_.handover.lastExitKey = lastKeyCode_;
  return handOver(s_, ProgramName::ListHome, statuscode::kAfterOutput);
}

}  // namespace lister
