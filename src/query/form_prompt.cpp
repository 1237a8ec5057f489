/*
 * Asks for a form name, reads that form file into the shared report state and decides whether the
 * report can use it. askForm loops: it edits the name, lets newCandidate turn it into a d:NAME.FRM
 * candidate, passes that to loadForm and then to checkItems, and asks again when a step yields no
 * form and does not end the dialogue. loadForm also works alone, without the prompt. formItemCount
 * carries the outcome from one call to the next, with -1 standing for no usable form.
 */
#include "query/form_prompt.h"

#include <optional>

#include "formats/form_file.h"
#include "formats/format_error.h"
#include "formats/screen_definition.h"
#include "foundation/dialogue.h"
#include "foundation/help_topics.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "foundation/palette.h"
#include "foundation/table_slots.h"
#include "platform/environment.h"
#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "query/name_prompt.h"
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
  // Each entry is the offset just past a newline, so a prefix cut there ends with a complete line.
  // Text after the last newline is not part of any prefix.
  for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
    lineEnds.push_back(at + 1);
  // An odd last line is half an item and is dropped first: 7 line ends start at 6 lines, then 4,
  // then 2. Fewer than two complete lines skip the loop and give an empty list.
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
  // An item stored without a field stays without one, even when its name matches a caption.
  if (stored == 0) return 0;
  const auto& f = s.fields;
  // The caption wins over the stored number: with 5 stored and the caption found at field 8, the
  // result is 8. Of equal captions the lowest field number is taken.
  if (!fieldName.empty())
    for (int k = 1; k <= f.fieldCount; ++k)
      if (f.fieldAttr.at(k, attr::kLength) > 0 && f.fieldCaption.at(k) == fieldName) return k;
  if (stored >= 1 && stored <= f.fieldCount && f.fieldAttr.at(stored, attr::kLength) > 0)
    return stored;
  // 0 leaves the item unbound, and checkItems reports it unless its width or label exempts it.
  return 0;
}

