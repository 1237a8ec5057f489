/*
 * Runs the dialogue in which the user names items as sort keys and sets their direction, start,
 * length and breaks. Each pass of run() counts the keys afresh and then stays in the menu until a
 * step asks for a restart or for leaving. Edits go straight into the shared state, so there is
 * nothing to undo on the way out. Every way of leaving passes through finish(), which can cancel
 * the sort and send the user back to an empty screen.
 */
#include "query/sort_screen.h"

#include <fmt/format.h>

#include <optional>

#include "foundation/dialogue.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "foundation/palette.h"
#include "foundation/table_slots.h"
#include "platform/basic_num.h"
#include "query/ask_menus.h"
#include "query/sort_keys.h"

namespace lister {
namespace {

class SortScreen {
 public:
  explicit SortScreen(ProgramContext& ctx) : ctx_(ctx), s_(ctx.state) {}

  AskExit run() {
    for (;;) {
      // Every restart comes through here, so the key count is right again after the keys were
      // cleared.
      enter();
      const Step step = menu();
      if (step == Step::Restart) continue;
      return exit_;
    }
  }

 private:
  enum class Step { Restart, Leave };

  // Entering the screen: the keys so far, no current key.
  void enter() {
    drawTitleRow();
    n_ = sortKeyCount(s_);
    // Clearing the keys leaves their length and breaks behind. They are dropped here, before new
    // keys can be named next to breaks of the old ones.
    if (n_ == 0) {
      s_.report.sortKeyLength = 0;
      s_.report.breakCount = 0;
    }
    currentRow_ = 0;
  }
  void drawTitleRow() {
    drawRuleAboveMessages(ctx_);
    writeAboveMessages(ctx_, s_.screen.leftColumn + 33, " SORT OPTION ");
  }
  void eraseActiveNotice() {
    Screen& scr = ctx_.screen();
    paint(scr, colour::kReverse);
    scr.locate(s_.screen.messageRow - 1, s_.screen.leftColumn);
    // Twenty cells cover the notice nameItem writes here, which is 19 characters for an item of
    // one or two digits.
    for (int i = 0; i < 20; ++i) scr.print(s_.screen.frameHorizontal.substr(0, 1));
    paint(scr, colour::kText);
  }
  // Valid only while currentRow_ is above 0. The sign is removed because a descending key is
  // stored as a negative item.
  int currentItem() const { return std::abs(s_.report.sortKeys.at(currentRow_, keyslot::kItem)); }
  int itemLength(int item) const { return s_.fields.fieldAttr.at(item, attr::kLength); }

  // The menu and its keys.
  Step menu() {
    OptionMenu m = offerMenu(s_, askmenu::kSort);
    bool draw = true;
    for (;;) {
      // The menu is drawn on entry and again only after a message or prompt has written over its
      // area.
      if (draw) showOptionMenu(ctx_, m);
      draw = false;
      const OptionAnswer a = chooseOption(ctx_, m);
      switch (handleCommonKeys(ctx_, a.keyCode, askmenu::kSort.helpTopic)) {
        case CommonKey::kLeave:
          return leaveKey(a.keyCode);
        case CommonKey::kHelpShown:
          redrawScreenImage(ctx_);
          return Step::Restart;
        case CommonKey::kNotesTaken:
          return Step::Restart;
        case CommonKey::kNoHelp:
        case CommonKey::kOther:
          break;
      }
      const int option = optionAt(s_, a);
      if (changesKey(option) && currentRow_ > 0)
        writeAboveMessages(ctx_, s_.screen.leftColumn + 14, "(" + optionCode(s_, option) + ")");
      // An answer that is no option is taken as an item number. An option that needs a key goes
      // the same way while none is current, so its text is refused there unless it names an item.
      // Cancel is exempt because it clears all keys and needs no current one.
      if (option == 0 || (changesKey(option) && option != opt::kCancel && currentRow_ == 0)) {
        if (!nameItem(a.fieldText)) draw = true;
        continue;
      }
      switch (option) {
        case opt::kAscending:
        case opt::kDescending:
          // The sign is put on the bare item number, so choosing descending twice leaves -5 and
          // does not turn it back to 5.
          s_.report.sortKeys.at(currentRow_, keyslot::kItem) =
              option == opt::kAscending ? currentItem() : -currentItem();
          s_.report.selectionCurrent = 0;
          break;
        case opt::kSimpleBreak:
          markBreak(s_, currentItem(), keyslot::kSimpleBreak);
          break;
        case opt::kPageBreak:
          // Choosing this after a simple break on the same item changes the type in the existing
          // row and adds no second one.
          markBreak(s_, currentItem(), keyslot::kPageBreak);
          break;
        case opt::kLength:
          if (startAndLength() == Step::Leave) return Step::Leave;
          // A plain Restart from the prompts only means that the menu is drawn again with the same
          // current key. restart_ marks the cases where the whole screen has to begin anew.
          if (restart_) return Step::Restart;
          draw = true;
          break;
        case opt::kCancel:
          clearSortKeys(s_);
          return Step::Restart;
        case opt::kList:
          listKeys();
          return Step::Restart;
        case opt::kEnd:
          // On failure finish() has already cleared the keys, so the screen begins again without
          // any.
          if (!finish()) return Step::Restart;
          exit_ = AskExit::Done;
          return Step::Leave;
      }
    }
  }

