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

void askName(ProgramContext& ctx, HomeValues& values) {
  SharedState& st = ctx.state;
  Screen& scr = ctx.screen();
  const int mode = st.handover.statusCode;
  const int row = st.screen.messageRow;
  const colour::Pair prompt = colour::kPanel.pick(isMonochrome(st));
  values.keyCode = 0;
  while (true) {
    // 1.-2.
    values.listResult = 0;
    st.lists.listMode = 0;
    paint(scr, prompt);
    clearMessageArea(ctx);
    scr.setCursorVisible(true);
    scr.locate(row, st.screen.leftColumn + 8);
    scr.print("ENTER " + values.nameWord + " NAME =>");
    const int fieldStart = scr.col();
    printAt(ctx, row, kHintColumn, "( L - LIST OF EXISTING NAMES )", prompt);
    // 3. The offered name: the last name used, without drive and extension.
    std::string offered(kNameWidth, ' '), drive;
    if (mode == statuscode::kNormal) {
      const std::string& from = !st.lists.previousScreenName.empty() ? st.lists.previousScreenName
                                                                     : st.fields.dataFileName;
      if (from.size() > 2) {
        drive = from.substr(0, 2);
        std::string bare = from.substr(2, from.size() >= 6 ? from.size() - 6 : 0);
        offered = padTo(bare, kNameWidth);
      }
    }
    // 4.
    InputField field{fieldStart, fieldStart + kNameWidth - 1, offered};
    printAt(ctx, row, fieldStart, field.fieldText, prompt);
    scr.locate(row, fieldStart);
    int keyCode = editField(ctx, field);
    // 5.
    if (keyCode == keycode::kHelp && st.helpAvailable()) {
      values.keyCode = keycode::kHelp;
      paint(scr, colour::kText);
      return;
    }
    if (keycode::isLeaveKey(keyCode)) {
      values.listResult = 1;
      paint(scr, colour::kText);
      return;
    }
    // A view is named only by Enter or by a name typed to the end of the field: any other key
    // that leaves it (End, F5, Alt-F4, ...) asks again.
    if (mode == statuscode::kNameMode && keyCode != keycode::kEnter && keyCode != keycode::kTyped)
      continue;
    // 6. One-letter answers.
    std::string answer = fieldContent(field.fieldText);
    std::string upper = translateKeys(st, answer);
    if (mode == statuscode::kNameMode && upper == "L") {
      st.lists.listMode = 4;
      paint(scr, colour::kText);
      return;
    }
    if (mode == statuscode::kNormal) {
      if (!field.fieldText.empty() && field.fieldText[0] == '%' && st.accessLevel() > 3 &&
          st.layouterFlag() > 0) {
        st.lists.listMode = 3;
        paint(scr, colour::kText);
        return;
      }
      if (upper == "L") {
        st.lists.listMode = 2;
        paint(scr, colour::kText);
        return;
      }
    }
    // 7.
    if (answer.empty()) {
      if (mode == statuscode::kNameMode) {
        st.lists.listMode = 1;
        paint(scr, colour::kText);
        return;
      }
      continue;
    }
    // 8. Only what a stored name may hold: a "." (an extension) or anything that could lead
    // outside the drive's directory is refused without a message.
    std::string name = translateKeys(st, answer);
    if (name.find('.') != std::string::npos || !isSafeStoredName("A:" + name)) continue;
    // 9.
    for (int r = row; r <= row + 2; ++r)
      printAt(ctx, r, kHintColumn, std::string(std::max(st.screen.areaWidth - kHintColumn, 0), ' '),
              prompt);
    // 10. The drive.
    std::string driveText;
    if (values.askDriveAlways == 0 && field.fieldText == offered && !drive.empty()) {
      driveText = drive;
    } else if (!st.handover.driveOverride.empty() && st.handover.driveOverride[0] != ' ') {
      driveText = std::string(1, st.handover.driveOverride[0]) + ":";
    } else {
      scr.locate(row, kHintColumn);
      paint(scr, prompt);
      DriveAnswer d = askDrive(ctx);
      if (keycode::isLeaveKey(d.keyCode)) {
        values.listResult = 1;
        paint(scr, colour::kText);
        return;
      }
      if (d.keyCode == keycode::kF4OrBack) {
        if (st.helpAvailable()) {
          values.keyCode = keycode::kHelp;
          paint(scr, colour::kText);
          return;
        }
        continue;
      }
      driveText = std::string(1, d.drive) + ":";
    }
    // 11.
    st.fields.dataFileName = driveText + name + ".DAT";
    std::string stem = driveText + name + ".";
    st.fields.indexFileName = stem + "IND";
    st.fields.screenFileName = stem + "SCR";
    st.fields.controlFileName = stem + "CTL";
    paint(scr, colour::kText);
    scr.setCursorVisible(false);
    return;
  }
}

}  // namespace lister
