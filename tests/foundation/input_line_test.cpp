/*
 * Runs the field editor, the single-key reader, key translation, field colours and format
 * expansion against a scripted console. A test builds a fixture from a key script, places the
 * cursor, calls the function with the fixture's context and checks key code, field text or screen.
 * The editor takes its mode from handover.statusCode and its start position from the cursor, so
 * both are set before the call. Key behaviour sits in one case table; separate tests cover echo,
 * redraw and cursor shape.
 */
#include "foundation/input_line.h"

#include <gtest/gtest.h>

#include "foundation/console_fixture.h"

namespace lister {
namespace {

using testing::ConsoleFixture;

constexpr int kRow = 5, kStart = 10;

// Rows leave out trailing flags, so a lone true sets letterExits, and false, true sets alnumOnly.
// A new member belongs at the end, or the existing rows change meaning.
struct EditCase {
  const char* name;
  int mode;
  const char* text;  // initial fieldText; its length is the field width
  int offset;        // cursor column - fieldStart on entry
  const char* keys;
  int keyCode;
  const char* result;
  bool letterExits = false;
  bool alnumOnly = false;
  bool commonKeysOnly = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EditCase; without it a failing row is shown as raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name << " keys " << c.keys; }

class EditFieldTable : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditFieldTable, EndsWithKeyCodeAndText) {
  const EditCase& c = GetParam();
  ConsoleFixture f(c.keys);
  f.state.handover.statusCode = c.mode;
  std::string text = c.text;
  // The last column is inclusive: three characters from column 10 end at column 12.
  InputField field{kStart,        kStart + static_cast<int>(text.size()) - 1,
                   text,          c.alnumOnly,
                   c.letterExits, c.commonKeysOnly};
  f.screen().locate(kRow, kStart);
  f.screen().print(text);
  f.screen().locate(kRow, kStart + c.offset);
  EXPECT_EQ(editField(f.ctx, field), c.keyCode);
  EXPECT_EQ(field.fieldText, c.result);
  EXPECT_FALSE(f.screen().cursorVisible());
  // Catches an edit that ends too early but with the right code and text.
  EXPECT_EQ(f.console.keysLeft(), 0) << "keys left unread";
}

// Enter translates only the positions before the cursor: abc gives ABc from offset 2 and stays abc
// from offset 0. F6 does the same, while F3 leaves the text as typed. Going past the last position
// ends the edit, with 1 after typing and 12 after Right. Alt-1 stores byte 0x78, which is also the
// letter x, so a translated entry would show up as X.
const EditCase kEditCases[] = {
    // Backspace and Left at the first position, by mode.
    {"bksp first mode 6 backs out", 6, "___", 0, "{Bksp}", 8, "___"},
    {"bksp first mode 20 backs out", 20, "___", 0, "{Bksp}", 8, "___"},
    {"bksp first mode 0 stays", 0, "___", 0, "{Bksp}x{Enter}", 20, "X__"},
    {"bksp first mode 2 stays", 2, "___", 0, "{Bksp}x{Enter}", 20, "X__"},
    {"bksp moves left without erasing", 6, "abc", 2, "{Bksp}{Bksp}{Enter}", 20, "abc"},
    {"left first mode 6 is up", 6, "___", 0, "{Left}", 3, "___"},
    {"left first mode 0 is up", 0, "___", 0, "{Left}", 3, "___"},
    {"left first mode 20 backs out", 20, "___", 0, "{Left}", 8, "___"},
    {"left first mode 2 stays", 2, "___", 0, "{Left}x{Enter}", 20, "X__"},
    // Enter, typing to the end, Right past the end.
    {"enter first translates nothing", 6, "abc", 0, "{Enter}", 20, "abc"},
    {"enter translates the typed part", 6, "abc", 2, "{Enter}", 20, "ABc"},
    {"typing the last position ends", 6, "__", 0, "ab", 1, "AB"},
    {"right past the end", 6, "ab", 0, "{Right}{Right}", 12, "AB"},
    // Del and Ins.
    {"del on the last position blanks it", 6, "abc", 2, "{Del}{Enter}", 20, "AB_"},
    {"del moves the rest left", 6, "abc", 0, "{Del}{Enter}", 20, "bc_"},
    {"ins then F1 drops the F1", 6, "abc", 0, "{Ins}{F1}{Enter}", 20, "abc"},
    {"ins shifts right and continues", 6, "abc", 0, "{Ins}xy{Enter}", 20, "XYa"},
    {"ins on the last position drops", 6, "abc", 2, "{Ins}x{Enter}", 20, "ABc"},
    {"ins ends at a control key", 6, "abc", 0, "{Ins}{Bksp}z", 1, "Zbc", true},
    // Keys by mode.
    {"up in mode 20 ignored", 20, "_", 0, "{Up}{Enter}", 20, "_"},
    {"up in mode 6", 6, "_", 0, "{Up}", 3, "_"},
    {"down in mode 0", 0, "_", 0, "{Down}", 4, "_"},
    {"down in mode 2 ignored", 2, "_", 0, "{Down}{Enter}", 20, "_"},
    {"pgdn in mode 6 ignored", 6, "_", 0, "{PgDn}{Enter}", 20, "_"},
    {"pgdn in mode 20", 20, "_", 0, "{PgDn}", 27, "_"},
    {"pgup in mode 20", 20, "_", 0, "{PgUp}", 19, "_"},
    {"end in mode 2", 2, "_", 0, "{End}", 9, "_"},
    {"end in mode 3 ignored", 3, "_", 0, "{End}{Enter}", 20, "_"},
    {"home in mode 0", 0, "_", 0, "{Home}", 16, "_"},
    {"home in mode 6 ignored", 6, "_", 0, "{Home}{Enter}", 20, "_"},
    {"f6 in mode 0 translates", 0, "ab", 1, "{F6}", 10, "Ab"},
    {"f6 in mode 6 ignored", 6, "_", 0, "{F6}{Enter}", 20, "_"},
    {"f7 one position mode 6", 6, "_", 0, "{F7}", 40, "_"},
    {"f10 one position mode 6", 6, "_", 0, "{F10}", 43, "_"},
    {"f7 wider field ignored", 6, "__", 0, "{F7}{Enter}", 20, "__"},
    {"f1 f2 f3", 0, "ab", 1, "{F3}", 7, "ab"},
    {"f4 is help", 20, "_", 0, "{F4}", 11, "_"},
    {"f5", 2, "_", 0, "{F5}", 14, "_"},
    {"alt-f4 is the notepad", 6, "_", 0, "{Alt-F4}", 53, "_"},
    // The one-position entry of Alt-1..Alt-8.
    {"alt-1 stored untranslated", 6, "_", 0, "{Alt-1}", 2, "\x78"},
    {"alt-8 stored", 6, "_", 0, "{Alt-8}", 2, "\x7F"},
    {"alt-1 outside mode 6 ignored", 0, "_", 0, "{Alt-1}{Enter}", 20, "_"},
    // Caller flags.
    {"letterExits on a letter", 6, "___", 0, "a", 1, "A__", true},
    {"letterExits not on a digit", 6, "___", 0, "1{Enter}", 20, "1__", true},
    {"letterExits only in the first position", 6, "___", 1, "a{Enter}", 20, "_A_", true},
    {"alnumOnly ignores punctuation", 6, "___", 0, "-a.{Enter}", 20, "A__", false, true},
    {"alnumOnly keeps blanks and digits", 6, "___", 0, "{Space}1{Enter}", 20, " 1_", false, true},
    {"control characters ignored", 6, "___", 0, "{Esc}{Tab}a{Enter}", 20, "A__"},
    // The editor reduced to its common keys: no mode keys, F1-F3 only.
    {"common keys: left and bksp stay in mode 6", 6, "___", 0, "{Left}{Bksp}x{Enter}", 20, "X__",
     false, false, true},
    {"common keys: others ignored", 0, "___", 0, "{F4}{F5}{F6}{Alt-F4}{Up}{Home}{End}x{Enter}", 20,
     "X__", false, false, true},
    {"common keys: f2", 6, "___", 0, "{F2}", 6, "___", false, false, true},
    {"common keys: ins f1 dropped", 6, "___", 0, "{Ins}{F1}x{Enter}", 20, "X__", false, false,
     true},
};

INSTANTIATE_TEST_SUITE_P(KeyTable, EditFieldTable, ::testing::ValuesIn(kEditCases));

// Translation touches only the returned text; the screen keeps the typed lower case, so the two
// expectations differ.
TEST(EditField, EchoesAsTypedAndReturnsTranslated) {
  ConsoleFixture f("ab{Enter}");
  InputField field{kStart, kStart + 2, "___"};
  f.screen().locate(kRow, kStart);
  f.screen().print(field.fieldText);
  f.screen().locate(kRow, kStart);
  EXPECT_EQ(editField(f.ctx, field), keycode::kEnter);
  EXPECT_EQ(field.fieldText, "AB_");
  EXPECT_EQ(f.at(kRow, kStart, kStart + 2), "ab_");
}

TEST(EditField, RefusesCharactersAboveMaxCharCode) {
  ConsoleFixture f(
      "é"
      "a{Enter}");  // CP437 130
  // 130 is above this limit, so the key is dropped without moving the cursor and the a lands in
  // the first position.
  f.state.screen.maxCharCode = 126;
  InputField field{kStart, kStart + 1, "__"};
  f.screen().locate(kRow, kStart);
  EXPECT_EQ(editField(f.ctx, field), keycode::kEnter);
  EXPECT_EQ(field.fieldText, "A_");
}

// With the cursor on b, Del turns abcd into acd_, and the inserted z pushes cd right to give azcd.
// The cursor then stands on c, so the closing Enter translates a and z only.
TEST(EditField, DelAndInsertRedrawTheWholeField) {
  ConsoleFixture f("{Del}{Ins}z{Enter}{Enter}");  // Enter ends insert mode, then the edit
  InputField field{kStart, kStart + 3, "abcd"};
  f.screen().locate(kRow, kStart);
  f.screen().print(field.fieldText);
  f.screen().locate(kRow, kStart + 1);
  editField(f.ctx, field);
  EXPECT_EQ(f.at(kRow, kStart, kStart + 3), "azcd");
  EXPECT_EQ(field.fieldText, "AZcd");
}

// A console that notes the cursor shape whenever a key is waited for.
class ShapeConsole : public ScriptConsole {
 public:
  using ScriptConsole::ScriptConsole;
  // The shape is noted before delegating, so each entry is what shows while that key is awaited,
  // not the effect of the key.
  std::string waitKey() override {
    stops.push_back(screen().cursorStop());
    return ScriptConsole::waitKey();
  }
  std::vector<int> stops;
};

TEST(EditField, InsertModeShowsAHalfCursor) {
  // The odd values tell rounding rules apart: 7 / 2 is 3.5 and gives 4, which truncation would
  // miss; 5 / 2 is 2.5 and gives 2, which rounding up would miss.
  struct Case {
    int stopLine;
    int half;
  } cases[] = {{7, 4}, {5, 2}, {13, 6}, {12, 6}};  // halves go to the even neighbour
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stopLine);
    SharedState s = testing::standardState();
    s.screen.cursorStopLine = c.stopLine;
    ShapeConsole console("{Ins}x{Enter}{Enter}");
    Environment env;
    ProgramContext ctx(s, console, env);
    InputField field{kStart, kStart + 3, "____"};
    console.screen().locate(kRow, kStart);
    editField(ctx, field);
    // One entry per scripted key. The half shape lasts for a single wait, although the first Enter
    // is still needed to leave insert mode.
    EXPECT_EQ(console.stops, (std::vector<int>{c.stopLine, c.half, c.stopLine, c.stopLine}));
  }
}