  // F1 clears the keys and starts again; F2 and F3 finish and leave.
  Step leaveKey(int code) {
    if (code == keycode::kF1) {
      clearSortKeys(s_);
      return Step::Restart;
    }
    if (!finish()) return Step::Restart;
    exit_ = exitForKey(code);
    return Step::Leave;
  }

  // The options that work on the current key (the others list the keys or finish).
  static bool changesKey(int option) {
    // Cancel counts as a changing option here; menu() makes the exception for it where a current
    // key is required.
    return option != 0 && option != opt::kList && option != opt::kEnd;
  }

  // A typed item number.  False when it was refused (the menu is drawn again).
  bool nameItem(const std::string& answer) {
    const double v = basicVal(answer);
    // The limits are compared as floating-point values before the conversion, since converting a
    // number too large for int is undefined. "3.7" names item 3; text without a number gives 0 and
    // is refused.
    const int i = v >= 1 && v <= s_.fields.fieldCount ? static_cast<int>(v) : 0;
    if (i == 0 || !isEligibleItem(s_, i)) {
      showMessage(ctx_, "39-FIELD NUMBER WAS NOT SPECIFIED");
      eraseActiveNotice();
      // A refused number also gives up the previous current key, in keeping with the erased
      // notice; an item must be named again before its options work.
      currentRow_ = 0;
      return false;
    }
    currentRow_ = nameSortKey(s_, i, n_);
    // The trailing blanks also wipe the option code that menu() shows from the fourteenth column
    // on, left over from the previous key.
    writeAboveMessages(ctx_, s_.screen.leftColumn, fmt::format("{:>2} IS ACTIVE       ", i));
    return true;
  }

  // Start position and length of the current key.
  Step startAndLength() {
    const int item = currentItem();
    const int len = itemLength(item);
    Screen& scr = ctx_.screen();
    const int row = s_.screen.messageRow, left = s_.screen.leftColumn;
    // A refused start or length begins again with the first prompt, which then offers the start
    // stored so far.
    for (;;) {
      clearMessageArea(ctx_);
      paint(scr, colour::kBright);
      scr.locate(row, left);
      const std::string prompt1 = "ENTER FIELD_STARTING_POSITION =>";
      scr.print(prompt1);
      const int field1 = left + static_cast<int>(prompt1.size());
      std::string text = fmt::format("{}", s_.report.sortKeys.at(currentRow_, keyslot::kStart));
      int code = editAt(ctx_, row, field1, 2, text);
      // A value means that a key ended the prompt and the typed text is ignored; without one the
      // answer is checked below.
      if (const auto k = promptKey(code)) return *k;
      const int start = static_cast<int>(basicVal(text));
      if (start < 1 || start > len) {
        paint(scr, colour::kText);
        scr.locate(row + 2, left);
        scr.print("39-" + trimAnswer(text) + " IS INCORRECT");
        waitAnyKey(ctx_);
        continue;
      }
      if (s_.report.sortKeys.at(currentRow_, keyslot::kStart) != start)
        s_.report.selectionCurrent = 0;
      // Stored before the length is asked for, so leaving at the second prompt keeps the new
      // start. If the old length then reaches too far, finish() shortens it: start 5 with length
      // 10 in an item of 10 becomes length 6.
      s_.report.sortKeys.at(currentRow_, keyslot::kStart) = start;
      paint(scr, colour::kBright);
      scr.locate(row, field1 + 7);
      const std::string prompt2 = "ENTER FIELD_LENGTH =>";
      scr.print(prompt2);
      text = fmt::format("{}", s_.report.sortKeys.at(currentRow_, keyslot::kLength));
      code = editAt(ctx_, row, field1 + 7 + static_cast<int>(prompt2.size()), 2, text);
      if (const auto k = promptKey(code)) return *k;
      const int length = static_cast<int>(basicVal(text));
      // In an item of length 10 with start 4, a length of 7 is the longest accepted; 8 would end
      // at 11. The message shows that longest length.
      if (length < 1 || start + length - 1 > len) {
        paint(scr, colour::kText);
        scr.locate(row + 1, left);
        scr.print("41-FIELD LENGTH CANNOT EXCEED" + basicPrint(len - start + 1));
        waitAnyKey(ctx_);
        continue;
      }
      s_.report.sortKeys.at(currentRow_, keyslot::kLength) = length;
      s_.report.selectionCurrent = 0;
      paint(ctx_.screen(), colour::kText);
      return Step::Restart;  // back to the menu, drawn again
    }
  }
  // Keys ending a prompt of step 5; nothing when the answer is to be checked.
  std::optional<Step> promptKey(int code) {
    restart_ = false;
    switch (code) {
      case keycode::kF1:
        // F1 does not clear the keys here as it does in the menu: it finishes them and goes back
        // to the menu with the same current key. Only when the sort was cancelled does the screen
        // start again.
        if (finish())
          drawTitleRow();
        else
          restart_ = true;
        return Step::Restart;
      case keycode::kF2:
      case keycode::kF3:
        if (!finish()) {
          restart_ = true;
          return Step::Restart;
        }
        exit_ = exitForKey(code);
        return Step::Leave;
      case keycode::kHelp:
        // Without help available the key is treated like Enter, and the text is checked as an
        // answer.
        if (!s_.helpAvailable()) return std::nullopt;
        // The result is not needed, because the screen starts again either way and counts whatever
        // keys are left.
        finish();
        offerHelp(ctx_, askmenu::kSort.helpTopic);
        redrawScreenImage(ctx_);
        restart_ = true;
        return Step::Restart;
      default:
        return std::nullopt;
    }
  }

