// The dialogue pieces every screen repeats, ready made: option menus as data and the loop that
// offers one, the keys every prompt answers the same way (F1-F3, F4 help, Alt-F4 notes), the
// Y/N question, and a screen mode set for one call.
//
//   constexpr int kStyleOptions[] = {opt::kDetailAndTotals, opt::kDetailOnly, opt::kTotalsOnly,
//                                    opt::kEnd};
//   constexpr MenuTable kStyleMenu{kStyleOptions, helptopic::kReportStyle};
//   OptionAnswer a = runOptionMenu(ctx, kStyleMenu, {.afterHelp = [&] { redraw(); }});
//   if (keycode::isLeaveKey(a.keyCode)) return;
//   switch (optionAt(ctx.state, a)) { case opt::kDetailOnly: ... }
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "foundation/key_codes.h"
#include "foundation/messages.h"
#include "foundation/program_context.h"

namespace lister {

// One option menu: the option numbers it offers, the help topic of F4 (none: F4 only offers the
// menu again) and its kind (OptionMenu::menuKind).
struct MenuTable {
  std::span<const int> options;
  std::string_view helpTopic;
  int menuKind = 0;
};

// Fills optionList with the table's options and returns the menu for them.
OptionMenu offerMenu(SharedState& state, const MenuTable& table);

// Whether any of the options is enabled (optionTable column 3 "Y"): a menu without one is not
// shown at all.
bool anyOptionEnabled(const SharedState& state, std::span<const int> options);

// The option number of the position chosen; 0 when nothing was chosen.
int optionAt(const SharedState& state, const OptionAnswer& answer);

// What the common key prologue did with a key.
enum class CommonKey {
  kOther,       // none of the common keys: the caller goes on with it
  kLeave,       // F1, F2 or F3: the caller leaves with the key
  kHelpShown,   // the help key while help is available: the page was shown, the screen is gone
  kNoHelp,      // the help key without help: nothing happened
  kNotesTaken,  // Alt-F4: the notepad was edited on the message rows
};

// The prologue of every answer: F1-F3 leave, the help key (keycode::kHelp from editField,
// keycode::kF4OrBack from readOneKey) shows `topic` when help is available, Alt-F4 takes notes.
CommonKey handleCommonKeys(ProgramContext& ctx, int keyCode, std::string_view topic,
                           int helpKey = keycode::kHelp);

// What the screen draws again after the help page and after the notepad.
struct MenuRedraw {
  std::function<void()> afterHelp;
  std::function<void()> afterNotes;
};

// Offers the menu and reads answers until one is neither help nor notes: F4 with help shows
// the topic and calls afterHelp, Alt-F4 takes notes and calls afterNotes, and both offer the
// menu again (filled afresh: the help viewer offers menus of its own).  Returns F1-F3, the other
// ending keys (PgUp, PgDn, ...), a choice or a typed answer.
OptionAnswer runOptionMenu(ProgramContext& ctx, const MenuTable& table,
                           const MenuRedraw& redraw = {});

// The answer to a Y/N question: "Y", "N", any other key, or a leave key (F1-F3, in keyCode).
struct YesNoAnswer {
  enum Kind { kYes, kNo, kOther, kLeave } kind = kOther;
  int keyCode = keycode::kTyped;
};

// Clears the message area, asks `question` in bright white and reads one key; F4 with help
// shows `topic`, calls afterHelp and asks again; with `notes` Alt-F4 takes notes and asks
// again, without it Alt-F4 is any other key.  The letter is read through the key map.  `lead`,
// when given, writes what stands before the question on the cleared message area.
YesNoAnswer askYesNo(ProgramContext& ctx, std::string_view question, std::string_view topic,
                     const std::function<void()>& afterHelp, bool notes = false,
                     const std::function<void()>& lead = {});

// statusCode set to a screen mode for the lifetime of the object, the caller's mode restored
// on every way out.
class ScopedScreenMode {
 public:
  ScopedScreenMode(SharedState& state, std::int32_t mode)
      : mode_(state.handover.statusCode), saved_(mode_) {
    mode_ = mode;
  }
  ~ScopedScreenMode() { mode_ = saved_; }
  ScopedScreenMode(const ScopedScreenMode&) = delete;
  ScopedScreenMode& operator=(const ScopedScreenMode&) = delete;

 private:
  std::int32_t& mode_;
  std::int32_t saved_;
};

}  // namespace lister
