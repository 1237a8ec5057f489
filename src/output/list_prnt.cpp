#include "output/list_prnt.h"

#include "evaluate/evaluation_reporter.h"
#include "evaluate/formula_evaluation.h"
#include "evaluate/query_evaluation.h"
#include "foundation/messages.h"
#include "foundation/program_context.h"
#include "foundation/start_up.h"
#include "output/form_report.h"
#include "output/list_report.h"
#include "output/record_reader.h"
#include "output/report_device.h"
#include "output/report_totals.h"

namespace lister {

namespace {

// Messages of the evaluation library on LISTPRNT's screen.
class ReportReporter : public EvaluationReporter {
 public:
  ReportReporter(ProgramContext& ctx, ReportDevice& device) : ctx_(ctx), device_(device) {}
  void showError(std::string_view message) override { device_.showMessage(message); }
  bool askInterruptAfterDateError(std::string_view message) override {
    Screen& sc = ctx_.screen();
    const auto& g = ctx_.state.screen;
    const int row = sc.row();
    sc.locate(g.messageRow + 2, g.leftColumn);
    sc.print(message);
    waitAnyKey(ctx_);
    sc.locate(g.messageRow + 2, g.leftColumn);
    sc.print(std::string(static_cast<size_t>(std::max(g.areaWidth - 1, 0)), ' '));
    sc.locate(g.messageRow + 2, g.leftColumn);
    sc.print("PRESS F1-F3 KEYS TO INTERRUPT, OR PRESS ANY KEY TO PROCEED");
    device_.readKey();
    sc.locate(row, 1);
    return isStopKey(device_.lastKeyCode());
  }

 private:
  ProgramContext& ctx_;
  ReportDevice& device_;
};

bool isFormOutput(int outputCode) { return outputCode == 0 || outputCode == -2; }

}  // namespace

ListPrnt::ListPrnt(SharedState& state, Console& console, Environment& env)
    : s_(state), console_(console), env_(env) {}

ProgramName ListPrnt::run() {
  const StartUp start = startProgram(s_);
  if (start.skipJob()) return handBack();
  for (;;) {
    const int stopKey = runCopy();
    ++copyCounter_;
    if (stopKey == 6 || stopKey == 7 || s_.report.printCopies < copyCounter_) break;
  }
  return handBack();
}

int ListPrnt::runCopy() {
  ProgramContext ctx(s_, console_, env_);
  Screen& sc = console_.screen();
  // 1-3. Colours, blank field texts, a fresh totals table.
  sc.color(7, 0);
  for (int f = 1; f <= s_.fields.fieldCount; ++f)
    s_.fields.fieldValue.at(f) =
        std::string(static_cast<size_t>(std::max(s_.fields.fieldAttr.at(f, attr::kLength), 0)), ' ');
  if (copyCounter_ == 0) copyCounter_ = 1;

  ReportDevice device(s_, console_, env_);
  // 4. Screen capture.
  device.startCapture();
  // 6. Totals.
  ReportTotals totals = startTotals(s_);
  BreakTracker breaks;
  const Date today = env_.clock.today();
  const std::string todayText = env_.clock.dateText();
  ReportReporter reporter(ctx, device);
  FormulaEvaluator formulas(s_, reporter, today, true);
  formulas.startCopy();
  QueryEvaluator query(s_, reporter, today);

  std::vector<int> computed;
  for (int f = 1; f <= s_.fields.fieldCount; ++f) {
    const int usage = s_.fields.fieldAttr.at(f, attr::kUsageCode);
    if (s_.fields.fieldAttr.at(f, attr::kFileNumber) == 0 && usage > 0 && usage != 11 &&
        s_.fields.fieldAttr.at(f, attr::kPosition) <= 0)
      computed.push_back(f);
  }
  ReaderHooks hooks;
  hooks.computeFields = [&] {
    for (int c : computed) {
      formulas.evaluateFormula(c);
      s_.fields.fieldValue.at(c) = formulas.computedFieldText(c, false);
      if (formulas.interruptRequested()) throw ReportEnded{device.lastKeyCode()};
    }
  };
  hooks.qualifies = [&] { return query.evaluateQuery(); };
  ComputeTotal computeTotal = [&](int field, int level) {
    formulas.evaluateFormulaTotals(field, totals.totals, level);
    return totals.totals.at(field, level);
  };
  RecordReader reader(s_, env_, device, hooks);
  const bool form = isFormOutput(s_.report.outputCode);
  std::string pendingReset;

  int stopKey = 0;
  try {
    // 7. The output.
    if (!device.openOutput()) {
      device.showMessage(printerNotAvailable(s_.report.printerId));
      if (form) throw ReportEnded{0};
      s_.report.outputCode = 1;
      s_.report.printCopies = 0;
      device.startCapture();
    }
    device.setPrinterWidth(s_.screen.screenWidth * s_.report.printWidthFactor);
    // 8-9. Unsorted data come from the relation index.
    if (s_.report.sortKeyLength == 0 && !reader.openUnsorted()) throw ReportEnded{0};
    if (form) {
      FormReport report(s_, device, totals, breaks, reader, todayText, computeTotal);
      try {
        report.run();
      } catch (...) {
        pendingReset = report.pendingReset();
        throw;
      }
      pendingReset = report.pendingReset();
    } else {
      ListReport report(s_, device, totals, breaks, todayText, computeTotal);
      if (report.begin()) {
        if (s_.report.sortKeyLength == 0 || reader.openSorted()) {
          while (reader.next()) report.printRecord();
          report.end();
        }
      }
    }
  } catch (const ReportEnded& ended) {
    stopKey = ended.keyCode;
  } catch (const PrinterFailed&) {
    device.switchToScreen();
    device.showMessage(printerNotAvailable(s_.report.printerId));
    stopKey = 7;
  }
  lastKeyCode_ = device.lastKeyCode();
  // finishReport 1-3: the owed printer code, work files, files, width.
  try {
    if (!pendingReset.empty()) device.writeCode(pendingReset);
  } catch (const ReportEnded&) {
  } catch (const PrinterFailed&) {
  }
  reader.close();
  device.stopCapture();
  device.closeOutput();
  return stopKey;
}

ProgramName ListPrnt::handBack() {
  if (s_.procedureRunState() > 0) {
    ++s_.procedure.procedureStep;
    s_.handover.lastExitKey = lastKeyCode_;
    return handOver(s_, ProgramName::ListHome, s_.handover.statusCode);
  }
  if (s_.report.reportOption == 7 || s_.report.reportOption == 2)
    return handOver(s_, ProgramName::ListAsk, s_.handover.statusCode);
  s_.handover.lastExitKey = lastKeyCode_;
  return handOver(s_, ProgramName::ListHome, 102);
}

}  // namespace lister