  // The list of keys.
  void listKeys() {
    Screen& scr = ctx_.screen();
    clearMessageArea(ctx_);
    paint(scr, colour::kBright);
    scr.print("SORTING ORDER:  ");
    const int rows = std::min(s_.fields.fieldCount, s_.report.sortKeys.rows());
    for (int k = 1; k <= rows; ++k) {
      const int field = s_.report.sortKeys.at(k, keyslot::kItem);
      if (field == 0) continue;
      const int item = std::abs(field);
      // Break types start at 0, so -1 can stand for a key without a break.
      int breakType = -1;
      for (int b = 1; b <= s_.report.breakCount; ++b)
        if (s_.report.breakFields.at(b, keyslot::kItem) == item)
          breakType = s_.report.breakFields.at(b, keyslot::kBreakType);
      if (breakType >= 0) {
        paint(scr, colour::kReverse);
        if (breakType == keyslot::kPageBreak) scr.print(optionLabel(s_, opt::kPageBreak));
      }
      scr.print(fmt::format("#{},", item));
      paint(scr, colour::kBright);
      scr.print(basicPrint(s_.report.sortKeys.at(k, keyslot::kStart)) + "," +
                basicPrint(s_.report.sortKeys.at(k, keyslot::kLength)) + "," +
                optionLabel(s_, field > 0 ? opt::kAscending : opt::kDescending) + "  ");
      // Moves to a new line while there is still room for the next key. On the last row the cursor
      // returns to the left edge of that same row, so the list never runs below the screen area.
      if (scr.col() > s_.screen.areaWidth - 16) {
        const int next = scr.row() >= s_.screen.lastRow ? scr.row() : scr.row() + 1;
        scr.locate(next, s_.screen.leftColumn);
      }
    }
    ctx_.console.waitKey();
    paint(scr, colour::kText);
  }

  // Finishing.  False when the key is too long: the keys are then cleared.
  bool finish() {
    // May be called repeatedly while the user works, as the help key does, because finishing keys
    // that are already finished changes nothing.
    const int excess = finishSortKeys(s_);
    if (excess > 0) {
      Screen& scr = ctx_.screen();
      clearMessageArea(ctx_);
      scr.locate(s_.screen.messageRow, s_.screen.leftColumn);
      scr.print("99-LENGTH EXCEEDS" + basicPrint(s_.capacity.blockEntries) + " BY" +
                basicPrint(excess) + ",SORT CANCELLED");
      scr.locate(s_.screen.messageRow + 1, s_.screen.leftColumn);
      waitAnyKey(ctx_);
      // The keys are cleared only after the message has been read; every caller then restarts the
      // screen.
      clearSortKeys(s_);
      return false;
    }
    drawSortQueryStatusLine(ctx_);
    return true;
  }

  ProgramContext& ctx_;
  SharedState& s_;
  int n_ = 0;
  // The key row the options work on; 0 until an item has been named since the last restart.
  int currentRow_ = 0;
  // Set by promptKey and read by menu() right after startAndLength(), to tell a full restart from
  // a mere redraw.
  bool restart_ = false;
  // Read by run() only after a Leave step, so each path that returns one sets it first.
  AskExit exit_ = AskExit::Done;
};

}  // namespace

AskExit runSortScreen(ProgramContext& ctx) { return SortScreen(ctx).run(); }

}  // namespace lister
