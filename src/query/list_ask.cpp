/*
 * Runs the dialogue that sets up a report or an extract, then hands over to the next program. run
 * is a state machine: each screen method returns a Next value, and the loop calls the matching
 * method until one hands over to LISTSIFT or LISTHOME. Two flags steer it: fieldScreenActive picks
 * the field screen or the main menu whenever TopLevel comes up, and setUp_ makes the field screen
 * initialise itself once on its next entry. Option handlers return an empty optional to stay on
 * their menu. Procedure steps and unattended runs branch off in the entry screen.
 */
#include "query/list_ask.h"

#include "foundation/dialogue.h"
#include "foundation/frames.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "foundation/palette.h"
#include "foundation/report_codes.h"
#include "foundation/status_codes.h"
#include "foundation/table_slots.h"
#include "platform/basic_num.h"
#include "platform/dos_path.h"
#include "query/ask_menus.h"
#include "query/field_spec_screens.h"
#include "query/form_prompt.h"
#include "query/overview_screen.h"
#include "query/query_screen.h"
#include "query/report_fields.h"
#include "query/selection_tables.h"
#include "query/sort_keys.h"
#include "query/sort_screen.h"
#include "query/table_dialogs.h"

namespace lister {
namespace {

// reentryCode: how LISTASK goes on when it is started again after a screen of its own.
constexpr int kReenterTopLevel = 100;  // the field screen or the main menu, as it was
constexpr int kReenterRestart = 106;   // the entry screen, once

constexpr int kHiddenIntensity = 3;  // attr::kIntensity of an item never shown

bool selectableByNumber(const SharedState& s, int i) {
  const auto& f = s.fields;
  // Tested first, because the lookups below need a number inside the field table; this also turns
  // away the 0 that typedNumber gives for an unusable answer.
  if (i < 1 || i > f.fieldCount) return false;
  // A field needs a length and a position other than -1. In an extract run that excludes hidden
  // items, its write flag must be 2 as well.
  return f.fieldAttr.at(i, attr::kLength) > 0 && f.fieldAttr.at(i, attr::kPosition) != -1 &&
         !s.hiddenAndExcluded(i) &&
         !(s.report.reportOption == reportoption::kExtractRun && f.hiddenItemsExcluded > 0 &&
           f.fieldAttr.at(i, attr::kWriteFlag) != 2);
}

int typedNumber(const std::string& text) {
  const double v = basicVal(text);
  // The range is tested on the double before the cast, so a huge number cannot overflow the int. A
  // value of 12.7 gives 12, while 0.5 and 40000 give 0.
  return v >= 1 && v <= 32767 ? static_cast<int>(v) : 0;
}

void blankKeyBar(ProgramContext& ctx) {
  const SharedState& s = ctx.state;
  Screen& scr = ctx.screen();
  paint(scr, colour::kReverse);
  scr.locate(s.screen.keyBarRow, s.screen.leftColumn);
  scr.print(std::string(static_cast<size_t>(s.screen.areaWidth), ' '));
  paint(scr, colour::kText);
}

}  // namespace

ListAsk::ListAsk(SharedState& state, Console& console, Environment& env)
    : ctx_(state, console, env) {}

ProgramName ListAsk::run() {
  SharedState& s = ctx_.state;
  // Kept for the whole run: the form and table dialogues take formAdmName from it later.
  startUp_ = startProgram(s);
  // A skipped job goes straight to LISTSIFT before any screen is drawn.
  if (startUp_.skipJob()) return finishReport();
  if (startUp_.incomingCode == statuscode::kSpecify) {
    // The code is used up here. Left in place, it would be passed on by the handover at the end,
    // which sends whatever statusCode holds.
    s.handover.statusCode = statuscode::kNormal;
    startFreshSpecification(s);
  }
  Next next = Next::Dispatch;
  for (;;) {
    switch (next) {
      case Next::Dispatch:
        next = dispatch();
        break;
      case Next::EntryScreen:
        next = entryScreen();
        break;
      case Next::TopLevel:
        // The flag is read each time round, so a method switches between the two screens by
        // changing fieldScreenActive and returning TopLevel.
        next = s.report.fieldScreenActive == 1 ? fieldScreen() : mainMenu();
        break;
      case Next::Finish:
        return finishReport();
      case Next::Exit:
        return exitToHome();
      case Next::ToHome:
        // Unlike Exit, this leaves the key bar and lastExitKey as they are; a failed procedure
        // step takes this way.
        return handOver(s, ProgramName::ListHome, s.handover.statusCode);
    }
  }
}

// Where a started LISTASK goes on, by reentryCode.
ListAsk::Next ListAsk::dispatch() {
  SharedState& s = ctx_.state;
  const int code = s.report.reentryCode;
  if (code == kReenterTopLevel) {
    // Cleared as it is used, so that it counts for one dispatch only. This way skips the entry
    // screen, so the form is not drawn again and setUp_ stays as it was.
    s.report.reentryCode = 0;
    return Next::TopLevel;
  }
  // Any other code stays in reentryCode and leads to the entry screen too.
  if (code == kReenterRestart) s.report.reentryCode = 0;
  return Next::EntryScreen;
}

// The entry screen: the screen form, then the field screen, an unattended run or a step of a
// procedure.
ListAsk::Next ListAsk::entryScreen() {
  SharedState& s = ctx_.state;
  // A starting value for every path from here; procedureStep, outputMenu and chooseOutput put
  // their own code over it.
  s.report.outputCode = outputcode::kFormOnPrinter;
  // Tested before the form is drawn, so a procedure step draws no screen form here.
  if (s.procedureRunState() > 0) return procedureStep();
  drawScreenForm(ctx_);
  if (s.report.reportOption == reportoption::kUnattended) return unattendedRun();
  drawRuleAboveMessages(ctx_);
  s.report.fieldScreenActive = 1;
  // Asks fieldScreen for its one-time set-up; without it the item numbers and the status line
  // would not be drawn on entry.
  setUp_ = true;
  return Next::TopLevel;
}

// The unattended run with the stored table.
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
    // Without a form the report becomes a plain list, and the operator chooses where it goes.
    s.report.outputCode = outputcode::kListOnScreen;
    return outputMenu();
  }
  return Next::Finish;
}

