#include "query/list_ask.h"

#include "foundation/frames.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "platform/basic_num.h"
#include "platform/dos_path.h"
#include "foundation/help_viewer.h"
#include "query/form_prompt.h"
#include "query/overview_screen.h"
#include "query/query_screen.h"
#include "query/report_fields.h"
#include "query/selection_tables.h"
#include "query/sort_keys.h"
#include "query/sort_screen.h"
#include "query/field_spec_screens.h"
#include "query/table_dialogs.h"

namespace lister {
namespace {

bool selectableByNumber(const SharedState& s, int i) {
  const auto& f = s.fields;
  if (i < 1 || i > f.fieldCount) return false;
  return f.fieldAttr.at(i, attr::kLength) > 0 && f.fieldAttr.at(i, attr::kPosition) != -1 &&
         !s.hiddenAndExcluded(i) &&
         !(s.report.reportOption == 7 && f.hiddenItemsExcluded > 0 &&
           f.fieldAttr.at(i, attr::kWriteFlag) != 2);
}

int typedNumber(const std::string& text) {
  const double v = basicVal(text);
  return v >= 1 && v <= 32767 ? static_cast<int>(v) : 0;
}

}  // namespace

ListAsk::ListAsk(SharedState& state, Console& console, Environment& env)
    : ctx_(state, console, env) {}

ProgramName ListAsk::run() {
  SharedState& s = ctx_.state;
  // 1. Start.
  startUp_ = startProgram(s);
  if (startUp_.skipJob()) return finishReport();
  // 2. Fresh start.
  if (startUp_.incomingCode == 130) {
    s.handover.statusCode = 6;
    startFreshSpecification(s);
  }
  Next next = Next::Dispatch;
  for (;;) {
    switch (next) {
      case Next::Dispatch: next = dispatch(); break;
      case Next::EntryScreen: next = entryScreen(); break;
      case Next::TopLevel:
        next = s.report.fieldScreenActive == 1 ? fieldScreen() : mainMenu();
        break;
      case Next::Finish: return finishReport();
      case Next::Exit: return exitToHome();
      case Next::ToHome: return handOver(s, ProgramName::ListHome, s.handover.statusCode);
    }
  }
}

// 3. Dispatch by reentryCode.
ListAsk::Next ListAsk::dispatch() {
  SharedState& s = ctx_.state;
  const int code = s.report.reentryCode;
  if (code == 100) {
    s.report.reentryCode = 0;
    return Next::TopLevel;
  }
  if (code == 106) s.report.reentryCode = 0;
  return Next::EntryScreen;
}

// 4. The entry screen.
ListAsk::Next ListAsk::entryScreen() {
  SharedState& s = ctx_.state;
  s.report.outputCode = 0;
  if (s.procedureRunState() > 0) return procedureStep();
  drawScreenForm(ctx_);
  if (s.report.reportOption == 9) return unattendedRun();
  drawRuleAboveMessages(ctx_);
  s.report.fieldScreenActive = 1;
  setUp_ = true;
  return Next::TopLevel;
}

// 5a. The unattended run with the stored table.
ListAsk::Next ListAsk::unattendedRun() {
  SharedState& s = ctx_.state;
  if (!loadNamedTable(ctx_, withoutExtension(s.fields.screenFileName) + ".SEL", false)) {
    // A table that did not load never runs: the operator gets the field screen.
    drawRuleAboveMessages(ctx_);
    s.report.fieldScreenActive = 1;
    setUp_ = true;
    return Next::TopLevel;
  }
  if (!loadForm(ctx_, s.report.formFileName, true)) {
    s.report.outputCode = 1;
    return outputMenu();
  }
  return Next::Finish;
}

// 5b. A step of a report procedure.
ListAsk::Next ListAsk::procedureStep() {
  SharedState& s = ctx_.state;
  auto& p = s.procedure;
  const int k = p.procedureStep;
  const int report = s.capacity.maxFields + 1;
  if (k < 1 || k > p.stepFlags.size()) return Next::Finish;
  s.report.outputCode = 1;
  s.report.printWidthFactor = p.stepFlags.at(k).find('W') != std::string::npos ? 1.65f : 1.0f;
  setReportStyle(s, s.fields.fieldAttr.at(report, attr::kComputedFlag));
  const std::string& table = p.stepTableName.at(k);
  if (table.substr(0, 3).find_first_not_of(' ') == std::string::npos) {
    std::string& flags = p.stepFlags.at(k);
    if (const size_t f = flags.find('F'); f != std::string::npos) flags[f] = ' ';
    return Next::Finish;
  }
  const std::string name = table.substr(0, table.find(' ')) + ".SEL";
  const bool tableLoaded = loadNamedTable(ctx_, name, true);
  bool formLoaded = false;
  if (tableLoaded) formLoaded = loadForm(ctx_, s.report.formFileName, true);
  if (!tableLoaded || (!formLoaded && p.stepFlags.at(k).find('F') != std::string::npos)) {
    p.stepFailed.at(k) = 1;
    p.procedureStep = k + 1;
    return Next::ToHome;
  }
  return Next::Finish;
}

// After help on a top-level screen: the screen image again and a freshly set up field screen.
ListAsk::Next ListAsk::afterHelp() {
  drawScreenForm(ctx_);
  drawRuleAboveMessages(ctx_);
  ctx_.state.report.fieldScreenActive = 1;
  setUp_ = true;
  return Next::TopLevel;
}

void ListAsk::setUpFieldScreen() {
  SharedState& s = ctx_.state;
  s.report.formItemCount = 0;
  s.report.printWidthFactor = 1.0f;
  s.handover.lastExitKey = 0;
  s.report.fieldScreenActive = 1;
  drawItemNumbers(ctx_);
  drawStatusLine(ctx_);
  if (s.report.fieldsSelected == 1) numberRedraw(ctx_);
}

ListAsk::Next ListAsk::afterSubScreen(AskExit exit) {
  switch (exit) {
    case AskExit::TopLevel:
    case AskExit::Done: return Next::TopLevel;
    case AskExit::Restart:
      if (ctx_.state.report.fieldScreenActive == 1) {
        ctx_.state.report.fieldScreenActive = 0;
        return Next::TopLevel;
      }
      return Next::EntryScreen;
    case AskExit::Leave: return Next::Exit;
  }
  return Next::TopLevel;
}

// 6. The field screen.
ListAsk::Next ListAsk::fieldScreen() {
  SharedState& s = ctx_.state;
  if (setUp_) {
    setUpFieldScreen();
    setUp_ = false;
  }
  const bool adHoc = s.hostFunction() > 0;
  for (;;) {
    // Offered again each time: the screens behind the options fill the option list too.
    OptionMenu m =
        adHoc ? offerOptions(s, {35, 33, 26, 43, 12, 28, 37, 17, 75, 51, 30, 76}, 1)
              : offerOptions(s, {35, 33, 26, 43, 12, 28, 37, 17, 75, 51, 30, 52, 76}, 1);
    showOptionMenu(ctx_, m);
    const OptionAnswer a = chooseOption(ctx_, m);
    if (a.keyCode == keycode::kF1) continue;
    if (a.keyCode == keycode::kF2) {
      s.report.fieldScreenActive = 0;
      return Next::TopLevel;
    }
    if (a.keyCode == keycode::kF3) return Next::Exit;
    if (a.keyCode == keycode::kHelp && offerHelp(ctx_, "4.04")) return afterHelp();
    if (a.keyCode == keycode::kNotepad) {
      takeNotes(ctx_);
      drawStatusLine(ctx_);
      continue;
    }
    const int p = a.optionChoice;
    if (p == 0) {
      const int i = typedNumber(a.fieldText);
      if (selectableByNumber(s, i)) {
        s.report.fieldSelected.at(i) = 1;
        s.report.fieldsSelected = 1;
        drawItemNumber(ctx_, i, 9);
      }
      continue;
    }
    // The key-help bar row is blanked before an action.
    Screen& scr = ctx_.screen();
    scr.color(0, 7);
    scr.locate(s.screen.keyBarRow, s.screen.leftColumn);
    scr.print(std::string(static_cast<size_t>(s.screen.areaWidth), ' '));
    scr.color(7, 0);
    const int option = s.options.optionList.at(p);
    switch (option) {
      case 35:
        s.report.reentryCode = 100;
        return afterSubScreenSort(runSortScreen(ctx_));
      case 33:
        s.report.reentryCode = 100;
        return afterSubScreenSort(runQueryScreen(ctx_));
      case 26: {
        const AskExit e = runFieldSpecifications(ctx_);
        if (e != AskExit::Done && e != AskExit::TopLevel) return afterSubScreen(e);
        break;
      }
      case 43: {
        const AskExit e = runTotals(ctx_);
        if (e != AskExit::Done && e != AskExit::TopLevel) return afterSubScreen(e);
        break;
      }
      case 12: return cancelMenu();
      case 28: {
        const AskExit e = loadTableDialogue(ctx_, startUp_.formAdmName);
        if (e != AskExit::Done && e != AskExit::TopLevel) return afterSubScreen(e);
        numberRedraw(ctx_);
        drawStatusLine(ctx_);
        break;
      }
      case 37:
      case 17: {
        const AskExit e = option == 37 ? saveTableDialogue(ctx_, startUp_.formAdmName)
                                       : deleteTableDialogue(ctx_, startUp_.formAdmName);
        if (e != AskExit::Done && e != AskExit::TopLevel) return afterSubScreen(e);
        drawStatusLine(ctx_);
        break;
      }
      case 75: {
        const AskExit e = askPrinter(ctx_);
        if (e != AskExit::Done && e != AskExit::TopLevel) return afterSubScreen(e);
        break;
      }
      case 51: {
        const AskExit e = runOverview(ctx_);
        if (e == AskExit::Restart) return Next::EntryScreen;
        if (e == AskExit::Leave) return Next::Exit;
        setUp_ = true;
        return Next::TopLevel;
      }
      case 30:
        s.report.fieldScreenActive = 0;
        return Next::TopLevel;
      case 52:
        s.handover.statusCode = 140;
        return Next::Exit;
      case 76: return Next::Exit;
    }
  }
}

ListAsk::Next ListAsk::afterSubScreenSort(AskExit exit) {
  SharedState& s = ctx_.state;
  switch (exit) {
    case AskExit::Restart: s.report.reentryCode = 106; return Next::Dispatch;
    case AskExit::Leave: s.report.reentryCode = 0; return Next::Exit;
    default: return Next::Dispatch;
  }
}

// 7. The main menu.
ListAsk::Next ListAsk::mainMenu() {
  SharedState& s = ctx_.state;
  const bool extract = s.report.reportKind > 0;
  for (;;) {
    drawStatusLine(ctx_, " " + optionLabel(s, 46 + s.report.reportStyle));
    OptionMenu m = extract ? offerOptions(s, {74, 77, 42, 50, 20, 34, 76})
                           : offerOptions(s, {74, 77, 42, 50, 21, 34,
                                              s.report.exitLabelChoice == 1 ? 78 : 76});
    bool any = false;
    for (int i = 1; i <= m.optionCount; ++i)
      any = any || s.options.optionTable.at(3, s.options.optionList.at(i)) == "Y";
    if (!any) return Next::Exit;
    showOptionMenu(ctx_, m);
    const OptionAnswer a = chooseOption(ctx_, m);
    if (a.keyCode == keycode::kF1) continue;
    if (a.keyCode == keycode::kF2) return Next::EntryScreen;
    if (a.keyCode == keycode::kF3) return Next::Exit;
    if (a.keyCode == keycode::kHelp && offerHelp(ctx_, extract ? "4.06" : "4.04"))
      return afterHelp();
    if (a.keyCode == keycode::kNotepad) {
      // The notepad leaves the main menu for a freshly set up field screen.
      takeNotes(ctx_);
      s.report.fieldScreenActive = 1;
      setUp_ = true;
      return Next::TopLevel;
    }
    switch (a.optionChoice) {
      case 1: s.report.outputCode = 1; return Next::Finish;
      case 2:
      case 3:
        s.report.outputCode = 2;
        s.report.printWidthFactor = a.optionChoice == 3 ? 1.65f : 1.0f;
        return Next::Finish;
      case 4: runReportStyleMenu(ctx_); break;
      case 5:
        if (extract) {
          s.handover.statusCode = 181;
          return Next::Finish;
        } else {
          s.report.outputCode = -1;
          const AskExit e = askForm(ctx_, startUp_.formAdmName);
          if (e == AskExit::Done) return Next::Finish;
          s.report.outputCode = 0;
          if (e == AskExit::Restart) return Next::EntryScreen;
          if (e == AskExit::Leave) return Next::Exit;
        }
        break;
      case 6:
        s.report.fieldScreenActive = 1;
        setUp_ = true;
        return Next::TopLevel;
      case 7: return Next::Exit;
      default: break;
    }
  }
}

// 7c. The output menu of the unattended run.
ListAsk::Next ListAsk::outputMenu() {
  SharedState& s = ctx_.state;
  for (;;) {
    OptionMenu m = offerOptions(s, {74, 77, 42, 76});
    bool any = false;
    for (int i = 1; i <= m.optionCount; ++i)
      any = any || s.options.optionTable.at(3, s.options.optionList.at(i)) == "Y";
    if (!any) return Next::Exit;
    showOptionMenu(ctx_, m);
    const OptionAnswer a = chooseOption(ctx_, m);
    if (a.keyCode == keycode::kF3) return Next::Exit;
    if (a.keyCode == keycode::kHelp && offerHelp(ctx_, "2.08")) {
      redrawScreenImage(ctx_);
      continue;
    }
    if (a.keyCode == keycode::kNotepad) {
      takeNotes(ctx_);
      continue;
    }
    const int p = a.optionChoice;
    if (p >= 1 && p <= 3) {
      s.report.printWidthFactor = 1.0f;
      s.report.outputCode = p == 1 ? 1 : 2;
      if (p == 3) s.report.printWidthFactor = 1.65f;
      return Next::Finish;
    }
    if (p == 4) return Next::Exit;
  }
}

// 9. The cancel menu.
ListAsk::Next ListAsk::cancelMenu() {
  SharedState& s = ctx_.state;
  const auto drawTitle = [&] {
    drawRuleAboveMessages(ctx_);
    writeAboveMessages(ctx_, s.screen.leftColumn + 33, optionLabel(s, 12));
  };
  drawTitle();
  std::string note;  // "<label>- CANCELLED" after a cancellation, until the next answer
  for (;;) {
    OptionMenu m = offerOptions(s, {22, 35, 10, 33, 39, 43, 78}, 1);  // help fills the list too
    showOptionMenu(ctx_, m);
    if (!note.empty()) {
      // On the message line after the answer field, in place of the options of that row.
      Screen& scr = ctx_.screen();
      const int column = m.answerColumn + 3;
      scr.color(15, 0);
      scr.locate(s.screen.messageRow, column);
      scr.print(std::string(
          static_cast<size_t>(std::max(0, s.screen.leftColumn + s.screen.areaWidth - column)),
          ' '));
      scr.locate(s.screen.messageRow, column);
      scr.print(note);
      scr.color(7, 0);
      note.clear();
    }
    const OptionAnswer a = chooseOption(ctx_, m);
    if (a.keyCode == keycode::kF1 || a.keyCode == keycode::kF2) break;
    if (a.keyCode == keycode::kF3) return Next::Exit;
    if (a.keyCode == keycode::kHelp && offerHelp(ctx_, "2.02.3")) {
      redrawScreenImage(ctx_);
      drawTitle();
      continue;
    }
    if (a.keyCode == keycode::kNotepad) {
      takeNotes(ctx_);
      drawTitle();
      continue;
    }
    const int p = a.optionChoice;
    if (p == 0) {
      const int i = typedNumber(a.fieldText);
      if (i >= 1 && i <= s.fields.fieldCount) {
        s.report.fieldSelected.at(i) = 0;
        if (s.fields.fieldAttr.at(i, attr::kIntensity) != 3) drawItemNumber(ctx_, i, 15);
      }
      continue;
    }
    if (p == 7) break;
    switch (p) {
      case 1:
        s.report.fieldsSelected = 0;
        drawItemNumbers(ctx_);
        break;
      case 2:
        s.report.sortKeyLength = 0;
        s.report.breakCount = 0;
        s.report.selectionCurrent = 0;
        for (int i = 1; i <= s.fields.fieldCount; ++i) s.report.sortKeys.at(i, 1) = 0;
        break;
      case 3: s.report.breakCount = 0; break;
      case 4:
        s.query.queryText.clear();
        s.report.selectionCurrent = 0;
        break;
      case 5: s.fields.fieldHeader.at(s.capacity.maxFields + 1).clear(); break;
      case 6: deriveUsageCodes(s); break;
    }
    note = optionLabel(s, s.options.optionList.at(p)) + "- CANCELLED";
  }
  drawStatusLine(ctx_);
  return Next::TopLevel;
}

// 8. Finishing a report and handing over to LISTSIFT.
ProgramName ListAsk::finishReport() {
  SharedState& s = ctx_.state;
  // 1. The default selection.
  applyDefaultSelection(s);
  // 2. LISTPRNT's reading state starts afresh for the new report.
  s.multi.relationPosition = 1;
  s.multi.relationRecord = 0;
  s.multi.recordReady = 0;
  s.multi.numbersPerRecord = 0;
  // 3. An extract under way goes on as an extract.
  if (s.report.outputCode > 2) s.handover.statusCode = 181;
  if (s.report.outputCode == -1) s.report.outputCode = 0;
  return handOver(s, ProgramName::ListSift, s.handover.statusCode);
}

// 10. The exit to LISTHOME.
ProgramName ListAsk::exitToHome() {
  SharedState& s = ctx_.state;
  if (s.report.outputCode == 3) s.report.outputCode = 0;
  Screen& scr = ctx_.screen();
  scr.color(0, 7);
  scr.locate(s.screen.keyBarRow, s.screen.leftColumn);
  scr.print(std::string(static_cast<size_t>(s.screen.areaWidth), ' '));
  scr.color(7, 0);
  s.handover.lastExitKey = keycode::kF3;
  return handOver(s, ProgramName::ListHome, s.handover.statusCode);
}

}  // namespace lister
