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
  startCopy();
  ReportDevice device(s_, console_, env_, &printerJob_);
  device.startCapture();
  ReportTotals totals = startTotals(s_);
  const Date today = env_.clock.today();
  const std::string todayText = env_.clock.dateText();
  FormulaEvaluator formulas(s_, device, today, true);
  formulas.startCopy();
  QueryEvaluator query(s_, device, today);  // nothing in a copy changes the query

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
  const ComputeTotal computeTotal = [&](int field, int level) {
    formulas.evaluateFormulaTotals(field, totals.totals, level);
    return totals.totals.at(field, level);
  };
  RecordReader reader(
      s_, env_, device, hooks,
      isFormOutput(s_.report.outputCode) ? ReportFields::All : ReportFields::Listed);
  const int stopKey = printCopy(device, reader, totals, todayText, computeTotal);
  finishCopy(device, reader);
  return stopKey;
}

void ListPrnt::startCopy() {
  paint(console_.screen(), colour::kText);
  for (int f = 1; f <= s_.fields.fieldCount; ++f)
    s_.fields.fieldValue.at(f) = std::string(
        static_cast<size_t>(std::max(s_.fields.fieldAttr.at(f, attr::kLength), 0)), ' ');
  if (copyCounter_ == 0) copyCounter_ = 1;
}

int ListPrnt::printCopy(ReportDevice& device, RecordReader& reader, ReportTotals& totals,
                        const std::string& today, const ComputeTotal& computeTotal) {
  const bool form = isFormOutput(s_.report.outputCode);
  BreakTracker breaks(form ? BreakTracker::Kept::AllFields : BreakTracker::Kept::BreakFields);
  try {
    if (!device.openOutput()) {
      device.showMessage(printerNotAvailable(s_.report.printerId));
      if (form) throw ReportEnded{keycode::kNone};
      s_.report.outputCode = outputcode::kListOnScreen;
      s_.report.printCopies = 0;
      device.startCapture();
    }
    device.setPrinterWidth(s_.screen.screenWidth * s_.report.printWidthFactor);
    // Unsorted data come from the relation index.
    if (s_.report.sortKeyLength == 0 && !reader.openUnsorted()) throw ReportEnded{keycode::kNone};
    if (form) {
      FormReport report(s_, device, totals, breaks, reader, today, computeTotal);
      report.run();
    } else {
      ListReport report(s_, device, totals, breaks, today, computeTotal);
      if (report.begin()) {
        // A sort result that cannot be read gives no records; the copy still ends with its
        // totals and count.
        if (s_.report.sortKeyLength == 0 || reader.openSorted())
          while (reader.next()) report.printRecord();
        report.end();
      }
    }
  } catch (const ReportEnded& ended) {
    return ended.keyCode;
  } catch (const PrinterFailed&) {
    device.switchToScreen();
    device.showMessage(printerNotAvailable(s_.report.printerId));
    return keycode::kF3;
  } catch (const FileError& e) {
    // A data or index file that fails while it is read ends the report like a stop key.
    device.showMessage("59-CANNOT READ FILE " + e.path().stem().string());
    return keycode::kF3;
  }
  return keycode::kNone;
}

void ListPrnt::finishCopy(ReportDevice& device, RecordReader& reader) {
  try {
    device.sendPending();
  } catch (const ReportEnded&) {
    // F3 at the paper prompt: the report is ending anyway.
  } catch (const PrinterFailed&) {
    // The printer is given up with the rest of the report; its job is closed below.
  }
  // The last key of the whole run is handed back, also when a later copy read none.
  if (device.lastKeyCode() != keycode::kNone) lastKeyCode_ = device.lastKeyCode();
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
