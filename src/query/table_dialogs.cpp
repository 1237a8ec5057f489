/*
 * Asks on the message row for a table name, a drive or a printer number, and runs the loading,
 * saving and deleting of selection tables around those questions. The three table dialogues start
 * with askTableName, which leaves either a file name or the key that ended it; an empty file name
 * becomes an exit through exitForKey. The name prompt calls chooseName for the list and askDrive
 * for the drive letter. Saving and deleting pass the registry check before a table is written or
 * removed. The current table's name and the printer number stay in the shared report state, so a
 * later prompt starts from them.
 */
#include "query/table_dialogs.h"

#include "foundation/dialogue.h"
#include "foundation/help_topics.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "foundation/palette.h"
#include "foundation/report_codes.h"
#include "foundation/status_codes.h"
#include "platform/environment.h"
#include "platform/file_error.h"
#include "platform/keys.h"
#include "query/name_prompt.h"
#include "query/selection_tables.h"
#include "query/sort_keys.h"

namespace lister {
namespace {

constexpr int kNameWidth = 8;

// Fills up with blanks but never shortens: "ABC" at width 10 gets seven blanks, while a text of
// twelve characters stays whole.
std::string padded(std::string text, size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

// The name of d:NAME.SEL without drive and extension.
std::string bareName(const std::string& fileName) {
  std::string stem = storedNameOf(fileName);
  // Dropping two characters takes off the drive letter and the colon, so a stem of B:STOCK gives
  // STOCK. The size test keeps substr from throwing on a stem shorter than that.
  return stem.size() > 2 ? stem.substr(2) : "";
}

}  // namespace

std::optional<std::string> chooseName(ProgramContext& ctx, const std::string& formAdmName,
                                      std::string_view kind, int row, int column, int& keyCode) {
  SharedState& s = ctx.state;
  Screen& scr = ctx.screen();
  keyCode = keycode::kNone;
  const std::vector<std::string> names = registeredNames(s, ctx.env.drives, formAdmName, kind);
  paint(scr, colour::kText);
  scr.locate(row, column + kNameWidth);
  // Blanks everything from the end of the name field to the right edge. With an area 80 wide and
  // column 20 that is 80 - 28 + 1 = 53 blanks; the max keeps a negative width from turning into a
  // huge size_t.
  scr.print(std::string(
      static_cast<size_t>(std::max(0, s.screen.areaWidth - (column + kNameWidth) + 1)), ' '));
  drawRuleAboveMessages(ctx);
  writeAboveMessages(
      ctx, s.screen.leftColumn,
      " USE ARROWS (\x17) TO SCROLL NAMES,       PRESS \x11\xC4\xD9 KEY TO SELECT NAME");
  std::optional<std::string> chosen;
  size_t at = 0;
  // With no names the loop is skipped and the result is empty with no key set, so askTableName
  // simply asks again.
  while (!names.empty()) {
    paint(scr, colour::kPanel.pick(isMonochrome(s)));
    scr.locate(row, column);
    // Padded and then cut to ten, so that a short name wipes out the longer one shown before it.
    scr.print(padded(names[at], 10).substr(0, 10));
    paint(scr, colour::kText);
    const std::string key = ctx.console.waitKey();
    if (key == "\r") {
      chosen = names[at];
      break;
    }
    const int scan = keys::scanCode(key);
    // Down wraps from the last name to the first, while Up stops at the first: with three names,
    // Down at index 2 gives (2 + 1) % 3 = 0, and Up at 0 stays there.
    if (scan == keys::kDown)
      at = (at + 1) % names.size();
    else if (scan == keys::kUp)
      at = at > 0 ? at - 1 : 0;
    else if (scan == keys::kF1)
      keyCode = keycode::kF1;
    else if (scan == keys::kF2)
      keyCode = keycode::kF2;
    else if (scan == keys::kF3)
      keyCode = keycode::kF3;
    else if (scan == keys::kF4 && s.helpAvailable())
      keyCode = keycode::kHelp;
    if (keyCode != keycode::kNone) break;
  }
  Screen& out = ctx.screen();
  paint(out, colour::kReverse);
  out.locate(s.screen.messageRow - 1, s.screen.leftColumn);
  out.print(std::string(static_cast<size_t>(s.screen.areaWidth), ' '));
  paint(out, colour::kText);
  return chosen;
}

char askDrive(ProgramContext& ctx, std::string_view prompt, int& keyCode) {
  SharedState& s = ctx.state;
  keyCode = keycode::kNone;
  const char last = s.screen.lastDriveLetter.empty() ? 'Z' : s.screen.lastDriveLetter[0];
  // An override outside the drives the host offers is not taken: the question is asked.
  const char override = s.handover.driveOverride.empty() ? ' ' : s.handover.driveOverride[0];
  // The blank that stands for a missing override sorts below 'A', so it fails this test. An
  // override that passes is returned before anything is drawn.
  if (override >= 'A' && override <= last) return override;
  Screen& scr = ctx.screen();
  for (;;) {
    paint(scr, colour::kPanel.pick(isMonochrome(s)));
    scr.locate(s.screen.messageRow, s.screen.leftColumn + 30);
    scr.print(prompt);
    const KeyRead k = readOneKey(ctx);
    paint(scr, colour::kText);
    if (k.keyCode == keycode::kF1 || k.keyCode == keycode::kF2 || k.keyCode == keycode::kF3 ||
        k.keyCode == keycode::kNotepad || k.keyCode == keycode::kF4OrBack) {
      keyCode = k.keyCode == keycode::kF4OrBack ? keycode::kHelp : k.keyCode;
      if (keyCode != keycode::kHelp || s.helpAvailable()) return 0;
      // Without help the key counts as not pressed. The code is reset because the caller would
      // otherwise receive it together with a letter typed afterwards.
      keyCode = keycode::kNone;
      continue;
    }
    const std::string typed = translateKeys(s, k.key);
    // Only a single letter up to the last drive ends the question: with D as the last drive, C is
    // returned and E asks again without a message.
    if (typed.size() == 1 && typed[0] >= 'A' && typed[0] <= last) return typed[0];
  }
}

namespace {

constexpr NamePromptText kTableNamePrompt{"PRESS F1 KEY TO EXIT", "ENTER TABLE NAME =>",
                                          " ( S - TABLE NAME SELECTION )",
                                          helptopic::kSelectionTable};

}  // namespace

NamePrompt askTableName(ProgramContext& ctx, const std::string& formAdmName) {
  SharedState& s = ctx.state;
  NamePrompt result;
  // Each continue below starts the prompt afresh from the current table's name, so a refused
  // answer is not kept in the field.
  for (;;) {
    const int field = drawNamePrompt(ctx, kTableNamePrompt);
    // The name, prefilled with the current table's, edited in paged list mode.
    const std::string prefill = bareName(s.report.selectionFileName);
    std::string text = prefill;
    // The lambda bounds the life of the scoped mode: it ends as soon as editAt returns, before
    // help, the name list or the drive question can run.
    const int code = [&] {
      const ScopedScreenMode paged(s, statuscode::kPagedList);
      return editAt(ctx, s.screen.messageRow, field, kNameWidth, text, true);
    }();
    paint(ctx.screen(), colour::kText);
    if (keycode::isLeaveKey(code)) {
      result.keyCode = code;
      return result;
    }
    if (helpOrNotesAtPrompt(ctx, kTableNamePrompt, code)) continue;
    std::string answer = trimAnswer(text);
    // Unchanged: the current table, no drive question.
    if (answer == prefill && !answer.empty()) {
      result.fileName = s.report.selectionFileName;
      return result;
    }
    if (answer.find('.') != std::string::npos) continue;  // no extensions
    // Tested after the unchanged name, so a current table that is itself called S is still taken
    // with Enter instead of opening the list.
    if (answer == "S") {
      int key = keycode::kNone;
      const auto chosen = chooseName(ctx, formAdmName, "TB", s.screen.messageRow, field, key);
      if (keycode::isLeaveKey(key)) {
        result.keyCode = key;
        return result;
      }
      if (key == keycode::kHelp) {
        if (offerHelp(ctx, helptopic::kSelectionTable)) redrawScreenImage(ctx);
        continue;
      }
      if (!chosen) continue;
      answer = trimAnswer(*chosen);
    }
    int key = keycode::kNone;
    const char drive = askDrive(ctx, "ENTER DRIVE (A-" + s.screen.lastDriveLetter + ") =>", key);
    // Help or notes taken at the drive question lead back to the name. A leave key is let through
    // to the test for a zero drive, which ends the prompt with that key.
    if (key != keycode::kNone && !keycode::isLeaveKey(key) &&
        helpOrNotesAtPrompt(ctx, kTableNamePrompt, key))
      continue;
    if (drive == 0) {
      result.keyCode = key;
      return result;
    }
    // The file name on the drive.
    if (answer.empty() || answer.find_first_not_of(' ') == std::string::npos) continue;
    // Drive B and the answer STOCK give B:STOCK; the name is checked in this form, and only then
    // extended to B:STOCK.SEL.
    const std::string stored = std::string(1, drive) + ":" + answer;
    if (!isSafeStoredName(stored)) {
      showMessage(ctx, "160-NAME NOT VALID ");
      continue;
    }
    result.fileName = stored + ".SEL";
    return result;
  }
}

bool loadNamedTable(ProgramContext& ctx, const std::string& tableFileName, bool silent) {
  SharedState& s = ctx.state;
  const TableLoadResult r = loadTable(s, ctx.env.drives, tableFileName);
  if (r.outcome != TableLoad::Loaded) {
    if (!silent)
      showMessage(ctx, "58-" + storedNameOf(tableFileName) + " IS INCOMPATIBLE WITH DATA FILE");
    return false;
  }
  if (r.sortExcess > 0) {
    if (!silent)
      showMessage(ctx, "99-LENGTH EXCEEDS" + messageNumber(s.capacity.blockEntries) + " BY" +
                           messageNumber(r.sortExcess) + ",SORT CANCELLED");
    // The table counts as loaded and only its sorting is dropped. Keys, key length and break count
    // are cleared together so that they keep describing the same, now empty, sort.
    clearSortKeys(s);
    s.report.sortKeyLength = 0;
    s.report.breakCount = 0;
    // A silent caller has seen no message, so false is its only sign of the cancelled sort;
    // otherwise the load counts as done.
    return !silent;
  }
  return true;
}

AskExit loadTableDialogue(ProgramContext& ctx, const std::string& formAdmName) {
  const NamePrompt p = askTableName(ctx, formAdmName);
  if (p.fileName.empty()) return exitForKey(p.keyCode);
  // The result can be ignored: with silent false a refusal has already been shown, and the
  // dialogue ends as Done either way.
  loadNamedTable(ctx, p.fileName, false);
  return AskExit::Done;
}

namespace {

// The registry check with its messages; nothing when the request is refused.
std::optional<RegistryCheck> checkedRegistry(ProgramContext& ctx, const std::string& formAdmName,
                                             const std::string& tableFileName, bool quiet) {
  SharedState& s = ctx.state;
  try {
    RegistryCheck check = checkRegistry(s, ctx.env.drives, formAdmName, tableFileName);
    if (check.state == RegistryState::InUse) {
      // An unattended report is refused like any other, but without the message.
      if (!quiet && s.report.reportOption != reportoption::kUnattended)
        showMessage(ctx, "57-" + padded(storedNameOf(tableFileName), 10) + " IS IN USE");
      return std::nullopt;
    }
    if (check.state == RegistryState::Unreadable) {
      if (!quiet)
        showMessage(ctx, "06-CANNOT READ FORM.ADM FROM DRIVE " + formAdmName.substr(0, 1));
      return std::nullopt;
    }
    return check;
  } catch (const FileError&) {
    // A file error during the check ends like the Unreadable state, so callers have only an empty
    // result to test for.
    if (!quiet) showMessage(ctx, "06-CANNOT READ FORM.ADM FROM DRIVE " + formAdmName.substr(0, 1));
    return std::nullopt;
  }
}

}  // namespace

AskExit saveTableDialogue(ProgramContext& ctx, const std::string& formAdmName) {
  const NamePrompt p = askTableName(ctx, formAdmName);
  if (p.fileName.empty()) return exitForKey(p.keyCode);
  const auto check = checkedRegistry(ctx, formAdmName, p.fileName, false);
  if (!check) return AskExit::Done;
  try {
    saveTable(ctx.state, ctx.env.drives, formAdmName, p.fileName);
    // Set only after saveTable has returned: when it throws, the previous table stays the current
    // one.
    ctx.state.report.selectionFileName = p.fileName;
  } catch (const FileError&) {
    showMessage(ctx, "57-" + storedNameOf(p.fileName) + " IS IN USE");
  }
  return AskExit::Done;
}

AskExit deleteTableDialogue(ProgramContext& ctx, const std::string& formAdmName) {
  SharedState& s = ctx.state;
  Screen& scr = ctx.screen();
  const NamePrompt p = askTableName(ctx, formAdmName);
  if (p.fileName.empty()) return exitForKey(p.keyCode);
  for (;;) {
    // Checked quietly, and again whenever the question is repeated. A table that is not
    // registered, is in use or cannot be checked ends the dialogue without a message.
    const auto check = checkedRegistry(ctx, formAdmName, p.fileName, true);
    if (!check || check->state != RegistryState::ExistingEntry) return AskExit::Done;
    paint(scr, colour::kBright);
    scr.locate(s.screen.messageRow + 1, s.screen.leftColumn);
    scr.print("DELETION REQUESTED, ARE YOU SURE ?");
    paint(scr, colour::kText);
    const KeyRead k = readOneKey(ctx);
    // readOneKey reports the help key as kF4OrBack, so that code is passed here as the one that
    // asks for help.
    switch (handleCommonKeys(ctx, k.keyCode, helptopic::kSelectionTable, keycode::kF4OrBack)) {
      case CommonKey::kLeave:
        return exitForKey(k.keyCode);
      case CommonKey::kHelpShown:
        redrawScreenImage(ctx);
        continue;
      case CommonKey::kNoHelp:
      case CommonKey::kNotesTaken:
        continue;
      case CommonKey::kOther:
        break;
    }
    if (translateKeys(s, k.key) != "Y") return AskExit::Done;
    try {
      const TableDeletion d = deleteTable(s, ctx.env.drives, formAdmName, p.fileName);
      // A deletion can fail through its result or through a FileError; both show the same message
      // and end the dialogue.
      if (d.fileFailed) {
        showMessage(ctx, "162-CANNOT DELETE " + storedNameOf(p.fileName) + " ");
        return AskExit::Done;
      }
    } catch (const FileError&) {
      showMessage(ctx, "162-CANNOT DELETE " + storedNameOf(p.fileName) + " ");
      return AskExit::Done;
    }
    paint(scr, colour::kReverse);
    scr.locate(s.screen.messageRow + 1, s.screen.leftColumn);
    scr.print(" DELETED ");
    paint(scr, colour::kText);
    waitAnyKey(ctx);
    return AskExit::Done;
  }
}

AskExit askPrinter(ProgramContext& ctx) {
  SharedState& s = ctx.state;
  Screen& scr = ctx.screen();
  for (;;) {
    clearMessageArea(ctx);
    paint(scr, colour::kBright);
    const std::string prompt = "ENTER PRINTER ID.(1-3) =>";
    scr.print(prompt);
    paint(scr, colour::kText);
    std::string text = std::to_string(s.report.printerId).substr(0, 1);
    const int code = editAt(ctx, s.screen.messageRow,
                            s.screen.leftColumn + static_cast<int>(prompt.size()), 1, text);
    switch (handleCommonKeys(ctx, code, helptopic::kPrinterPrompt)) {
      case CommonKey::kLeave:
        return exitForKey(code);
      case CommonKey::kHelpShown:
        redrawScreenImage(ctx);
        drawStatusLine(ctx);
        // After help the dialogue ends with the printer unchanged, whereas notes, or a help key
        // without help, ask again.
        return AskExit::Done;
      case CommonKey::kNoHelp:
      case CommonKey::kNotesTaken:
        continue;
      case CommonKey::kOther:
        break;
    }
    // Enter on the unchanged digit is accepted before the range test, so a stored number outside 1
    // to 3 can be left as it is.
    if (code == keycode::kEnter && text == std::to_string(s.report.printerId).substr(0, 1))
      return AskExit::Done;
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '3') {
      // Subtracting '0' turns the digit into its number, so '2' is stored as 2. Other answers fall
      // through and the stored number is offered again.
      s.report.printerId = text[0] - '0';
      return AskExit::Done;
    }
  }
}

}  // namespace lister
