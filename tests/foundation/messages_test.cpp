/*
 * Checks the message rows at the foot of the screen: clearing them, waiting for a key, asking for
 * a text and offering a menu of options. A menu passes through three calls that share one
 * OptionMenu: offerOptions builds it from the option table, showOptionMenu draws it and may change
 * its kind, and chooseOption reads the answer. Drawing therefore comes before choosing. Exact
 * columns are asserted, so a change of layout shows up here.
 */
#include "foundation/messages.h"

#include <gtest/gtest.h>

#include "foundation/console_fixture.h"
#include "foundation/input_line.h"
#include "platform/keys.h"

namespace lister {
namespace {

using testing::ConsoleFixture;
using testing::setOption;

const std::string kNote = ", PRESS ANY KEY TO PROCEED";

// Rows 21 and 25 are filled as well, to show that clearing stops short of both neighbours of the
// area.
TEST(ClearMessageArea, BlanksThreeRowsAndHomesTheCursor) {
  ConsoleFixture f;
  for (int r = 21; r <= 25; ++r) {
    f.screen().locate(r, 1);
    f.screen().print(std::string(79, 'x'));
  }
  clearMessageArea(f.ctx);
  EXPECT_EQ(f.row(21), std::string(79, 'x'));
  for (int r = 22; r <= 24; ++r) EXPECT_EQ(f.row(r), "") << r;
  EXPECT_EQ(f.row(25), std::string(79, 'x'));
  EXPECT_EQ(f.screen().row(), 22);
  EXPECT_EQ(f.screen().col(), 1);
}

// The note is 26 characters long. On an 80-column screen the limit is 80 - 28 = 52: a note at
// column 52 ends at 77, while one due at 53 moves to the start of the next row. The message is one
// character shorter than the column because the cursor stands after it.
TEST(WaitAnyKey, NoteOnTheSameRowUpToAreaWidthMinus28) {
  struct Case {
    int column;  // cursor column after the message
    int noteRow;
    int noteColumn;
  } cases[] = {{52, 22, 52}, {53, 23, 1}, {10, 22, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    ConsoleFixture f("{F1}");
    clearMessageArea(f.ctx);
    f.screen().print(std::string(static_cast<size_t>(c.column - 1), 'm'));
    EXPECT_EQ(waitAnyKey(f.ctx), keys::extended(keys::kF1));
    EXPECT_EQ(f.at(c.noteRow, c.noteColumn, c.noteColumn + 25), kNote);
    EXPECT_FALSE(f.screen().cursorVisible());
  }
}

TEST(WaitAnyKey, BlanksTheRestOfTheRow) {
  ConsoleFixture f("x");
  f.screen().locate(22, 1);
  f.screen().print(std::string(80, '#'));
  f.screen().locate(22, 5);
  waitAnyKey(f.ctx);
  // W - column blanks from the column after the note: up to column 79 on a row at or above
  // lastRow, so the last column keeps what it had.
  EXPECT_EQ(f.row(22), "####" + kNote + std::string(49, ' ') + "#");
}

TEST(ShowMessage, ClearsPrintsAndWaits) {
  ConsoleFixture f("q");
  EXPECT_EQ(showMessage(f.ctx, "04-NOTE: B:CUSTOMER IS EMPTY"), "q");
  EXPECT_EQ(f.row(22), "04-NOTE: B:CUSTOMER IS EMPTY" + kNote);
}

// The field opens with AB padded by underscores to 8 and the cursor on A, so two Rights are needed
// to reach the third position. The answer is translated, while the screen keeps the typed x.
TEST(AskQuestion, PromptThenPrefilledField) {
  ConsoleFixture f("{Right}{Right}x{Enter}");
  Answer a = askQuestion(f.ctx, "ENTER FORM NAME=>", 8, "AB");
  EXPECT_EQ(a.keyCode, keycode::kEnter);
  EXPECT_EQ(a.fieldText, "ABX_____");
  EXPECT_EQ(f.row(22), "ENTER FORM NAME=>ABx_____");
}

// A number that isn't negative gets a blank where the minus would stand.
TEST(MessageNumber, SignPositionAndTrailingBlank) {
  EXPECT_EQ(messageNumber(5), " 5 ");
  EXPECT_EQ(messageNumber(-12), "-12 ");
  EXPECT_EQ(messageNumber(0), " 0 ");
}

// A state with options 1..20 enabled, coded "A".."T", texts "OPTION 1" ...
SharedState menuState() {
  SharedState s = testing::standardState();
  for (int k = 1; k <= 20; ++k)
    setOption(s, k, std::string(1, static_cast<char>('A' + k - 1)), "OPTION " + std::to_string(k));
  return s;
}

// Slots are 19 columns apart. The prompt fills columns 4 to 11 and the answer field 12 and 13, so
// the options start at 23, 42 and 61.
TEST(OptionMenu, ThreeOptionsBesideThePromptKeyBarStaysReverse) {
  ConsoleFixture f("b", menuState());
  OptionMenu m = offerOptions(f.state, {1, 2, 3});
  showOptionMenu(f.ctx, m);
  EXPECT_EQ(f.row(22), "   ENTER =>__" + std::string(9, ' ') + "A-OPTION 1" + std::string(9, ' ') +
                           "B-OPTION 2" + std::string(9, ' ') + "C-OPTION 3");
  EXPECT_EQ(f.row(23), "");
  EXPECT_EQ(f.cell(22, 4).fg, 15);
  EXPECT_EQ(f.cell(22, 4).bg, 1);
  EXPECT_EQ(f.cell(25, 1).bg, 7);
  EXPECT_EQ(f.cell(25, 80).bg, 7);
  EXPECT_EQ(m.answerColumn, 12);

  OptionAnswer a = chooseOption(f.ctx, m);
  // One letter is enough although the field has two positions: the choice ends without Enter.
  EXPECT_EQ(a.optionChoice, 2);  // "b" translated to "B"
  EXPECT_EQ(a.keyCode, keycode::kTyped);
}

// Rows 22 to 24 hold 3 + 4 + 4 = 11 slots, so a twelfth needs row 25 and the key bar gives way.
TEST(OptionMenu, TwelveSlotsUseTheKeyBarAsFourthRow) {
  ConsoleFixture f("", menuState());
  OptionMenu m = offerOptions(f.state, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  showOptionMenu(f.ctx, m);
  // 3 slots beside the prompt, then rows of 4 from column 4; slot 12 opens row 25.
  EXPECT_EQ(f.at(22, 61, 70), "C-OPTION 3");
  EXPECT_EQ(f.at(23, 4, 13), "D-OPTION 4");
  EXPECT_EQ(f.at(24, 61, 71), "K-OPTION 11");
  EXPECT_EQ(f.at(25, 4, 14), "L-OPTION 12");
  EXPECT_EQ(f.cell(25, 40).bg, 1);  // blanked in the menu colours
  EXPECT_EQ(f.cell(25, 40).ch, ' ');
}

// The eight options fit three rows of three, so the key bar row keeps its reverse background.
TEST(OptionMenu, NineSlotsWrapUnderTheFirstOption) {
  ConsoleFixture f("", menuState());
  OptionMenu m = offerOptions(f.state, {1, 2, 3, 4, 5, 6, 7, 8});
  showOptionMenu(f.ctx, m);
  EXPECT_EQ(f.at(23, 23, 32), "D-OPTION 4");  // wrap offset 19: below the first slot
  EXPECT_EQ(f.at(24, 42, 51), "H-OPTION 8");
  EXPECT_EQ(f.cell(25, 40).bg, 7);
}

// Row 3 of the option table is the enabled flag. The remaining options close up: C moves from
// column 61 to 42.
TEST(OptionMenu, DisabledOptionsAreNeitherShownNorChosen) {
  ConsoleFixture f("b", menuState());
  f.state.options.optionTable.at(3, 2) = "N";
  OptionMenu m = offerOptions(f.state, {1, 2, 3});
  showOptionMenu(f.ctx, m);
  EXPECT_EQ(f.row(22).find("OPTION 2"), std::string::npos);
  EXPECT_EQ(f.at(22, 42, 51), "C-OPTION 3");
  EXPECT_EQ(chooseOption(f.ctx, m).optionChoice, 0);
}

// The label takes the first slot and pushes A to column 42. Filling the last position ends the
// entry without Enter; the choice stays 0 and the number is in fieldText.
TEST(OptionMenu, FieldNumberMenuTakesTwoOrThreePositions) {
  struct Case {
    int wide;
    const char* keys;
    const char* text;
  } cases[] = {{0, "12", "12"}, {2, "123", "123"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ConsoleFixture f(c.keys, menuState());
    f.state.options.wideNumberEntry = c.wide;
    OptionMenu m = offerOptions(f.state, {1, 2}, 1);
    showOptionMenu(f.ctx, m);
    EXPECT_EQ(f.at(22, 23, 34), "FIELD_NUMBER");
    EXPECT_EQ(f.at(22, 42, 51), "A-OPTION 1");
    OptionAnswer a = chooseOption(f.ctx, m);
    EXPECT_EQ(a.optionChoice, 0);
    EXPECT_EQ(a.fieldText, c.text);
  }
}

// Drawing resets the kind from 2 to 0 in the caller's menu, so chooseOption then treats it as a
// plain one and accepts the letter.
TEST(OptionMenu, WindowNumberLabelOnceThenPlain) {
  ConsoleFixture f("a", menuState());
  OptionMenu m = offerOptions(f.state, {1, 2}, 2);
  showOptionMenu(f.ctx, m);
  EXPECT_EQ(f.at(22, 23, 35), "WINDOW_NUMBER");
  EXPECT_EQ(m.menuKind, 0);
  EXPECT_EQ(chooseOption(f.ctx, m).optionChoice, 1);

  // Ten entries in all: treated as a field-number menu.
  ConsoleFixture g("", menuState());
  OptionMenu big = offerOptions(g.state, {1, 2, 3, 4, 5, 6, 7, 8}, 2);
  showOptionMenu(g.ctx, big);
  EXPECT_EQ(big.menuKind, 1);
  EXPECT_EQ(g.at(22, 23, 34), "FIELD_NUMBER");
}

TEST(OptionMenu, KindMinusOneDrawsWithoutClearing) {
  ConsoleFixture f("", menuState());
  f.screen().locate(23, 1);
  f.screen().print("KEEP");
  // Nothing is cleared in this kind, so the cursor isn't homed either and the test puts it at the
  // prompt's column itself.
  f.screen().locate(22, 4);
  OptionMenu m = offerOptions(f.state, {1}, -1);
  showOptionMenu(f.ctx, m);
  EXPECT_EQ(f.row(23), "KEEP");
  EXPECT_EQ(f.at(22, 23, 35), "WINDOW_NUMBER");
}

// Mode 20 is set because the editor accepts PgDn there; a caller has to look at keyCode when the
// choice is 0.
TEST(ChooseOption, FunctionKeysEndWithoutAChoice) {
  for (const char* keys : {"{F1}", "{F2}", "{F3}", "{F4}"}) {
    SCOPED_TRACE(keys);
    ConsoleFixture f(keys, menuState());
    f.state.handover.statusCode = 20;
    OptionMenu m = offerOptions(f.state, {1});
    showOptionMenu(f.ctx, m);
    OptionAnswer a = chooseOption(f.ctx, m);
    EXPECT_EQ(a.optionChoice, 0);
  }
  ConsoleFixture f("{PgDn}", menuState());
  f.state.handover.statusCode = 20;
  OptionMenu m = offerOptions(f.state, {1});
  showOptionMenu(f.ctx, m);
  EXPECT_EQ(chooseOption(f.ctx, m).keyCode, keycode::kPgDn);
}

}  // namespace
}  // namespace lister
