#include "query/form_prompt.h"

#include "formats/form_file.h"
#include "formats/format_error.h"
#include "formats/screen_definition.h"
#include "foundation/help_viewer.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "foundation/palette.h"
#include "foundation/table_slots.h"
#include "platform/environment.h"
#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "query/selection_tables.h"
#include "query/table_dialogs.h"

namespace lister {
namespace {

// The items of a form file up to its end or its first damaged item.
std::vector<FormItem> readFormItems(const std::string& bytes) {
  try {
    return parseFormFile(bytes);
  } catch (const FormatError&) {
  }
  // Damaged: the longest prefix of whole items (two lines each) that still reads.
  std::vector<size_t> lineEnds;
  for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
    lineEnds.push_back(at + 1);
  for (size_t lines = lineEnds.size() - lineEnds.size() % 2; lines >= 2; lines -= 2) {
    try {
      return parseFormFile(std::string_view(bytes).substr(0, lineEnds[lines - 1]));
    } catch (const FormatError&) {
    }
  }
  return {};
}

// Binds a form item to the field whose caption it names, or keeps a valid stored number.
int bindField(const SharedState& s, int stored, const std::string& fieldName) {
  if (stored == 0) return 0;
  const auto& f = s.fields;
  if (!fieldName.empty())
    for (int k = 1; k <= f.fieldCount; ++k)
      if (f.fieldAttr.at(k, attr::kLength) > 0 && f.fieldCaption.at(k) == fieldName) return k;
  if (stored >= 1 && stored <= f.fieldCount && f.fieldAttr.at(stored, attr::kLength) > 0)
    return stored;
  return 0;
}

// Message 32 for every item that cannot be printed, then the question; false when refused.
bool checkItems(ProgramContext& ctx) {
  SharedState& s = ctx.state;
  Screen& scr = ctx.screen();
  bool reported = false;
  for (int i = 1; i <= s.report.formItemCount; ++i) {
    const std::string& label = s.report.formItemLabel.at(i);
    if (s.report.formItems.at(formslot::kWidth, i) == 0 || s.report.formItems.at(formslot::kField, i) != 0 ||
        label == "MM/DD/YY:" || label == "MM-DD-YY:" || label == "PAGE:" || label == "TALLY:")
      continue;
    paint(scr, colour::kText);
    showMessage(ctx, "32-FIELD (" + messageNumber(i) + ")-" + label + " OF FORM CANNOT BE USED");
    reported = true;
  }
  if (!reported) return true;
  for (;;) {
    paint(scr, colour::kBright);
    clearMessageArea(ctx);
    scr.print("DO YOU WANT TO USE THIS FORM ? (Y/N) =>");
    const KeyRead k = readOneKey(ctx);
    paint(scr, colour::kText);
    if (k.keyCode == keycode::kF4OrBack && offerHelp(ctx, "1.07.4")) {
      redrawScreenImage(ctx);
      continue;
    }
    if (k.keyCode == keycode::kNotepad) {
      takeNotes(ctx);
      continue;
    }
    const std::string answer = translateKeys(s, k.key);
    if (answer == "N") {
      s.report.formItemCount = -1;
      return false;
    }
    if (answer == "Y") return true;
  }
}

}  // namespace

bool loadForm(ProgramContext& ctx, const std::string& candidate, bool silent) {
  SharedState& s = ctx.state;
  std::vector<FormItem> items;
  try {
    const std::string dosName = dataFileName(storedNameOf(candidate), ".FRM",
                                             s.handover.dataDirectory, " ");
    items = readFormItems(readWholeFile(ctx.env.drives.resolveOrThrow(dosName)));
  } catch (const FileError&) {
  }
  const int capacity = s.report.formItems.cols();
  if (static_cast<int>(items.size()) > capacity) items.resize(static_cast<size_t>(capacity));
  if (items.empty()) {
    s.report.formItemCount = -1;
    if (!silent) {
      paint(ctx.screen(), colour::kText);
      showMessage(ctx, "31-FORM " + candidate + " IS NOT FOUND");
    }
    return false;
  }
  for (size_t k = 0; k < items.size(); ++k) {
    const int i = static_cast<int>(k) + 1;
    const auto values = items[k].attributes();
    for (int a = 1; a <= SharedState::kFormItemValues; ++a)
      if (a != 4) s.report.formItems.at(a, i) = values[static_cast<size_t>(a - 1)];
    s.report.formItems.at(formslot::kField, i) = bindField(s, items[k].field, items[k].fieldName);
    s.report.formItemLabel.at(i) = items[k].label;
  }
  s.report.formItemCount = static_cast<int>(items.size());
  s.report.formFileName = candidate;
  return true;
}

AskExit askForm(ProgramContext& ctx, const std::string& formAdmName) {
  SharedState& s = ctx.state;
  Screen& scr = ctx.screen();
  for (;;) {
    // 1-2. The prompt.
    drawRuleAboveMessages(ctx);
    writeAboveMessages(ctx, s.screen.leftColumn, " PRESS  F1  KEY  TO  EXIT ");
    clearMessageArea(ctx);
    paint(scr, colour::kPanel.pick(isMonochrome(s)));
    const std::string prompt = "ENTER FORM NAME=>";
    scr.print(prompt);
    const int field = s.screen.leftColumn + static_cast<int>(prompt.size());
    scr.locate(s.screen.messageRow, field + 15);
    scr.print(" ( S - FORM NAME SELECTION )");
    // 3. Prefilled with the current form.
    const std::string& current = s.report.formFileName;
    std::string prefill = current.size() > 6 ? current.substr(2, current.size() - 6) : "";
    prefill.resize(8, ' ');
    std::string text = prefill;
    const int code = editAt(ctx, s.screen.messageRow, field, 8, text);
    paint(scr, colour::kText);
    // 4. The hint goes.
    drawRuleAboveMessages(ctx);
    // 5. Keys.
    if (code == keycode::kF1) return AskExit::TopLevel;
    if (code == keycode::kF2 || code == keycode::kF3) return exitForKey(code);
    if (code == keycode::kHelp) {
      if (offerHelp(ctx, "0.06")) redrawScreenImage(ctx);
      continue;
    }
    if (code == keycode::kNotepad) {
      takeNotes(ctx);
      continue;
    }
    std::string typed = text;
    for (char& c : typed)
      if (c == '_') c = ' ';
    std::string candidate;
    // 6. The unchanged name reloads the current form.
    if (typed == prefill && s.report.formItemCount != -1) {
      candidate = current;
    } else {
      // 7. The name list.
      if (typed == "S       ") {
        int key = 0;
        const auto chosen = chooseName(ctx, formAdmName, "  ", s.screen.messageRow, field, key);
        if (key == keycode::kF1) {
          drawStatusLine(ctx);
          return AskExit::TopLevel;
        }
        if (key == keycode::kF2 || key == keycode::kF3) return exitForKey(key);
        if (key == keycode::kHelp || !chosen) {
          if (key == keycode::kHelp && offerHelp(ctx, "0.06")) redrawScreenImage(ctx);
          continue;
        }
        text = *chosen;
      }
      // 8. The drive.
      int key = 0;
      const char drive = askDrive(ctx, "ENTER DRIVE (A-" + s.screen.lastDriveLetter + ")=>", key);
      if (key == keycode::kF1) return AskExit::TopLevel;
      if (key == keycode::kF2 || key == keycode::kF3) return exitForKey(key);
      if (key == keycode::kHelp) {
        if (offerHelp(ctx, "0.06")) redrawScreenImage(ctx);
        continue;
      }
      if (key == keycode::kNotepad) {
        takeNotes(ctx);
        continue;
      }
      // 9. No extension.
      if (text.find('.') != std::string::npos) continue;
      // 2. The candidate: the name cut after its last character that is not blank or "_".
      const std::string name = trimAnswer(text);
      candidate = std::string(1, drive) + ":" + name + ".FRM";
      if (name.empty() || !isSafeStoredName(std::string(1, drive) + ":" + name)) {
        showMessage(ctx, "160-NAME NOT VALID ");
        continue;
      }
    }
    // 3. Loading, 5. checking.
    if (!loadForm(ctx, candidate, false)) continue;
    paint(scr, colour::kText);
    if (!checkItems(ctx)) return AskExit::TopLevel;
    return AskExit::Done;
  }
}

}  // namespace lister
