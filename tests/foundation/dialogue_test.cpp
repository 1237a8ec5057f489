/*
 * Runs the option menu, the yes/no question and the screen mode guard against scripted keys. Each
 * case gives a fixture its key script, sets up the shared state the dialogue reads, and then
 * compares the returned answer, the key code and the number of redraws. Options come from the
 * state's option table, so that table has to be filled before a menu runs.
 */
#include "foundation/dialogue.h"

#include <gtest/gtest.h>

#include "foundation/console_fixture.h"
#include "foundation/help_topics.h"
#include "foundation/option_numbers.h"
#include "foundation/status_codes.h"

namespace lister {
namespace {

using testing::ConsoleFixture;
using testing::setOption;

// The menu names options by number only. Their codes, texts and enabled marks are looked up in the
// option table, which styleOptions fills.
constexpr int kStyleOptions[] = {opt::kDetailAndTotals, opt::kDetailOnly, opt::kTotalsOnly,
                                 opt::kEnd};
constexpr MenuTable kStyleMenu{kStyleOptions, helptopic::kReportStyle};

void styleOptions(SharedState& s, bool detailOnlyEnabled = true) {
  setOption(s, opt::kDetailAndTotals, "1", "DETAIL AND TOTALS");
  setOption(s, opt::kDetailOnly, "2", "DETAIL ONLY", detailOnlyEnabled);
  setOption(s, opt::kTotalsOnly, "3", "TOTALS ONLY");
  setOption(s, opt::kEnd, "E", "END");
}

// F4 and Alt-F4 do not end the menu. Each calls its own redraw callback once, and the menu then
// reads on, so in "{F4}3" the 3 is still the choice. With a topic count of 0, F4 is passed over
// without a redraw. F2 and F3 do end the menu, with no option chosen and the key in keyCode.
TEST(RunOptionMenu, HelpAndNotesOfferTheMenuAgainAndRedraw) {
  struct Case {
    const char* keys;
    int helpTopics;  // helpTopicCount: 0 = no help
    int option;      // chosen option number, 0 = none
    int keyCode;
    int helpRedraws, noteRedraws;
  } cases[] = {
      {"2", 1, opt::kDetailOnly, keycode::kTyped, 0, 0},
      {"{F4}3", 1, opt::kTotalsOnly, keycode::kTyped, 1, 0},
      {"{F4}3", 0, opt::kTotalsOnly, keycode::kTyped, 0, 0},
      {"{Alt-F4}{End}E", 1, opt::kEnd, keycode::kTyped, 0, 1},
      {"{F4}{F2}", 1, 0, keycode::kF2, 1, 0},
      {"{F3}", 1, 0, keycode::kF3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ConsoleFixture f(c.keys);
    styleOptions(f.state);
    f.state.help.helpTopicCount = c.helpTopics;
    int helpRedraws = 0, noteRedraws = 0;
    const OptionAnswer a =
        runOptionMenu(f.ctx, kStyleMenu, {[&] { ++helpRedraws; }, [&] { ++noteRedraws; }});
    EXPECT_EQ(optionAt(f.state, a), c.option);
    EXPECT_EQ(a.keyCode, c.keyCode);
    EXPECT_EQ(helpRedraws, c.helpRedraws);
    EXPECT_EQ(noteRedraws, c.noteRedraws);
  }
}

// The typed text comes back although nothing was chosen, so a caller can tell a wrong entry from a
// leave key.
TEST(RunOptionMenu, ADisabledOptionIsNeitherShownNorChosen) {
  ConsoleFixture f("2");
  styleOptions(f.state, false);
  const OptionAnswer a = runOptionMenu(f.ctx, kStyleMenu);
  EXPECT_EQ(a.optionChoice, 0);  // typed, not chosen: the caller asks again
  EXPECT_EQ(a.fieldText, "2");
  EXPECT_EQ(f.row(22).find("DETAIL ONLY"), std::string::npos);
  EXPECT_TRUE(anyOptionEnabled(f.state, kStyleOptions));
  const int onlyDetail[] = {opt::kDetailOnly};
  EXPECT_FALSE(anyOptionEnabled(f.state, onlyDetail));
}

// With notes left false, Alt-F4 comes back as kOther with the notepad's key code. With notes true
// the question handles it itself: End closes the notepad and the N that follows is the answer,
// with no help redraw counted.
TEST(AskYesNo, LettersThroughTheKeyMapLeaveKeysAndHelp) {
  struct Case {
    const char* keys;
    YesNoAnswer::Kind kind;
    int keyCode;
    int helpRedraws;
    bool notes = false;
  } cases[] = {
      {"y", YesNoAnswer::kYes, keycode::kTyped, 0},  // the key map capitalises
      {"N", YesNoAnswer::kNo, keycode::kTyped, 0},
      {"X", YesNoAnswer::kOther, keycode::kTyped, 0},
      {"{F1}", YesNoAnswer::kLeave, keycode::kF1, 0},
      {"{F3}", YesNoAnswer::kLeave, keycode::kF3, 0},
      {"{F4}Y", YesNoAnswer::kYes, keycode::kTyped, 1},
      {"{Alt-F4}", YesNoAnswer::kOther, keycode::kNotepad, 0},
      {"{Alt-F4}{End}N", YesNoAnswer::kNo, keycode::kTyped, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ConsoleFixture f(c.keys);
    f.state.help.helpTopicCount = 1;
    int helpRedraws = 0;
    const YesNoAnswer a = askYesNo(
        f.ctx, "DO YOU WANT TO CONTINUE ?(Y/N)", helptopic::kViewFinish, [&] { ++helpRedraws; },
        c.notes);
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.keyCode, c.keyCode);
    EXPECT_EQ(helpRedraws, c.helpRedraws);
    // The question must stand in row 22 at the end of every case, also after help or the notepad
    // has been used.
    EXPECT_EQ(f.row(22).substr(0, 30), "DO YOU WANT TO CONTINUE ?(Y/N)");
  }
}

TEST(ScopedScreenMode, TheCallersModeComesBack) {
  ConsoleFixture f;
  f.state.handover.statusCode = statuscode::kNormal;
  {
    // The guard needs a name. An unnamed temporary would be destroyed at the end of this statement
    // and put the old mode back before the check below.
    const ScopedScreenMode paged(f.state, statuscode::kPagedList);
    EXPECT_EQ(f.state.handover.statusCode, statuscode::kPagedList);
  }
  EXPECT_EQ(f.state.handover.statusCode, statuscode::kNormal);
}

}  // namespace
}  // namespace lister
