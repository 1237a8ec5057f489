/*
 * Runs the main menu program as a state machine: each step does one dialogue or preparation and
 * returns the step to go to, until one hands over to another program. The usual path leads from a
 * menu choice through the list of views, the preparation of the chosen view and its definition to
 * LISTASK; building relations branches off to LISTSIFT, and host screens go to LAYOUTER. As the
 * working values start afresh after every hand-over, the place to resume is worked out from the
 * shared state: host function, status code and procedure run state.
 */
#include "menu/list_home.h"

#include "foundation/dialogue.h"
#include "foundation/frames.h"
#include "foundation/help_topics.h"
#include "foundation/help_viewer.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "foundation/report_codes.h"
#include "foundation/start_up.h"
#include "foundation/status_codes.h"
#include "foundation/table_slots.h"
#include "menu/data_dictionary.h"
#include "menu/formulas.h"
#include "menu/home_values.h"
#include "menu/menu_screen.h"
#include "menu/name_prompt.h"
#include "menu/procedures.h"
#include "menu/relationships.h"
#include "menu/selection_menu.h"
#include "menu/view_candidates.h"
#include "menu/view_editor.h"
#include "menu/view_saving.h"

namespace lister {

namespace {

// In the order of the menuchoice values, so entry i is choice i + 1. Each text is padded to 27
// characters, the inner width of the box, to keep the right border straight.
const char* const kMenuItems[] = {
    "1. BUILD MULTI FILE DATA   ", "2. UPDATE AND RUN REPORT   ", "3. RUN REPORT              ",
    "4. EXTRACT MULTI FILE DATA ", "5. EXECUTE REPORT PROCEDURE", "6. END                     ",
};

}  // namespace

ListHome::ListHome(SharedState& state, Console& console, Environment& env)
    : ctx_(state, console, env), st_(state) {}

// Steps that end the program set next_ before they return Done, and that value is the program to
// start next.
ProgramName ListHome::run() {
  StartUp startUp = startProgram(st_);
  Step step = startUp.skipJob() ? Step::Exit : start();
  while (step != Step::Done) {
    switch (step) {
      case Step::MenuStart:
        step = menuStart();
        break;
      case Step::FunctionStart:
        step = functionStart();
        break;
      case Step::Menu:
        step = menu();
        break;
      case Step::Option:
        step = option();
        break;
      case Step::Build:
        step = build();
        break;
      case Step::RelationName:
        step = relationName(afterRelationName_);
        break;
      case Step::Choose:
        step = choose(false);
        break;
      case Step::ChooseList:
        // The list step skips the test for a return from LAYOUTER, which belongs only to the first
        // entry into choose().
        step = choose(true);
        break;
      case Step::NextStep:
        step = nextStep();
        break;
      case Step::PrepareView:
        step = prepareView();
        break;
      case Step::DefinitionLoop:
        step = definitionLoop();
        break;
      case Step::BackToList:
        step = backToList();
        break;
      case Step::Leave:
        step = leave();
        break;
      case Step::Layouter:
        step = layouter();
        break;
      case Step::ContinueProcedure:
        step = continueProcedure();
        break;
      case Step::Exit:
        next_ = handOver(st_, ProgramName::ShellMnu, statuscode::kNormal);
        step = Step::Done;
        break;
      case Step::ToListAsk:
        next_ = handOver(st_, ProgramName::ListAsk, statuscode::kSpecify);
        step = Step::Done;
        break;
      case Step::ToListSift:
        next_ = handOver(st_, ProgramName::ListSift, statuscode::kBuildRelations);
        step = Step::Done;
        break;
      case Step::Done:
        break;
    }
  }
  return next_;
}

// Finds the step to resume at. The order of the tests matters: the host functions for maintenance
// and for a return from LAYOUTER come first, then a running procedure, and only then the status
// codes. A code that has been acted on is reset to normal, so that it is not acted on twice.
ListHome::Step ListHome::start() {
  int& code = st_.handover.statusCode;
  int& function = st_.hostFunction();
  if (function == hostfunction::kMaintenanceBack) {
    function = hostfunction::kMaintenance;
    return Step::MenuStart;
  }
  if (function == hostfunction::kMaintenance) {
    if (code == statuscode::kAbandoned || code == statuscode::kIndexBuilt) {
      code = statuscode::kNormal;
      return Step::Leave;
    }
    return Step::FunctionStart;
  }
  if (function == hostfunction::kAdHocBack || function == hostfunction::kProcedureBack) {
    if (function == hostfunction::kProcedureBack) st_.lists.listMode = listmode::kProcedures;
    return Step::FunctionStart;
  }
  if (st_.procedureRunState() > 0) {
    Step s = continueProcedure();
    // Done here only means that the procedure has no claim on this start, so the tests below
    // decide.
    if (s != Step::Done) return s;
  }
  if (code == statuscode::kChangeView) {
    code = statuscode::kNormal;
    return Step::DefinitionLoop;
  }
  if (code == statuscode::kAbandoned) {
    code = statuscode::kNormal;
    return Step::Leave;
  }
  // Back from an index rebuild outside a procedure. The offset comes off the host function, and
  // the menu choice, report option and control file name that the interrupted prepareView() worked
  // with are set again before it is repeated.
  if (function > hostfunction::kRebuiltOffset) {
    function -= hostfunction::kRebuiltOffset;
    code = statuscode::kNormal;
    v_.menuOption = menuchoice::kUpdateAndRun;
    st_.report.reportOption = reportoption::kUpdatableView;
    st_.lists.listMode = listmode::kSelection;
    st_.fields.controlFileName = st_.lists.savedControlFileName;
    return Step::PrepareView;
  }
  if (code == statuscode::kAfterOutput || code == statuscode::kAfterExtract) {
    code = statuscode::kNormal;
    return st_.handover.lastExitKey == keycode::kF3 ? Step::Leave : Step::BackToList;
  }
  return Step::MenuStart;
}

// A procedure runs across hand-overs; Done means "not settled here".
ListHome::Step ListHome::continueProcedure() {
  auto& proc = st_.procedure;
  int& runState = st_.procedureRunState();
  // F3 as the last exit key ends the whole procedure, whatever its run state.
  if (st_.handover.lastExitKey == keycode::kF3) return Step::Exit;
  auto nextOfProcedure = [&]() {
    // The step number passes the count once the last step is done: with 3 steps, 4 leads to the
    // report of failed steps and back to the list.
    if (proc.procedureStep > proc.procedureStepCount) {
      reportFailedSteps(ctx_);
      return Step::BackToList;
    }
    // The step's view is loaded in normal mode, so its format lines are read.
    st_.handover.statusCode = statuscode::kNormal;
    if (!prepareStep(ctx_, v_)) return Step::ChooseList;
    st_.lists.listMode = listmode::kSelection;
    return v_.menuOption == menuchoice::kBuild ? Step::Build : Step::PrepareView;
  };
  // Run state 1 is set by prepareView() when a step has to wait for its index. An abandoned
  // rebuild marks that step as failed and moves on to the next; otherwise the same step is
  // prepared again.
  if (runState == 1) {
    if (st_.handover.statusCode == statuscode::kAbandoned) {
      if (proc.procedureStep >= 1 && proc.procedureStep <= proc.stepFailed.size())
        proc.stepFailed.at(proc.procedureStep) = 1;
      ++proc.procedureStep;
      runState = 2;
      st_.report.reportOption = reportoption::kUnattended;
      v_.menuOption = menuchoice::kProcedure;
      return nextOfProcedure();
    }
    runState = 2;
    st_.report.reportOption = reportoption::kUnattended;
    v_.menuOption = menuchoice::kProcedure;
    st_.fields.controlFileName = st_.lists.savedControlFileName;
    if (st_.hostFunction() > hostfunction::kRebuiltOffset)
      st_.hostFunction() -= hostfunction::kRebuiltOffset;
    st_.handover.statusCode = statuscode::kNormal;
    return Step::PrepareView;
  }
  if (runState == 2) {
    // At step 1 of a procedure that has steps nothing is under way yet, so start() goes on with
    // its other tests.
    if (proc.procedureStep > proc.procedureStepCount || proc.procedureStep > 1) {
      v_.menuOption = menuchoice::kProcedure;
      return nextOfProcedure();
    }
  }
  return Step::Done;
}

ListHome::Step ListHome::menuStart() {
  switch (st_.hostFunction()) {
    case hostfunction::kMaintenance:
      st_.lists.reportTitle = " *** MAINTENANCE *** ";
      break;
    case hostfunction::kAdHoc:
      st_.lists.reportTitle = " *** AD_HOC REPORT *** ";
      break;
    case hostfunction::kProcedure:
      st_.lists.reportTitle = " *** REPORT PROCEDURE *** ";
      break;
    default:
      st_.lists.reportTitle = " *** MULTI FILE REPORT *** ";
      break;
  }
  st_.procedureRunState() = 0;
  st_.lists.listCount = 0;
  st_.view.viewChanged = 0;
  v_.listResult = listresult::kTaken;
  // After an index build the current access name is kept; every other start goes back to the name
  // the host gave.
  if (st_.handover.statusCode == statuscode::kIndexBuilt)
    st_.handover.statusCode = statuscode::kNormal;
  else
    st_.handover.currentAccess = st_.handover.hostAccessName;
  return Step::FunctionStart;
}

// Turns the host function into a menu choice. Ad hoc reports, procedures and maintenance go
// straight to option(); the menu appears only for the remaining functions.
ListHome::Step ListHome::functionStart() {
  st_.options.wideNumberEntry = 0;
  st_.handover.lastExitKey = 0;
  switch (st_.hostFunction()) {
    case hostfunction::kAdHoc:
    case hostfunction::kAdHocBack:
      v_.menuOption = menuchoice::kUpdateAndRun;
      st_.lists.listMode = listmode::kSelection;
      return Step::Option;
    case hostfunction::kProcedure:
    case hostfunction::kProcedureBack:
      v_.menuOption = menuchoice::kProcedure;
      st_.procedureRunState() = 2;
      return Step::Option;
    case hostfunction::kMaintenance:
      v_.menuOption = menuchoice::kBuild;
      return Step::Option;
    default:
      return Step::Menu;
  }
}

ListHome::Step ListHome::menu() {
  st_.procedureRunState() = 0;
  st_.lists.listMode = listmode::kSelection;
  drawDefaultFrame(ctx_);
  printAt(ctx_, 6, 29, " MULTI FILE REPORT  ", colour::kTitle);
  const colour::Pair box = colour::kMenuBox.pick(isMonochrome(st_));
  printAt(ctx_, 9, 26, "\xDA" + std::string(27, '\xC4') + "\xBF", box);
  // The six entries fill rows 10 to 15, between the borders in rows 9 and 16.
  for (int i = 0; i < 6; ++i)
    printAt(ctx_, 10 + i, 26, std::string("\xB3") + kMenuItems[i] + "\xB3", box);
  printAt(ctx_, 16, 26, "\xC0" + std::string(27, '\xC4') + "\xD9", box);
  while (true) {
    printAt(ctx_, 18, 18, "OPTION =>", colour::kBright);
    ctx_.screen().print(" ");
    ctx_.screen().locate(18, 27);
    KeyRead key = readOneKey(ctx_);
    paint(ctx_.screen(), colour::kText);
    // Set before the key is evaluated; option() replaces it for choices 2 to 5, while choice 1
    // keeps it.
    st_.report.reportOption = reportoption::kAllQuestions;
    switch (handleCommonKeys(ctx_, key.keyCode, helptopic::kRelations, keycode::kF4OrBack)) {
      case CommonKey::kLeave:
        if (key.keyCode == keycode::kF3) return Step::Exit;
        continue;
      case CommonKey::kHelpShown:
        // Help has overwritten the screen; going through functionStart() leads back here and draws
        // the menu again.
        return Step::FunctionStart;
      case CommonKey::kNoHelp:
      case CommonKey::kNotesTaken:
        continue;
      case CommonKey::kOther:
        break;
    }
    if (key.keyCode != keycode::kTyped || key.key.size() != 1) continue;
    const int choice = answerNumber(key.key);
    // Any other number, such as 7, is ignored and the prompt is repeated.
    if (choice >= menuchoice::kBuild && choice <= menuchoice::kEnd) {
      v_.menuOption = choice;
      return Step::Option;
    }
  }
}

ListHome::Step ListHome::option() {
  switch (v_.menuOption) {
    case menuchoice::kBuild:
      // run() passes this member to relationName(), so it must be set before that step is
      // returned.
      afterRelationName_ = Step::Build;
      return Step::RelationName;
    case menuchoice::kUpdateAndRun:
      st_.report.reportOption = reportoption::kUpdatableView;
      return Step::Choose;
    case menuchoice::kRun:
      st_.report.reportOption = reportoption::kUnattended;
      return Step::Choose;
    case menuchoice::kExtract:
      st_.report.reportOption = reportoption::kExtractRun;
      return Step::Choose;
    case menuchoice::kProcedure:
      st_.procedureRunState() = 2;
      st_.report.reportOption = reportoption::kUnattended;
      st_.lists.listMode = listmode::kProcedures;
      return Step::Choose;
    default:
      return Step::Exit;
  }
}

ListHome::Step ListHome::build() {
  // Saved before the check, because start() and continueProcedure() take the control file name
  // from here when the program is started again after the hand-over.
  st_.lists.savedControlFileName = st_.fields.controlFileName;
  checkRelationships(ctx_, v_);
  if (st_.multi.relationCount > 0) return Step::ToListSift;
  return Step::MenuStart;
}

// Asks for the relation or file name until one is taken, then returns the step given by the
// caller. Help and the printed list come back to the prompt; a prompt without a usable name goes
// to the menu, or to the host for functions above kReports.
ListHome::Step ListHome::relationName(Step then) {
  const int function = st_.hostFunction();
  const std::string_view topic =
      function == hostfunction::kReports ? helptopic::kRelations : helptopic::kHostFileName;
  while (true) {
    if (function > hostfunction::kReports) st_.lists.reportTitle = " *** MAINTENANCE *** ";
    drawFrameLine(ctx_, "PRESS  F1  Key TO EXIT " + st_.lists.reportTitle);
    v_.nameWord = function == hostfunction::kReports ? "RELATION" : "FILE";
    askName(ctx_, v_);
    if (v_.listResult == listresult::kNothing)
      return function > hostfunction::kReports ? Step::Exit : Step::MenuStart;
    if (v_.keyCode == keycode::kHelp) {
      showHelp(ctx_, topic);
      drawDefaultFrame(ctx_);
      continue;
    }
    if (st_.lists.listMode ==
        listmode::kPrintedNames) {  // the printed list, then the name again below it
      collectEntries(ctx_);
      continue;
    }
    if (st_.lists.listMode == listmode::kProcedures) {  // "%": the procedures instead
      st_.procedureRunState() = 2;
      st_.report.reportOption = reportoption::kUnattended;
      return Step::Choose;
    }
    st_.lists.previousScreenName = st_.fields.screenFileName;
    return then;
  }
}

ListHome::Step ListHome::choose(bool fromListStep) {
  // Back from LAYOUTER: the host function it was started for, and on with the choice made.
  if (!fromListStep && hostfunction::isBackFromLayouter(st_.hostFunction())) {
    // Takes off what layouter() added. The selection made before the hand-over is still in the
    // shared state, so the list is not shown again.
    st_.hostFunction() -= hostfunction::kLayouterOffset;
    return Step::NextStep;
  }
  if (st_.lists.listMode == listmode::kNameTyped) st_.lists.listMode = listmode::kSelection;
  collectEntries(ctx_);
  if (st_.lists.listMode == listmode::kPrintedNames) {
    afterRelationName_ = Step::Build;
    // In printed mode there is no selection menu: building goes on to the name prompt, the other
    // choices to nextStep().
    return v_.menuOption == menuchoice::kBuild ? Step::RelationName : Step::NextStep;
  }
  while (true) {
    // Cleared on every pass, so that neither failure marks of an earlier procedure nor fields of
    // an earlier view reach the new choice.
    st_.procedure.stepFailed.fill(0);
    st_.fields.fieldCount = 0;
    chooseFromList(ctx_, v_);
    if (v_.listResult == listresult::kEnd)
      return st_.hostFunction() > hostfunction::kReports ? Step::Exit : Step::FunctionStart;
    if (v_.listResult == listresult::kNothing) continue;
    break;
  }
  // A host screen chosen for an ad hoc report, or a procedure step on one, is LAYOUTER's.
  const int function = st_.hostFunction();
  if ((function == hostfunction::kAdHoc && st_.fields.viewKind != "DB" &&
       st_.lists.listMode != listmode::kProcedures) ||
      (function == hostfunction::kProcedure && st_.lists.listMode == listmode::kProcedures &&
       st_.handover.statusCode == statuscode::kToLayouter))
    return Step::Layouter;
  return Step::NextStep;
}

ListHome::Step ListHome::nextStep() {
  if (st_.procedureRunState() > 0) {
    if (!prepareStep(ctx_, v_)) return Step::ChooseList;
    st_.lists.listMode = listmode::kSelection;
    return v_.menuOption == menuchoice::kBuild ? Step::Build : Step::PrepareView;
  }
  if (st_.options.wideNumberEntry > 0) {
    // The name is asked for first here, and the prompt then continues with the view instead of a
    // build.
    afterRelationName_ = Step::PrepareView;
    return Step::RelationName;
  }
  drawFrameLine(ctx_);
  return Step::PrepareView;
}

// Gathers all that the definition needs: relationships, candidate rows, then the screen and
// sequence of an existing view. A rebuild breaks it off, and after the hand-over the step runs
// again from the top.
ListHome::Step ListHome::prepareView() {
  auto& f = st_.fields;
  f.masterScreenName = withoutExtension(f.dataFileName) + ".SCR";
  st_.view.viewChanged = 0;
  checkRelationships(ctx_, v_);
  if (st_.hostFunction() > hostfunction::kRebuiltOffset) {  // the index is rebuilt first
    st_.lists.previousScreenName = f.screenFileName;
    // Tells continueProcedure() that this step is waiting for its index and has not run yet.
    if (st_.procedureRunState() > 0) st_.procedureRunState() = 1;
    return Step::Build;
  }
  if (st_.multi.relationCount <= 0) return Step::ChooseList;
  // The candidate rows of the related files, none of them in the sequence yet.
  listRelationFiles(ctx_);
  if (!collectCandidates(ctx_)) return Step::BackToList;
  st_.view.rowCount = st_.view.candidateCount;
  // Runs over the full capacity and not just the rows in use, so no sequence number of a previous
  // view is left behind.
  for (int r = 1; r <= st_.view.viewRowCapacity; ++r)
    st_.view.viewFields.at(r, viewslot::kSequence) = 0;
  Flow warned = warnOutdatedIndex(ctx_, v_);
  if (warned != Flow::Next) return flowStep(warned);
  if (st_.lists.chosenEntry == 0) {
    // A new view.
    st_.handover.statusCode = statuscode::kNewView;
    // Edit state 1 stands for a new view and 2 for a change to an existing one; definitionLoop()
    // sets it to 0 once the definition is finished.
    st_.viewEditState() = 1;
    f.fieldCount = 0;
  } else {
    // An existing view: its screen, then its sequence and computed rows.
    loadScreen(ctx_, f.screenFileName);
    // A negative count is treated as an empty field table before the view is loaded.
    if (f.fieldCount < 0) f.fieldCount = 0;
    if (!loadView(ctx_)) return Step::BackToList;
  }
  // The report kind travels both as the report-wide attribute and as the member LISTASK,
  // LISTSIFT and LISTPRNT read.
  st_.report.reportKind = v_.menuOption == menuchoice::kExtract ? menuchoice::kExtract : 0;
  // The slot just past the last possible field holds the report kind: 4 for an extract, otherwise
  // 0.
  f.fieldAttr.at(st_.capacity.maxFields + 1, attr::kUsageCode) = st_.report.reportKind;
  return Step::DefinitionLoop;
}

// Reached with kNewView from prepareView() for a new view, and with another code for an existing
// view or on return through kChangeView. Only kNewView blanks the descriptor, so a new view that
// is resumed keeps the text already entered.
ListHome::Step ListHome::definitionLoop() {
  const bool isNew = st_.lists.chosenEntry == 0;
  // The last slot of the name list serves as the draft entry of a view that has no entry of its
  // own yet.
  NameListEntry& draft = st_.lists.nameList.at(st_.lists.nameList.size());
  auto descriptorOfChoice = [&]() {
    return isNew ? draft.listDescriptor
                 : st_.lists.nameList.at(st_.lists.chosenEntry).listDescriptor;
  };
  bool define = false;
  if (st_.handover.statusCode == statuscode::kNewView) {
    st_.handover.statusCode = statuscode::kNormal;
    if (isNew) draft.listDescriptor = std::string(40, ' ');
    v_.viewDescriptor = descriptorOfChoice();
    define = true;
  } else {
    // The working copy starts blank after a hand-over, so it is read back from the list entry.
    v_.viewDescriptor = descriptorOfChoice();
    // An existing view is changed only when the user says so, and never in an unattended run.
    if (st_.report.reportOption != reportoption::kUnattended &&
        st_.hostFunction() <= hostfunction::kReports) {
      const YesNoAnswer update = askYesNo(ctx_, " DO YOU WANT TO UPDATE CURRENT VIEW ?(Y/N)",
                                          helptopic::kViewUpdate, [&] { drawDefaultFrame(ctx_); });
      if (update.kind == YesNoAnswer::kLeave)
        return update.keyCode == keycode::kF3 ? Step::Leave : Step::BackToList;
      if (update.kind == YesNoAnswer::kYes) {
        st_.view.viewChanged = 1;
        v_.viewDescriptor = descriptorOfChoice();
        st_.viewEditState() = 2;
        define = true;
      }
    }
  }
  // Defined until every formula compiles.
  while (true) {
    // An unchanged view skips the definition on the first pass and is only compiled. If a formula
    // fails, define is set and the user has to go through the definition, even after answering no.
    if (define && defineView(ctx_, v_) == DefineEnd::Abandoned) return Step::BackToList;
    if (isNew) draft.listDescriptor = v_.viewDescriptor;
    st_.viewEditState() = 0;
    if (compileAllFormulas(ctx_)) break;
    st_.viewEditState() = isNew ? 1 : 2;
    define = true;
  }
  // A new or changed view may be saved before the report is specified.
  if (st_.report.reportOption != reportoption::kUnattended &&
      (isNew || st_.view.viewChanged == 1)) {
    Flow saved = askSaveView(ctx_, v_);
    if (saved != Flow::Next) return flowStep(saved);
  }
  return Step::ToListAsk;
}

ListHome::Step ListHome::backToList() {
  // With at most one entry, or after a typed name, there is no list to return to, so the program
  // starts over and the prompt asks for the drive.
  if (st_.lists.listCount <= 1 || st_.lists.listMode == listmode::kNameTyped) {
    v_.askDriveAlways = 1;
    return Step::MenuStart;
  }
  st_.view.viewChanged = 0;
  st_.lists.listMode = listmode::kSelection;
  // While a procedure is active the list to return to is the one of procedures, not of views.
  if (st_.procedureRunState() > 0) {
    st_.lists.listMode = listmode::kProcedures;
    st_.report.reportOption = reportoption::kUnattended;
  }
  return Step::ChooseList;
}

ListHome::Step ListHome::leave() {
  if (st_.fields.hiddenItemsExcluded == 1) st_.fields.masterScreenName.clear();
  return Step::Exit;
}

ListHome::Step ListHome::layouter() {
  st_.handover.statusCode = statuscode::kToLayouter;
  // The raised host function marks the return: start(), functionStart() and option() lead back to
  // choose(), which takes the offset off again.
  st_.hostFunction() += hostfunction::kLayouterOffset;
  if (st_.multi.multiIndicator == kMultiIndicator) {
    clearMessageArea(ctx_);
    // The first two characters of the program prefix are shown as the drive, so a prefix beginning
    // with "B:" asks for drive B:.
    ctx_.screen().print("INSERT DISKETTE #2 IN DRIVE " + st_.handover.programPrefix.substr(0, 2));
    waitAnyKey(ctx_);
  }
  st_.layouterFlag() = 1;
  next_ = handOver(st_, ProgramName::Layouter, statuscode::kToLayouter);
  return Step::Done;
}

// Turns the answer of a dialogue into a step. Callers handle Next themselves, since it would
// become Done here and end the loop in run().
ListHome::Step ListHome::flowStep(Flow flow) {
  switch (flow) {
    case Flow::BackToList:
      return Step::BackToList;
    case Flow::Leave:
      return Step::Leave;
    case Flow::Exit:
      return Step::Exit;
    case Flow::Next:
      break;
  }
  return Step::Done;
}

}  // namespace lister
