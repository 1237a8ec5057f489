#include "menu/name_prompt.h"

#include <cctype>

#include "formats/byte_codec.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "menu/menu_screen.h"
#include "platform/dos_path.h"

namespace lister {

namespace {

constexpr int kNameWidth = 8;
constexpr int kHintColumn = 44;

}  // namespace

DriveAnswer askDrive(ProgramContext& ctx) {
  const SharedState& st = ctx.state;
  const char last = st.screen.lastDriveLetter.empty() ? 'Z' : st.screen.lastDriveLetter[0];
  const int row = ctx.screen().row(), col = ctx.screen().col();
  while (true) {
    ctx.screen().locate(row, col);
    ctx.screen().print("ENTER DRIVE (A-" + st.screen.lastDriveLetter + ") =>");
    KeyRead key = readOneKey(ctx);
    if (key.keyCode != keycode::kTyped) {
      if (key.keyCode == keycode::kNotepad) continue;
      return {'\0', key.keyCode};
    }
    std::string typed = translateKeys(st, key.key);
    if (typed.size() != 1) continue;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(typed[0])));
    if (letter >= 'A' && letter <= last) return {letter, keycode::kTyped};
  }
}

namespace {

// The name offered in normal mode: the last name used, without drive and extension, and its
// drive ("B:"); blanks and no drive otherwise.
struct OfferedName {
  std::string name = std::string(kNameWidth, ' ');
  std::string drive;
};

OfferedName offeredName(const SharedState& st, int mode) {
  OfferedName offered;
  if (mode != statuscode::kNormal) return offered;
  const std::string& from =
      !st.lists.previousScreenName.empty() ? st.lists.previousScreenName : st.fields.dataFileName;
  if (from.size() > 2) {
    offered.drive = from.substr(0, 2);
    offered.name = padTo(from.substr(2, from.size() >= 6 ? from.size() - 6 : 0), kNameWidth);
  }
  return offered;
}

// "ENTER <word> NAME =>" and the list hint on a cleared message area; returns the column of
// the field.
int drawNamePrompt(ProgramContext& ctx, const std::string& nameWord, colour::Pair prompt) {
  const SharedState& st = ctx.state;
  Screen& scr = ctx.screen();
  const int row = st.screen.messageRow;
  paint(scr, prompt);
  clearMessageArea(ctx);
  scr.setCursorVisible(true);
  scr.locate(row, st.screen.leftColumn + 8);
  scr.print("ENTER " + nameWord + " NAME =>");
  const int fieldStart = scr.col();
  printAt(ctx, row, kHintColumn, "( L - LIST OF EXISTING NAMES )", prompt);
  return fieldStart;
}

// The answers that ask for a list instead of naming a file: "L" for the names (the printed
// list in normal mode, the list of views when naming one) and "%" for the procedures.  True
// when the answer was one of them (listMode set).
bool takeListAnswer(SharedState& st, int mode, const std::string& fieldText,
                    const std::string& answer) {
  const std::string upper = translateKeys(st, answer);
  if (mode == statuscode::kNameMode && upper == "L") {
    st.lists.listMode = listmode::kViewNames;
    return true;
  }
  if (mode != statuscode::kNormal) return false;
  if (!fieldText.empty() && fieldText[0] == '%' && st.accessLevel() > 3 && st.layouterFlag() > 0) {
    st.lists.listMode = listmode::kProcedures;
    return true;
  }
  if (upper == "L") {
    st.lists.listMode = listmode::kPrintedNames;
    return true;
  }
  return false;
}

// Only what a stored name may hold: a "." (an extension) or anything that could lead outside
// the drive's directory is refused without a message.
bool isStorableName(const std::string& name) {
  return name.find('.') == std::string::npos && isSafeStoredName("A:" + name);
}

// The drive of the name: the remembered one when given, else the override, else asked at the
// hint's place.  Empty when the question ended the round: values.listResult kNothing for F1-F3,
// values.keyCode the help key for F4 with help, neither when the name is to be asked again.
std::string driveOfName(ProgramContext& ctx, HomeValues& values, const std::string& remembered,
                        colour::Pair prompt) {
  const SharedState& st = ctx.state;
  if (!remembered.empty()) return remembered;
  if (!st.handover.driveOverride.empty() && st.handover.driveOverride[0] != ' ')
    return std::string(1, st.handover.driveOverride[0]) + ":";
  ctx.screen().locate(st.screen.messageRow, kHintColumn);
  paint(ctx.screen(), prompt);
  const DriveAnswer d = askDrive(ctx);
  if (keycode::isLeaveKey(d.keyCode)) {
    values.listResult = listresult::kNothing;
    return {};
  }
  if (d.keyCode == keycode::kF4OrBack) {
    if (st.helpAvailable()) values.keyCode = keycode::kHelp;
    return {};
  }
  return std::string(1, d.drive) + ":";
}

void setFileNames(SharedState& st, const std::string& drive, const std::string& name) {
  const std::string stem = drive + name + ".";
  st.fields.dataFileName = stem + "DAT";
  st.fields.indexFileName = stem + "IND";
  st.fields.screenFileName = stem + "SCR";
  st.fields.controlFileName = stem + "CTL";
}

enum class Round { kAnswered, kAskAgain };

// One round of the prompt: the field, then the list answers, the name and its drive.
Round askNameOnce(ProgramContext& ctx, HomeValues& values) {
  SharedState& st = ctx.state;
  Screen& scr = ctx.screen();
  const int mode = st.handover.statusCode;
  const int row = st.screen.messageRow;
  const colour::Pair prompt = colour::kPanel.pick(isMonochrome(st));
  values.listResult = listresult::kTaken;
  st.lists.listMode = listmode::kNameTyped;
  const int fieldStart = drawNamePrompt(ctx, values.nameWord, prompt);
  const OfferedName offered = offeredName(st, mode);
  InputField field{fieldStart, fieldStart + kNameWidth - 1, offered.name};
  printAt(ctx, row, fieldStart, field.fieldText, prompt);
  scr.locate(row, fieldStart);
  const int keyCode = editField(ctx, field);
  if (keyCode == keycode::kHelp && st.helpAvailable()) {
    values.keyCode = keycode::kHelp;
    return Round::kAnswered;
  }
  if (keycode::isLeaveKey(keyCode)) {
    values.listResult = listresult::kNothing;
    return Round::kAnswered;
  }
  // A view is named only by Enter or by a name typed to the end of the field: any other key
  // that leaves it (End, F5, Alt-F4, ...) asks again.
  if (mode == statuscode::kNameMode && keyCode != keycode::kEnter && keyCode != keycode::kTyped)
    return Round::kAskAgain;
  const std::string answer = fieldContent(field.fieldText);
  if (takeListAnswer(st, mode, field.fieldText, answer)) return Round::kAnswered;
  if (answer.empty()) {
    if (mode != statuscode::kNameMode) return Round::kAskAgain;
    st.lists.listMode = listmode::kSelection;
    return Round::kAnswered;
  }
  const std::string name = translateKeys(st, answer);
  if (!isStorableName(name)) return Round::kAskAgain;
  for (int r = row; r <= row + 2; ++r)
    printAt(ctx, r, kHintColumn, std::string(std::max(st.screen.areaWidth - kHintColumn, 0), ' '),
            prompt);
  const bool unchanged = values.askDriveAlways == 0 && field.fieldText == offered.name;
  const std::string drive = driveOfName(ctx, values, unchanged ? offered.drive : "", prompt);
  if (drive.empty())
    return values.listResult == listresult::kNothing || values.keyCode == keycode::kHelp
               ? Round::kAnswered
               : Round::kAskAgain;
  setFileNames(st, drive, name);
  scr.setCursorVisible(false);
  return Round::kAnswered;
}

}  // namespace

void askName(ProgramContext& ctx, HomeValues& values) {
  values.keyCode = 0;
  while (askNameOnce(ctx, values) == Round::kAskAgain) {
  }
  paint(ctx.screen(), colour::kText);
}

}  // namespace lister
