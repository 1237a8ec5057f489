/*
 * Runs the question loops of the screens: an option menu and a Y/N question, both passing each key
 * through handleCommonKeys before treating it as an answer. A menu's options travel through the
 * shared optionList: offerMenu fills it and optionAt later turns the chosen position into an
 * option number. optionAt must therefore be called before another menu refills the list.
 */
#include "foundation/dialogue.h"

#include "foundation/help_viewer.h"
#include "foundation/input_line.h"
#include "foundation/palette.h"
#include "foundation/table_slots.h"

namespace lister {

OptionMenu offerMenu(SharedState& state, const MenuTable& table) {
  auto& list = state.options.optionList;
  const int count = static_cast<int>(table.options.size());
  // The list only grows, so a shorter menu leaves older entries behind its own; the count returned
  // in the OptionMenu marks where this menu ends.
  if (list.size() < count) list.resize(count);
  for (int i = 1; i <= count; ++i) list.at(i) = table.options[static_cast<size_t>(i - 1)];
  return OptionMenu{table.menuKind, count, 0};
}

bool anyOptionEnabled(const SharedState& state, std::span<const int> options) {
  const auto& t = state.options.optionTable;
  // Option numbers outside the table's columns are skipped, as they have no enabled entry to read.
  for (int k : options)
    if (k >= 1 && k <= t.cols() && t.at(optionslot::kEnabled, k) == "Y") return true;
  return false;
}

int optionAt(const SharedState& state, const OptionAnswer& answer) {
  const auto& list = state.options.optionList;
  return answer.optionChoice >= 1 && answer.optionChoice <= list.size()
             ? list.at(answer.optionChoice)
             : 0;
}

CommonKey handleCommonKeys(ProgramContext& ctx, int keyCode, std::string_view topic, int helpKey) {
  // Leave keys are tested first, so they win whatever helpKey the caller passes.
  if (keycode::isLeaveKey(keyCode)) return CommonKey::kLeave;
  if (keyCode == helpKey) {
    if (topic.empty() || !ctx.state.helpAvailable()) return CommonKey::kNoHelp;
    showHelp(ctx, topic);
    return CommonKey::kHelpShown;
  }
  if (keyCode == keycode::kNotepad) {
    takeNotes(ctx);
    return CommonKey::kNotesTaken;
  }
  return CommonKey::kOther;
}

OptionAnswer runOptionMenu(ProgramContext& ctx, const MenuTable& table, const MenuRedraw& redraw) {
  for (;;) {
    // Filled again on every pass, since showHelp may have replaced optionList during the previous
    // one.
    OptionMenu menu = offerMenu(ctx.state, table);
    showOptionMenu(ctx, menu);
    OptionAnswer answer = chooseOption(ctx, menu);
    switch (handleCommonKeys(ctx, answer.keyCode, table.helpTopic)) {
      case CommonKey::kHelpShown:
        if (redraw.afterHelp) redraw.afterHelp();
        continue;
      case CommonKey::kNoHelp:
        // Nothing was drawn over the screen, so neither redraw is called; continue goes on with
        // the outer loop and offers the menu again.
        continue;
      case CommonKey::kNotesTaken:
        if (redraw.afterNotes) redraw.afterNotes();
        continue;
      case CommonKey::kLeave:
      case CommonKey::kOther:
        return answer;
    }
  }
}

YesNoAnswer askYesNo(ProgramContext& ctx, std::string_view question, std::string_view topic,
                     const std::function<void()>& afterHelp, bool notes,
                     const std::function<void()>& lead) {
  Screen& scr = ctx.screen();
  for (;;) {
    clearMessageArea(ctx);
    // Runs again each time the question is repeated, because the message area has just been
    // cleared.
    if (lead) lead();
    paint(scr, colour::kBright);
    scr.print(question);
    paint(scr, colour::kText);
    const KeyRead key = readOneKey(ctx);
    // Must come before handleCommonKeys, which would open the notepad for this key.
    if (key.keyCode == keycode::kNotepad && !notes) return {YesNoAnswer::kOther, key.keyCode};
    switch (handleCommonKeys(ctx, key.keyCode, topic, keycode::kF4OrBack)) {
      case CommonKey::kLeave:
        return {YesNoAnswer::kLeave, key.keyCode};
      case CommonKey::kHelpShown:
        if (afterHelp) afterHelp();
        continue;
      case CommonKey::kNotesTaken:
        continue;
      case CommonKey::kNoHelp:
        // Unlike the menu loop, a help key without help ends the question here and reaches the
        // caller as any other key.
        return {YesNoAnswer::kOther, key.keyCode};
      case CommonKey::kOther:
        break;
    }
    const std::string letter = translateKeys(ctx.state, key.key);
    // The letter counts only for a typed key; a key with another code is kOther whatever its
    // translated text is.
    const auto kind = key.keyCode != keycode::kTyped ? YesNoAnswer::kOther
                      : letter == "Y"                ? YesNoAnswer::kYes
                      : letter == "N"                ? YesNoAnswer::kNo
                                                     : YesNoAnswer::kOther;
    return {kind, key.keyCode};
  }
}

}  // namespace lister
