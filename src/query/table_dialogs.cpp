#include "query/table_dialogs.h"

#include "foundation/help_viewer.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "foundation/palette.h"
#include "platform/environment.h"
#include "platform/file_error.h"
#include "platform/keys.h"
#include "query/selection_tables.h"
#include "query/sort_keys.h"

namespace lister {
namespace {

constexpr int kNameWidth = 8;
constexpr const char* kTableTopic = "2.03.3";  // help of the name, drive and deletion prompts

std::string padded(std::string text, size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

// The name of d:NAME.SEL without drive and extension.
std::string bareName(const std::string& fileName) {
  std::string stem = storedNameOf(fileName);
  return stem.size() > 2 ? stem.substr(2) : "";
}

}  // namespace

std::optional<std::string> chooseName(ProgramContext& ctx, const std::string& formAdmName,
                                      std::string_view kind, int row, int column, int& keyCode) {
  SharedState& s = ctx.state;
  Screen& scr = ctx.screen();
  keyCode = 0;
  const std::vector<std::string> names = registeredNames(s, ctx.env.drives, formAdmName, kind);
  paint(scr, colour::kText);
  scr.locate(row, column + kNameWidth);
  scr.print(std::string(static_cast<size_t>(std::max(0, s.screen.areaWidth - (column + kNameWidth) + 1)), ' '));
  drawRuleAboveMessages(ctx);
  writeAboveMessages(ctx, s.screen.leftColumn,
                     " USE ARROWS (\x17) TO SCROLL NAMES,       PRESS \x11\xC4\xD9 KEY TO SELECT NAME");
  std::optional<std::string> chosen;
  size_t at = 0;
  while (!names.empty()) {
    paint(scr, colour::kPanel.pick(isMonochrome(s)));
    scr.locate(row, column);
    scr.print(padded(names[at], 10).substr(0, 10));
    paint(scr, colour::kText);
    const std::string key = ctx.console.waitKey();
    if (key == "\r") {
      chosen = names[at];
      break;
    }
    const int scan = keys::scanCode(key);
    if (scan == keys::kDown) at = (at + 1) % names.size();
    else if (scan == keys::kUp) at = at > 0 ? at - 1 : 0;
    else if (scan == keys::kF1) keyCode = keycode::kF1;
    else if (scan == keys::kF2) keyCode = keycode::kF2;
    else if (scan == keys::kF3) keyCode = keycode::kF3;
    else if (scan == keys::kF4 && s.helpAvailable()) keyCode = keycode::kHelp;
    if (keyCode != 0) break;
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
  keyCode = 0;
  const char last = s.screen.lastDriveLetter.empty() ? 'Z' : s.screen.lastDriveLetter[0];
  // An override outside the drives the host offers is not taken: the question is asked.
  const char override = s.handover.driveOverride.empty() ? ' ' : s.handover.driveOverride[0];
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
      keyCode = 0;
      continue;
    }
    const std::string typed = translateKeys(s, k.key);
    if (typed.size() == 1 && typed[0] >= 'A' && typed[0] <= last) return typed[0];
  }
}

NamePrompt askTableName(ProgramContext& ctx, const std::string& formAdmName) {
  SharedState& s = ctx.state;
  Screen& scr = ctx.screen();
  NamePrompt result;
  for (;;) {
    // 1. The prompt.
    drawRuleAboveMessages(ctx);
    writeAboveMessages(ctx, s.screen.leftColumn, "PRESS F1 KEY TO EXIT");
    clearMessageArea(ctx);
    paint(scr, colour::kPanel.pick(isMonochrome(s)));
    const std::string prompt = "ENTER TABLE NAME =>";
    scr.print(prompt);
    const int field = s.screen.leftColumn + static_cast<int>(prompt.size());
    scr.locate(s.screen.messageRow, field + 15);
    scr.print(" ( S - TABLE NAME SELECTION )");
    // 2. The name, prefilled with the current table's.
    const std::string prefill = bareName(s.report.selectionFileName);
    std::string text = prefill;
    const int mode = s.handover.statusCode;
    s.handover.statusCode = 20;
    const int code = editAt(ctx, s.screen.messageRow, field, kNameWidth, text, true);
    s.handover.statusCode = mode;
    paint(scr, colour::kText);
    // 3. Keys.
    if (code == keycode::kF1 || code == keycode::kF2 || code == keycode::kF3) {
      result.keyCode = code;
      return result;
    }
    if (code == keycode::kHelp) {
      if (offerHelp(ctx, kTableTopic)) redrawScreenImage(ctx);
      continue;
    }
    if (code == keycode::kNotepad) {
      takeNotes(ctx);
      continue;
    }
    std::string answer = trimAnswer(text);
    // 4. Unchanged: the current table, no drive question.
    if (answer == prefill && !answer.empty()) {
      result.fileName = s.report.selectionFileName;
      return result;
    }
    // 5. No extensions.
    if (answer.find('.') != std::string::npos) continue;
    // 6. The name list.
    if (answer == "S") {
      int key = 0;
      const auto chosen = chooseName(ctx, formAdmName, "TB", s.screen.messageRow, field, key);
      if (key == keycode::kF1 || key == keycode::kF2 || key == keycode::kF3) {
        result.keyCode = key;
        return result;
      }
      if (key == keycode::kHelp) {
        if (offerHelp(ctx, kTableTopic)) redrawScreenImage(ctx);
        continue;
      }
      if (!chosen) continue;
      answer = trimAnswer(*chosen);
    }
    // 7. The drive.
    int key = 0;
    const char drive = askDrive(ctx, "ENTER DRIVE (A-" + s.screen.lastDriveLetter + ") =>", key);
    if (key == keycode::kHelp) {
      if (offerHelp(ctx, kTableTopic)) redrawScreenImage(ctx);
      continue;
    }
    if (key == keycode::kNotepad) {
      takeNotes(ctx);
      continue;
    }
    if (drive == 0) {
      result.keyCode = key;
      return result;
    }
    // 8. The file name.
    if (answer.empty() || answer.find_first_not_of(' ') == std::string::npos) continue;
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
    clearSortKeys(s);
    s.report.sortKeyLength = 0;
    s.report.breakCount = 0;
    return !silent;
  }
  return true;
}

AskExit loadTableDialogue(ProgramContext& ctx, const std::string& formAdmName) {
  const NamePrompt p = askTableName(ctx, formAdmName);
  if (p.fileName.empty()) return exitForKey(p.keyCode);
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
      if (!quiet && s.report.reportOption != 9)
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
    const auto check = checkedRegistry(ctx, formAdmName, p.fileName, true);
    if (!check || check->state != RegistryState::ExistingEntry) return AskExit::Done;
    paint(scr, colour::kBright);
    scr.locate(s.screen.messageRow + 1, s.screen.leftColumn);
    scr.print("DELETION REQUESTED, ARE YOU SURE ?");
    paint(scr, colour::kText);
    const KeyRead k = readOneKey(ctx);
    if (k.keyCode == keycode::kF1 || k.keyCode == keycode::kF2 || k.keyCode == keycode::kF3)
      return exitForKey(k.keyCode);
    if (k.keyCode == keycode::kF4OrBack) {
      if (offerHelp(ctx, kTableTopic)) redrawScreenImage(ctx);
      continue;
    }
    if (k.keyCode == keycode::kNotepad) {
      takeNotes(ctx);
      continue;
    }
    if (translateKeys(s, k.key) != "Y") return AskExit::Done;
    try {
      const TableDeletion d = deleteTable(s, ctx.env.drives, formAdmName, p.fileName);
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
    const int code =
        editAt(ctx, s.screen.messageRow, s.screen.leftColumn + static_cast<int>(prompt.size()), 1, text);
    if (code == keycode::kF1 || code == keycode::kF2 || code == keycode::kF3)
      return exitForKey(code);
    if (code == keycode::kHelp) {
      if (!offerHelp(ctx, "2.03.2")) continue;
      redrawScreenImage(ctx);
      drawStatusLine(ctx);
      return AskExit::Done;
    }
    if (code == keycode::kNotepad) {
      takeNotes(ctx);
      continue;
    }
    if (code == keycode::kEnter && text == std::to_string(s.report.printerId).substr(0, 1))
      return AskExit::Done;
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '3') {
      s.report.printerId = text[0] - '0';
      return AskExit::Done;
    }
  }
}

}  // namespace lister