// A step of a report procedure.
ListAsk::Next ListAsk::procedureStep() {
  SharedState& s = ctx_.state;
  auto& p = s.procedure;
  const int k = p.procedureStep;
  const int report = s.capacity.maxFields + 1;
  // A step number outside the table finishes at once, with the output code that entryScreen has
  // set.
  if (k < 1 || k > p.stepFlags.size()) return Next::Finish;
  s.report.outputCode = outputcode::kListOnScreen;
  // The factor is set for each step, so a wide step does not carry over to one without the W flag.
  s.report.printWidthFactor =
      p.stepFlags.at(k).find('W') != std::string::npos ? kWidePrintFactor : 1.0f;
  // The slot after the last possible field holds the attributes of the report itself; the step's
  // style comes from there.
  setReportStyle(s, s.fields.fieldAttr.at(report, attr::kComputedFlag));
  const std::string& table = p.stepTableName.at(k);
  // Three leading blanks, or an empty name, mean a step without a table. Its F flag is blanked and
  // the step finishes without loading a table or a form.
  if (table.substr(0, 3).find_first_not_of(' ') == std::string::npos) {
    std::string& flags = p.stepFlags.at(k);
    if (const size_t f = flags.find('F'); f != std::string::npos) flags[f] = ' ';
    return Next::Finish;
  }
  // The name ends at its first blank: "SALES   " gives SALES.SEL. With no blank, find returns npos
  // and the whole name is kept.
  const std::string name = table.substr(0, table.find(' ')) + ".SEL";
  const bool tableLoaded = loadNamedTable(ctx_, name, true);
  bool formLoaded = false;
  if (tableLoaded) formLoaded = loadForm(ctx_, s.report.formFileName, true);
  // A missing table always fails the step, a missing form only when the F flag asks for one.
  // Without F the step goes on as a list.
  if (!tableLoaded || (!formLoaded && p.stepFlags.at(k).find('F') != std::string::npos)) {
    // The failure is recorded under k before procedureStep moves on, so it belongs to the step
    // that failed.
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
  // The main menu calls this too, so help asked for there comes back to the field screen and not
  // to the menu.
  ctx_.state.report.fieldScreenActive = 1;
  setUp_ = true;
  return Next::TopLevel;
}

void ListAsk::setUpFieldScreen() {
  SharedState& s = ctx_.state;
  // 0 and not -1: no form is loaded, yet askForm may still reload the current one by its unchanged
  // name.
  s.report.formItemCount = 0;
  s.report.printWidthFactor = 1.0f;
  s.handover.lastExitKey = keycode::kNone;
  s.report.fieldScreenActive = 1;
  drawItemNumbers(ctx_);
  drawStatusLine(ctx_);
  // Comes after drawItemNumbers, and only when there is a selection to show.
  if (s.report.fieldsSelected == 1) numberRedraw(ctx_);
}

ListAsk::Next ListAsk::afterSubScreen(AskExit exit) {
  switch (exit) {
    case AskExit::TopLevel:
    case AskExit::Done:
      return Next::TopLevel;
    case AskExit::Restart:
      // F2 steps back one level: from the field screen to the main menu, otherwise to the entry
      // screen.
      if (ctx_.state.report.fieldScreenActive == 1) {
        ctx_.state.report.fieldScreenActive = 0;
        return Next::TopLevel;
      }
      return Next::EntryScreen;
    case AskExit::Leave:
      return Next::Exit;
  }
  return Next::TopLevel;
}

// The field screen: items selected by number, the screens of the report's choices, the tables.
ListAsk::Next ListAsk::fieldScreen() {
  SharedState& s = ctx_.state;
  // Used once for each request. Coming back from a sub-screen without setUp_ keeps formItemCount
  // and the print width factor as they are.
  if (setUp_) {
    setUpFieldScreen();
    setUp_ = false;
  }
  const MenuTable& menu = s.hostFunction() > 0 ? askmenu::kAdHocFieldScreen : askmenu::kFieldScreen;
  for (;;) {
    // Offered again each time: the screens behind the options fill the option list too.
    OptionMenu m = offerMenu(s, menu);
    showOptionMenu(ctx_, m);
    const OptionAnswer a = chooseOption(ctx_, m);
    switch (handleCommonKeys(ctx_, a.keyCode, menu.helpTopic)) {
      case CommonKey::kLeave:
        // F1 has no level to go back to here, so the menu is offered again. F3 exits, and F2 falls
        // through to the main menu.
        if (a.keyCode == keycode::kF1) continue;
        if (a.keyCode == keycode::kF3) return Next::Exit;
        s.report.fieldScreenActive = 0;
        return Next::TopLevel;
      case CommonKey::kHelpShown:
        return afterHelp();
      case CommonKey::kNotesTaken:
        drawStatusLine(ctx_);
        continue;
      case CommonKey::kNoHelp:
      case CommonKey::kOther:
        break;
    }
    const int option = optionAt(s, a);
    // No option was chosen, so the typed text is tried as an item number.
    if (option == 0) {
      selectTypedItem(a.fieldText);
      continue;
    }
    blankKeyBar(ctx_);  // before an action
    if (const std::optional<Next> next = fieldScreenOption(option)) return *next;
  }
}

void ListAsk::selectTypedItem(const std::string& text) {
  SharedState& s = ctx_.state;
  const int i = typedNumber(text);
  // A number that cannot be selected is ignored without a message.
  if (!selectableByNumber(s, i)) return;
  s.report.fieldSelected.at(i) = 1;
  // A flag and not a count: it is 1 however many items are selected.
  s.report.fieldsSelected = 1;
  drawItemNumber(ctx_, i, colour::kBrightBlue);
}

std::optional<ListAsk::Next> ListAsk::fieldScreenOption(int option) {
  SharedState& s = ctx_.state;
  switch (option) {
    case opt::kSort:
      // Set before the screen runs, because afterSubScreenSort returns to dispatch, which reads
      // this code to come back here without the entry screen. Query works the same way.
      s.report.reentryCode = kReenterTopLevel;
      return afterSubScreenSort(runSortScreen(ctx_));
    case opt::kQuery:
      s.report.reentryCode = kReenterTopLevel;
      return afterSubScreenSort(runQueryScreen(ctx_));
    case opt::kCancel:
      return cancelMenu();
    case opt::kOverview: {
      const AskExit e = runOverview(ctx_);
      if (e == AskExit::Restart) return Next::EntryScreen;
      if (e == AskExit::Leave) return Next::Exit;
      // The field screen is set up afresh after the overview, which also resets the form count and
      // the print width factor.
      setUp_ = true;
      return Next::TopLevel;
    }
    case opt::kMainMenu:
      s.report.fieldScreenActive = 0;
      return Next::TopLevel;
    case opt::kNewView:
      // The exit passes statusCode on, so LISTHOME receives the request for another view.
      s.handover.statusCode = statuscode::kChangeView;
      return Next::Exit;
    case opt::kExit:
      return Next::Exit;
    default:
      break;
  }
  // The options below share one ending: each screen reports an AskExit, which is judged once after
  // the switch.
  AskExit e = AskExit::Done;
  switch (option) {
    case opt::kFieldSpecs:
      e = runFieldSpecifications(ctx_);
      break;
    case opt::kTotals:
      e = runTotals(ctx_);
      break;
    case opt::kLoadTable:
      e = loadTableDialogue(ctx_, startUp_.formAdmName);
      break;
    case opt::kSaveTable:
      e = saveTableDialogue(ctx_, startUp_.formAdmName);
      break;
    case opt::kDeleteTable:
      e = deleteTableDialogue(ctx_, startUp_.formAdmName);
      break;
    case opt::kPrinter:
      e = askPrinter(ctx_);
      break;
    default:
      return std::nullopt;
  }
  // A sub-screen that ends with F2 or F3 ends the field screen too.
  if (e != AskExit::Done && e != AskExit::TopLevel) return afterSubScreen(e);
  // A loaded table can change which items are selected, so their numbers are drawn again.
  if (option == opt::kLoadTable) numberRedraw(ctx_);
  if (option == opt::kLoadTable || option == opt::kSaveTable || option == opt::kDeleteTable)
    drawStatusLine(ctx_);
  return std::nullopt;
}

ListAsk::Next ListAsk::afterSubScreenSort(AskExit exit) {
  SharedState& s = ctx_.state;
  switch (exit) {
    case AskExit::Restart:
      // Replaces the top-level code set before the screen ran, so dispatch goes to the entry
      // screen.
      s.report.reentryCode = kReenterRestart;
      return Next::Dispatch;
    case AskExit::Leave:
      // Cleared so that a later start does not take the leftover code and skip the entry screen.
      s.report.reentryCode = 0;
      return Next::Exit;
    default:
      // The code set before the screen ran is still there, so dispatch returns to the top level.
      return Next::Dispatch;
  }
}

// The main menu: the output of the report (or the extract), its style, a form, the field
// screen again.
ListAsk::Next ListAsk::mainMenu() {
  SharedState& s = ctx_.state;
  const bool extract = s.report.reportKind > 0;
  // An extract takes its own menu first; exitLabelChoice only decides between the two report
  // menus.
  const MenuTable& menu = extract                         ? askmenu::kExtractMain
                          : s.report.exitLabelChoice == 1 ? askmenu::kReportMainEnd
                                                          : askmenu::kReportMain;
  for (;;) {
    // Inside the loop because the style option returns here, and the new style then shows at once.
    drawStatusLine(ctx_, " " + styleLabel(s));
    OptionMenu m = offerMenu(s, menu);
    // With no option to choose, the menu would wait for an answer that cannot come, so the program
    // exits.
    if (!anyOptionEnabled(s, menu.options)) return Next::Exit;
    showOptionMenu(ctx_, m);
    const OptionAnswer a = chooseOption(ctx_, m);
    switch (handleCommonKeys(ctx_, a.keyCode, menu.helpTopic)) {
      case CommonKey::kLeave:
        if (a.keyCode == keycode::kF1) continue;
        return a.keyCode == keycode::kF2 ? Next::EntryScreen : Next::Exit;
      case CommonKey::kHelpShown:
        return afterHelp();
      case CommonKey::kNotesTaken:
        // The notepad leaves the main menu for a freshly set up field screen.
        s.report.fieldScreenActive = 1;
        setUp_ = true;
        return Next::TopLevel;
      case CommonKey::kNoHelp:
      case CommonKey::kOther:
        break;
    }
    // An empty result, as after the style menu or a refused form, offers the menu again.
    if (const std::optional<Next> next = mainMenuOption(optionAt(s, a))) return *next;
  }
}

std::optional<ListAsk::Next> ListAsk::mainMenuOption(int option) {
  SharedState& s = ctx_.state;
  switch (option) {
    case opt::kDisplay:
    case opt::kPrint:
    case opt::kWidePrint:
      chooseOutput(option);
      return Next::Finish;
    case opt::kStyle:
      runReportStyleMenu(ctx_);
      return std::nullopt;
    case opt::kRunExtract:
      s.handover.statusCode = statuscode::kExtract;
      return Next::Finish;
    case opt::kForm: {
      // Holds only while the form is being chosen. After Done it stays, and finishReport turns it
      // into kFormOnPrinter; every other result puts that code back below.
      s.report.outputCode = outputcode::kChoosingForm;
      const AskExit e = askForm(ctx_, startUp_.formAdmName);
      if (e == AskExit::Done) return Next::Finish;
      s.report.outputCode = outputcode::kFormOnPrinter;
      if (e == AskExit::Restart) return Next::EntryScreen;
      if (e == AskExit::Leave) return Next::Exit;
      // F1 or a refused form stays on the main menu.
      return std::nullopt;
    }
    case opt::kSelect:
      s.report.fieldScreenActive = 1;
      setUp_ = true;
      return Next::TopLevel;
    case opt::kExit:
    case opt::kEnd:
      return Next::Exit;
    default:
      return std::nullopt;
  }
}

void ListAsk::chooseOutput(int option) {
  SharedState& s = ctx_.state;
  // Both values are set on each choice, so a wide print chosen earlier does not carry over:
  // display gives the screen and 1.0, wide print the printer and kWidePrintFactor.
  s.report.outputCode =
      option == opt::kDisplay ? outputcode::kListOnScreen : outputcode::kListOnPrinter;
  s.report.printWidthFactor = option == opt::kWidePrint ? kWidePrintFactor : 1.0f;
}

// The output menu of the unattended run.
ListAsk::Next ListAsk::outputMenu() {
  SharedState& s = ctx_.state;
  for (;;) {
    OptionMenu m = offerMenu(s, askmenu::kOutput);
    if (!anyOptionEnabled(s, askmenu::kOutput.options)) return Next::Exit;
    showOptionMenu(ctx_, m);
    const OptionAnswer a = chooseOption(ctx_, m);
    switch (handleCommonKeys(ctx_, a.keyCode, askmenu::kOutput.helpTopic)) {
      case CommonKey::kLeave:
        // Only F3 leaves; F1 and F2 offer the menu again.
        if (a.keyCode == keycode::kF3) return Next::Exit;
        continue;
      case CommonKey::kHelpShown:
        // The image is only redrawn here. afterHelp would lead to the field screen, which this run
        // does not use.
        redrawScreenImage(ctx_);
        continue;
      case CommonKey::kNotesTaken:
        continue;
      case CommonKey::kNoHelp:
      case CommonKey::kOther:
        break;
    }
    switch (const int option = optionAt(s, a)) {
      case opt::kDisplay:
      case opt::kPrint:
      case opt::kWidePrint:
        chooseOutput(option);
        return Next::Finish;
      case opt::kExit:
        return Next::Exit;
      default:
        break;
    }
  }
}

// The cancel menu: the report's choices given up one by one.
ListAsk::Next ListAsk::cancelMenu() {
  SharedState& s = ctx_.state;
  const auto drawTitle = [&] {
    drawRuleAboveMessages(ctx_);
    writeAboveMessages(ctx_, s.screen.leftColumn + 33, optionLabel(s, opt::kCancel));
  };
  drawTitle();
  std::string note;  // "<label>- CANCELLED" after a cancellation, until the next answer
  for (;;) {
    OptionMenu m = offerMenu(s, askmenu::kCancel);  // help fills the list too
    showOptionMenu(ctx_, m);
    // Shown after the menu, because the note covers the options on the message row; before it, the
    // menu would be drawn over the note.
    if (!note.empty()) {
      showCancelNote(m, note);
      note.clear();
    }
    const OptionAnswer a = chooseOption(ctx_, m);
    switch (handleCommonKeys(ctx_, a.keyCode, askmenu::kCancel.helpTopic)) {
      case CommonKey::kLeave:
        // F3 leaves the program's screens, while F1 and F2 both go back to the top level as the
        // end option does.
        if (a.keyCode == keycode::kF3) return Next::Exit;
        drawStatusLine(ctx_);
        return Next::TopLevel;
      case CommonKey::kHelpShown:
        redrawScreenImage(ctx_);
        drawTitle();
        continue;
      case CommonKey::kNotesTaken:
        drawTitle();
        continue;
      case CommonKey::kNoHelp:
      case CommonKey::kOther:
        break;
    }
    const int option = optionAt(s, a);
    if (option == 0) {
      unselectTypedItem(a.fieldText);
      continue;
    }
    // Leaves the loop, so the status line is drawn over the menu's title row before returning.
    if (option == opt::kEnd) break;
    cancel(option);
    note = optionLabel(s, option) + "- CANCELLED";
  }
  drawStatusLine(ctx_);
  return Next::TopLevel;
}

// On the message line after the answer field, in place of the options of that row.
void ListAsk::showCancelNote(const OptionMenu& m, const std::string& note) {
  const SharedState& s = ctx_.state;
  Screen& scr = ctx_.screen();
  const int column = m.answerColumn + 3;
  paint(scr, colour::kBright);
  scr.locate(s.screen.messageRow, column);
  // Blanks up to the right edge of the area: left column 1, width 78 and column 30 give 49. The
  // max keeps a column past the edge from turning into a huge unsigned length.
  scr.print(std::string(
      static_cast<size_t>(std::max(0, s.screen.leftColumn + s.screen.areaWidth - column)), ' '));
  scr.locate(s.screen.messageRow, column);
  scr.print(note);
  paint(scr, colour::kText);
}

void ListAsk::unselectTypedItem(const std::string& text) {
  SharedState& s = ctx_.state;
  const int i = typedNumber(text);
  // Looser than selectableByNumber: whatever item lies in range may be unselected, including one
  // that could not be selected now.
  if (i < 1 || i > s.fields.fieldCount) return;
  s.report.fieldSelected.at(i) = 0;
  // The number of a hidden item is not drawn, since that would reveal the item on the screen.
  if (s.fields.fieldAttr.at(i, attr::kIntensity) != kHiddenIntensity)
    drawItemNumber(ctx_, i, colour::kBrightWhite);
}

void ListAsk::cancel(int option) {
  SharedState& s = ctx_.state;
  switch (option) {
    case opt::kAllSelections:
      s.report.fieldsSelected = 0;
      drawItemNumbers(ctx_);
      break;
    case opt::kSort:
      // Breaks depend on the sort, so they go with it. selectionCurrent is cleared as well, as it
      // is when the query is cancelled.
      s.report.sortKeyLength = 0;
      s.report.breakCount = 0;
      s.report.selectionCurrent = 0;
      for (int i = 1; i <= s.fields.fieldCount; ++i) s.report.sortKeys.at(i, keyslot::kItem) = 0;
      break;
    case opt::kSimpleBreak:
      // Only the breaks go; the sort keys stay.
      s.report.breakCount = 0;
      break;
    case opt::kQuery:
      s.query.queryText.clear();
      s.report.selectionCurrent = 0;
      break;
    case opt::kReportTitle:
      s.fields.fieldHeader.at(s.capacity.maxFields + 1).clear();
      break;
    case opt::kTotals:
      // Totals are not blanked but derived again, which drops the choices made on the totals
      // screen.
      deriveUsageCodes(s);
      break;
    default:
      break;
  }
}

// Finishing a report and handing over to LISTSIFT.
ProgramName ListAsk::finishReport() {
  SharedState& s = ctx_.state;
  // Done on every way to LISTSIFT, including a skipped job and the steps of a procedure.
  applyDefaultSelection(s);
  // LISTPRNT's reading state starts afresh for the new report.
  s.multi.relationPosition = 1;
  s.multi.relationRecord = 0;
  s.multi.recordReady = 0;
  s.multi.numbersPerRecord = 0;
  // An extract under way goes on as an extract.
  if (s.report.outputCode > outputcode::kListOnPrinter)
    s.handover.statusCode = statuscode::kExtract;
  // kChoosingForm is a passing state of the main menu and must not reach the next program.
  if (s.report.outputCode == outputcode::kChoosingForm)
    s.report.outputCode = outputcode::kFormOnPrinter;
  return handOver(s, ProgramName::ListSift, s.handover.statusCode);
}

// The exit to LISTHOME.
ProgramName ListAsk::exitToHome() {
  SharedState& s = ctx_.state;
  // An extract left open is given up on exit, so the output code goes back to its starting value.
  if (s.report.outputCode == outputcode::kExtractOpen)
    s.report.outputCode = outputcode::kFormOnPrinter;
  blankKeyBar(ctx_);
  // Set on every exit through here, whether F3 or a menu option led to it, so LISTHOME sees the
  // same key for both.
  s.handover.lastExitKey = keycode::kF3;
  return handOver(s, ProgramName::ListHome, s.handover.statusCode);
}

}  // namespace lister