// Message 32 for every item that cannot be printed, then the question; false when refused.
bool checkItems(ProgramContext& ctx) {
  SharedState& s = ctx.state;
  Screen& scr = ctx.screen();
  bool reported = false;
  for (int i = 1; i <= s.report.formItemCount; ++i) {
    // An unbound item passes when its width is 0 or its label is one of the fixed date, page and
    // tally captions, which need no field.
    const std::string& label = s.report.formItemLabel.at(i);
    if (s.report.formItems.at(formslot::kWidth, i) == 0 ||
        s.report.formItems.at(formslot::kField, i) != 0 || label == "MM/DD/YY:" ||
        label == "MM-DD-YY:" || label == "PAGE:" || label == "TALLY:")
      continue;
    paint(scr, colour::kText);
    showMessage(ctx, "32-FIELD (" + messageNumber(i) + ")-" + label + " OF FORM CANNOT BE USED");
    reported = true;
  }
  if (!reported) return true;
  for (;;) {
    paint(scr, colour::kBright);
    clearMessageArea(ctx);
    // Printed without a locate, so it relies on where clearMessageArea leaves the cursor.
    scr.print("DO YOU WANT TO USE THIS FORM ? (Y/N) =>");
    const KeyRead k = readOneKey(ctx);
    paint(scr, colour::kText);
    switch (handleCommonKeys(ctx, k.keyCode, helptopic::kFormConfirm, keycode::kF4OrBack)) {
      case CommonKey::kHelpShown:
        redrawScreenImage(ctx);
        continue;
      case CommonKey::kNotesTaken:
        continue;
      default:
        break;  // F1-F3 and F4 without help are neither answer: the question again
    }
    const std::string answer = translateKeys(s, k.key);
    if (answer == "N") {
      // formFileName still names the refused form; the -1 keeps askForm from reloading it just
      // because the name was left unchanged.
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
    // A FileError leaves items empty, so a missing file ends in the same branch as a file without
    // one readable item.
    const std::string dosName =
        dataFileName(storedNameOf(candidate), ".FRM", s.handover.dataDirectory, " ");
    items = readFormItems(readWholeFile(ctx.env.drives.resolveOrThrow(dosName)));
  } catch (const FileError&) {
  }
  const int capacity = s.report.formItems.cols();
  // Items beyond the columns of formItems are dropped, which keeps the copy below inside the
  // table.
  if (static_cast<int>(items.size()) > capacity) items.resize(static_cast<size_t>(capacity));
  if (items.empty()) {
    // formFileName keeps its earlier value, so only the count tells that this load failed.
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
    // Attribute a is at index a - 1 of the values. The kMark row is passed over and keeps what it
    // held.
    for (int a = 1; a <= SharedState::kFormItemValues; ++a)
      if (a != formslot::kMark) s.report.formItems.at(a, i) = values[static_cast<size_t>(a - 1)];
    // Comes after the copy, so that the bound number and not the one from the file is what stays
    // in kField.
    s.report.formItems.at(formslot::kField, i) = bindField(s, items[k].field, items[k].fieldName);
    s.report.formItemLabel.at(i) = items[k].label;
  }
  s.report.formItemCount = static_cast<int>(items.size());
  s.report.formFileName = candidate;
  return true;
}

namespace {

constexpr NamePromptText kFormNamePrompt{" PRESS  F1  KEY  TO  EXIT ", "ENTER FORM NAME=>",
                                         " ( S - FORM NAME SELECTION )", helptopic::kFormName};

// A new form name: from the name list ("S") or as typed, then its drive.
struct FormCandidate {
  std::optional<AskExit> exit;  // F1-F3 ended the dialogue
  std::string fileName;         // d:NAME.FRM; empty with no exit: the name is asked again
};

FormCandidate newCandidate(ProgramContext& ctx, const std::string& formAdmName, int field,
                           std::string text, bool fromList) {
  SharedState& s = ctx.state;
  if (fromList) {
    int key = keycode::kNone;
    const auto chosen = chooseName(ctx, formAdmName, "  ", s.screen.messageRow, field, key);
    if (key == keycode::kF1) {
      drawStatusLine(ctx);
      return {AskExit::TopLevel, {}};
    }
    if (keycode::isLeaveKey(key)) return {exitForKey(key), {}};
    if (key == keycode::kHelp || !chosen) {
      if (key == keycode::kHelp && offerHelp(ctx, helptopic::kFormName)) redrawScreenImage(ctx);
      return {};
    }
    text = *chosen;
  }
  int key = keycode::kNone;
  const char drive = askDrive(ctx, "ENTER DRIVE (A-" + s.screen.lastDriveLetter + ")=>", key);
  if (keycode::isLeaveKey(key)) return {exitForKey(key), {}};
  if (key != keycode::kNone && helpOrNotesAtPrompt(ctx, kFormNamePrompt, key)) return {};
  // A typed extension is refused without a message, and the name is asked again.
  if (text.find('.') != std::string::npos) return {};  // no extension
  // The name cut after its last character that is not blank or "_".
  const std::string name = trimAnswer(text);
  if (name.empty() || !isSafeStoredName(std::string(1, drive) + ":" + name)) {
    showMessage(ctx, "160-NAME NOT VALID ");
    return {};
  }
  // Two characters before the name and four after it: the six that askForm takes off again for its
  // prefill.
  return {std::nullopt, std::string(1, drive) + ":" + name + ".FRM"};
}

}  // namespace

AskExit askForm(ProgramContext& ctx, const std::string& formAdmName) {
  SharedState& s = ctx.state;
  for (;;) {
    const int field = drawNamePrompt(ctx, kFormNamePrompt);
    // Prefilled with the current form.
    const std::string& current = s.report.formFileName;
    // A:BILLS.FRM has 11 characters, so 5 are taken from position 2 and BILLS is offered. Six
    // characters or fewer hold no name.
    std::string prefill = current.size() > 6 ? current.substr(2, current.size() - 6) : "";
    // Brought to the field width, so that an untouched answer compares equal to it.
    prefill.resize(8, ' ');
    std::string text = prefill;
    const int code = editAt(ctx, s.screen.messageRow, field, 8, text);
    paint(ctx.screen(), colour::kText);
    drawRuleAboveMessages(ctx);  // the hint goes
    if (keycode::isLeaveKey(code)) return exitForKey(code);
    if (helpOrNotesAtPrompt(ctx, kFormNamePrompt, code)) continue;
    std::string typed = text;
    // Only the copy used for comparing loses its underscores; newCandidate gets the text as it was
    // edited.
    for (char& c : typed)
      if (c == '_') c = ' ';
    std::string candidate;
    // The unchanged name reloads the current form.
    if (typed == prefill && s.report.formItemCount != -1) {
      // The stored name includes the drive, so no drive is asked. After a failed or refused load
      // the count is -1, and even an unchanged name goes through newCandidate.
      candidate = current;
    } else {
      // Only an S followed by seven blanks opens the name list; SALES is taken as a form name.
      const FormCandidate c = newCandidate(ctx, formAdmName, field, text, typed == "S       ");
      if (c.exit) return *c.exit;
      if (c.fileName.empty()) continue;
      candidate = c.fileName;
    }
    if (!loadForm(ctx, candidate, false)) continue;
    paint(ctx.screen(), colour::kText);
    if (!checkItems(ctx)) return AskExit::TopLevel;
    return AskExit::Done;
  }
}

}  // namespace lister