TEST(EditField, CursorOutsideTheFieldStartsInsideIt) {
  ConsoleFixture f("x{Enter}");
  InputField field{kStart, kStart + 2, "___"};
  // Column 30 lies right of the field's columns 10 to 12, and the start is pulled back to the last
  // position, not the first.
  f.screen().locate(kRow, kStart + 20);
  editField(f.ctx, field);
  EXPECT_EQ(field.fieldText, "__X");
}

// F1, F3 and F4 give 4 plus their number, unlike the editor, where F4 gives 11. F5 and Up return
// the typed code 1 without an echo, so code 1 alone doesn't mean that a character was entered.
TEST(ReadOneKey, FunctionKeysByKeyNumberOthersTyped) {
  struct Case {
    const char* keys;
    int keyCode;
    const char* echo;
  } cases[] = {
      {"{F1}", 5, ""}, {"{F3}", 7, ""}, {"{F4}", 8, ""}, {"{Alt-F4}", 53, ""},
      {"y", 1, "Y"},   {"{F5}", 1, ""}, {"{Up}", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ConsoleFixture f(c.keys);
    f.screen().locate(3, 10);
    KeyRead r = readOneKey(f.ctx);
    EXPECT_EQ(r.keyCode, c.keyCode);
    EXPECT_EQ(f.row(3), *c.echo ? std::string(9, ' ') + c.echo : "");
    EXPECT_FALSE(f.screen().cursorVisible());
  }
}

TEST(ReadOneKey, BlanksTheRestOfAMessageRow) {
  ConsoleFixture f("n");
  f.screen().locate(23, 1);
  f.screen().print(std::string(80, 'x'));
  f.screen().locate(23, 30);
  readOneKey(f.ctx);
  // 29 kept, N in column 30, 49 blanks up to column 79, and column 80 left as it was.
  EXPECT_EQ(f.row(23), std::string(29, 'x') + "N" + std::string(49, ' ') + "x");
}

TEST(TranslateKeys, MapsByFirstOccurrence) {
  SharedState s;
  s.screen.keyMapFrom = "abca";
  s.screen.keyMapTo = "ABCZ";
  EXPECT_EQ(translateKeys(s, "a-b-c-d"), "A-B-C-d");
  s.screen.keyMapTo = "AB";  // a shorter target leaves the rest as typed
  EXPECT_EQ(translateKeys(s, "abc"), "ABc");
}

// Stored colours 1 to 8 are one above the screen colour, so 4 on 2 becomes 3 on 1, and intensity 2
// adds 8 to the foreground, giving 11. Foregrounds 0 and 9 bring their own pair, 7 on 0 and 1 on
// 0, whatever background is stored. On a monochrome display 4 on 2 becomes 7 on 0.
TEST(ApplyFieldColours, ByStoredColourIntensityAndDisplay) {
  struct Case {
    int fg, bg, intensity;
    bool mono;
    int expectFg, expectBg;
  } cases[] = {
      {4, 2, 0, false, 3, 1}, {4, 2, 2, false, 11, 1}, {0, 5, 0, false, 7, 0},
      {9, 5, 0, false, 1, 0}, {4, 2, 0, true, 7, 0},   {8, 1, 2, true, 15, 0},
      {1, 8, 0, false, 0, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fg << "/" << c.bg << " i" << c.intensity);
    ConsoleFixture f;
    f.state.fields.fieldAttr.at(1, attr::kForeground) = c.fg;
    f.state.fields.fieldAttr.at(1, attr::kBackground) = c.bg;
    f.state.fields.fieldAttr.at(1, attr::kIntensity) = c.intensity;
    // The position is zero-based; replace throws std::out_of_range if the record is shorter than
    // 45 characters.
    if (c.mono) f.state.screen.configRecord.replace(45, 4, "MONO");
    applyFieldColours(f.ctx, 1);
    EXPECT_EQ(f.screen().foreground(), c.expectFg);
    EXPECT_EQ(f.screen().background(), c.expectBg);
  }
}

// A count is its character's code minus 35: % is 37 and repeats N twice, $ is 36 and gives one L,
// ' is 39 and gives four. The double quote, 34, comes to -1. 0x7F comes to 92, which the limit
// cuts to 80, leaving no room for the second pair.
TEST(ExpandFieldFormat, RunLengthPairsAndWholeFieldCharacters) {
  struct Case {
    const char* format;
    int length;
    int formatLength;
    const char* mask;
  } cases[] = {
      {"%N$L%N$L%N", 8, 10, "NNLNNLNN"},
      {"%N$L%N$L'N", 10, 10, "NNLNNLNNNN"},
      {"%N$L", 8, 2, "NN"},          // only the given length of the format
      {"(Q", 5, 2, "QQQQQ"},         // whole-field character: the item's length
      {"\"N", 3, 2, ""},             // count below 1 appends nothing
      {"%N#", 3, 3, "NN"},           // a count without its mask character ends it
      {"%N", 3, 40, "NN"},           // a length past the format reads what is there
      {"\x7FX\x7FY", 3, 4, "80 X"},  // capped at 80 characters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    SharedState s = testing::standardState();
    s.fields.fieldFormat.at(2) = c.format;
    s.fields.fieldAttr.at(2, attr::kLength) = c.length;
    std::string mask = expandFieldFormat(s, 2, c.formatLength);
    EXPECT_EQ(mask, std::string(c.mask) == "80 X" ? std::string(80, 'X') : c.mask);
  }
}

}  // namespace
}  // namespace lister
