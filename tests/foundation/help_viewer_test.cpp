/*
 * Exercises the help viewer and the notepad from end to end, with a real help file in a temporary
 * directory and scripted keys. SetUp writes the file, configure enters the matching layout, index
 * and options in a fixture's state, and showHelp or takeNotes then runs until its script tells it
 * to leave. Two endings are used on purpose: a script that is used up exactly shows that the
 * dialogue returned, while one that runs out throws ScriptExhausted and leaves the screen as it
 * stood at that prompt. File, layout and index have to agree, so a change to one of them needs the
 * others changed too.
 */
#include "foundation/help_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "formats/help_file.h"
#include "foundation/console_fixture.h"
#include "foundation/start_up.h"
#include "platform/file_ops.h"
#include "platform/temp_dir.h"

namespace lister {
namespace {

using testing::ConsoleFixture;
using testing::setOption;

constexpr int kRecordLength = 40;
// The columns are row, column, length, column offset and start in the record. Field 2 covers bytes
// 7 to 36, and field 3 covers 37 to 46 of a 40-byte record, so only its first four bytes exist.
const std::vector<HelpField> kLayout = {
    {2, 3, 6, 0, 1},    // 1: topic id
    {4, 3, 30, 2, 7},   // 2: text, shown from column 5
    {6, 3, 10, 0, 37},  // 3: runs 6 bytes past the record: read as blanks
};

// A help file of four pages in a fresh directory mapped as drive A, and the index the host
// would load for it.
class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeHelpFile({{"0.00.1", "CONTENTS", "END"},
                   {"2.03", "PRESS {F1} TO EXIT"},
                   {"2.03.3", "SUBTOPIC {OPEN"},
                   {"4.01", "LAST PAGE"}});
  }

  void writeHelpFile(const std::vector<std::vector<std::string>>& pages) {
    // Field 3 runs past the record, so its text (which fits the record) goes in by hand.
    std::vector<std::string> records;
    const std::vector<HelpField> inside(kLayout.begin(), kLayout.begin() + 2);
    // The texts are copied because the loop shortens them; the third one is set aside before the
    // resize drops it.
    for (auto texts : pages) {
      std::string third = texts.size() > 2 ? texts[2] : "";
      texts.resize(std::min<size_t>(texts.size(), 2));
      records.push_back(buildHelpPage(inside, texts, kRecordLength));
      // Offset 36 is position 37, the start of field 3. Equal lengths on both sides keep the
      // record at 40 bytes, provided the text has at most four characters.
      records.back().replace(36, third.size(), third);
    }
    writeFileAtomic(dir_ / "HELP.TXT", buildHelpFile(records, kRecordLength));
  }

  // The state of a standard configuration with the help index and menu options.
  void configure(ConsoleFixture& f) {
    // The name "A:HELP.TXT" leads to the temporary directory only through this mapping.
    f.env.drives.set('A', dir_.path());
    auto& h = f.state.help;
    h.helpFileName = "A:HELP.TXT";
    h.helpRecordLength = kRecordLength;
    h.helpIdField = 1;
    h.helpTopicCount = static_cast<int>(kLayout.size());
    h.helpIndexSize = 4;
    h.helpFileTag = "4.01";
    // The tables take their sizes from the counts set above, so this call has to come before the
    // entries are filled in.
    f.state.sizeTables();
    for (int i = 1; i <= h.helpTopicCount; ++i) {
      const HelpField& l = kLayout[static_cast<size_t>(i - 1)];
      int values[] = {l.row, l.column, l.length, l.columnOffset, l.start};
      for (int v = 1; v <= 5; ++v) h.helpLayout.at(i, v) = values[v - 1];
    }
    const char* ids[] = {"0.00.1", "2.03", "2.03.3", "4.01"};
    for (int i = 1; i <= 4; ++i) {
      h.helpIndexIds.at(i) = ids[i - 1];
      h.helpIndexRecords.at(i) = i;
    }
    setOption(f.state, 60, "N", "NEXT PAGE");
    setOption(f.state, 61, "P", "PREVIOUS PAGE");
    setOption(f.state, 34, "S", "SELECT");
    setOption(f.state, 78, "E", "END");
  }

  // The topic id shown on the page.
  static std::string shownTopic(const ConsoleFixture& f) { return f.at(2, 3, 8); }

  testing::TempDir dir_;
};

// An id matches as a prefix and the first hit in index order wins: "2.0" finds 2.03, while "2.03."
// can only find 2.03.3.
TEST_F(HelpTest, FindsTheFirstTopicStartingWithTheId) {
  struct Case {
    const char* id;
    const char* shown;
  } cases[] = {{"2.03", "2.03  "},
               {"2.0", "2.03  "},
               {"2.03.", "2.03.3"},
               {"0", "0.00.1"},
               {"4.01", "4.01  "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ConsoleFixture f("E");
    configure(f);
    showHelp(f.ctx, c.id);
    EXPECT_EQ(shownTopic(f), c.shown);
    EXPECT_EQ(f.console.keysLeft(), 0);
  }
}

TEST_F(HelpTest, UnknownTopicsAndBadIdsReturnAtOnce) {
  for (const char* id : {"3", "2.04", "5", "", "2.03.3.1", "1"}) {
    SCOPED_TRACE(id);
    ConsoleFixture f("");  // a key read would throw ScriptExhausted
    configure(f);
    showHelp(f.ctx, id);
    EXPECT_EQ(f.row(2), "");
  }
}

// Every failure to reach a page must look the same to the user: no message, no key read and no
// page drawn.
TEST_F(HelpTest, RecordsOutOfRangeAndMissingFilesEndSilently) {
  {
    ConsoleFixture f("");
    configure(f);
    f.state.help.helpIndexRecords.at(2) = 5;  // above helpIndexSize
    showHelp(f.ctx, "2.03");
    EXPECT_EQ(f.row(2), "");
  }
  {
    writeHelpFile({{"0.00.1", "CONTENTS"}});  // the file ends before record 2
    ConsoleFixture f("");
    configure(f);
    showHelp(f.ctx, "2.03");
    EXPECT_EQ(f.row(2), "");
  }
  {
    ConsoleFixture f("");
    configure(f);
    f.state.help.helpFileName = "A:NOHELP.TXT";
    showHelp(f.ctx, "2.03");
    f.state.help.helpFileName = "A:..\\HELP.TXT";
    showHelp(f.ctx, "2.03");
    EXPECT_EQ(f.row(2), "");
  }
  {
    ConsoleFixture f("");
    configure(f);
    f.state.help.helpTopicCount = 0;  // help not available
    f.state.sizeTables();
    showHelp(f.ctx, "2.03");
    EXPECT_EQ(f.row(2), "");
  }
}

// Next and previous stay put at the last and first page. F1 swaps the current page with the one
// shown before, so pressing it twice leads back to 4.01. Inside the topic prompt F1 only drops the
// entry.
TEST_F(HelpTest, BrowsingStopsAtTheEndsAndF1ReturnsToThePageShownBefore) {
  struct Case {
    const char* start;
    const char* keys;
    const char* shown;
  } cases[] = {
      {"4.01", "n", "4.01  "},
      {"4.01", "p", "2.03.3"},
      {"0", "p", "0.00.1"},
      {"0", "nn", "2.03.3"},
      {"2.03.3", "pppp", "0.00.1"},
      {"2.03", "s4.01{Enter}", "4.01  "},
      {"2.03", "s4.01{Enter}{F1}", "2.03  "},
      {"2.03", "s4.01{Enter}{F1}{F1}", "4.01  "},
      {"2.03", "s9{Enter}", "2.03  "},  // not found: the page stays
      {"2.03", "s{Enter}", "2.03  "},
      {"2.03", "s{F1}", "2.03  "},
      {"2.03", "xz", "2.03  "},  // no such option: the menu again
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.keys);
    // The added "e" picks END, so each run returns, and an empty script afterwards proves that no
    // earlier key ended the help too soon.
    ConsoleFixture f(std::string(c.keys) + "e");
    configure(f);
    showHelp(f.ctx, c.start);
    EXPECT_EQ(shownTopic(f), c.shown);
    EXPECT_EQ(f.console.keysLeft(), 0);
  }
}

// These scripts carry no END choice: F2 and F3 leave from the menu, and F3 also leaves the whole
// help from the topic prompt.
TEST_F(HelpTest, F2F3AndTheTopicPromptEndTheHelp) {
  for (const char* keys : {"{F2}", "{F3}", "s{F3}"}) {
    SCOPED_TRACE(keys);
    ConsoleFixture f(keys);
    configure(f);
    showHelp(f.ctx, "2.03");
    EXPECT_EQ(f.console.keysLeft(), 0);
  }
  ConsoleFixture f("");
  configure(f);
  for (int k : {60, 61, 34, 78}) f.state.options.optionTable.at(3, k) = "N";
  showHelp(f.ctx, "2.03");  // no option enabled: shown, then left without a key
  EXPECT_EQ(shownTopic(f), "2.03  ");
}

// The script stops after "s", so the exception comes at the prompt's first key and the screen can
// be checked as the user would see it. The six underscores match the length of a topic id.
TEST_F(HelpTest, TopicPromptLayout) {
  ConsoleFixture f("s");
  configure(f);
  EXPECT_THROW(showHelp(f.ctx, "2.03"), ScriptExhausted);
  EXPECT_EQ(f.row(22), "ENTER SELECTION =>______");
  EXPECT_EQ(f.row(24), " NOTE: ENTER  0.00.1  TO DISPLAY TABLE OF CONTENTS");
  EXPECT_EQ(f.cell(22, 1).fg, 15);
  EXPECT_EQ(f.cell(22, 1).bg, 1);
}

TEST_F(HelpTest, PageInFrameModeTwoWithMarkup) {
  ConsoleFixture f("");
  configure(f);
  EXPECT_THROW(showHelp(f.ctx, "2.03"), ScriptExhausted);
  EXPECT_EQ(f.row(1), "");  // frame mode 2: no top border
  EXPECT_EQ(f.row(4), "    PRESS  F1  TO EXIT");
  // The text starts in column 3 + 2 = 5 and the opening brace is its seventh character, hence
  // column 11. Both braces are shown as blanks and belong to the highlight, which therefore covers
  // columns 11 to 14.
  const int at = 5 + 6;  // the blank before "F1"
  for (int c = at; c <= at + 3; ++c) {
    EXPECT_EQ(f.cell(4, c).fg, 15) << c;
    EXPECT_EQ(f.cell(4, c).bg, 4) << c;
  }
  EXPECT_EQ(f.cell(4, 5).bg, 1);
  EXPECT_EQ(f.cell(4, at + 4).bg, 1);
  EXPECT_EQ(f.at(22, 4, 13), "ENTER =>__");
}

// A brace without its partner is still replaced by a blank, and the text behind it is shown. With
// "MONO" in the configuration record the highlight becomes black on 7 instead of using colours.
TEST_F(HelpTest, MarkupWithoutClosingBraceAndOnMonochrome) {
  ConsoleFixture f("");
  configure(f);
  f.state.screen.configRecord.replace(45, 4, "MONO");
  EXPECT_THROW(showHelp(f.ctx, "2.03.3"), ScriptExhausted);
  EXPECT_EQ(f.row(4), "    SUBTOPIC  OPEN");
  EXPECT_EQ(f.cell(4, 5).bg, 0);

  ConsoleFixture g("");
  configure(g);
  g.state.screen.configRecord.replace(45, 4, "MONO");
  EXPECT_THROW(showHelp(g.ctx, "2.03"), ScriptExhausted);
  EXPECT_EQ(g.cell(4, 12).fg, 0);
  EXPECT_EQ(g.cell(4, 12).bg, 7);
}

TEST_F(HelpTest, FieldPastTheRecordShowsItsPartInside) {
  ConsoleFixture f("");
  configure(f);
  EXPECT_THROW(showHelp(f.ctx, "0"), ScriptExhausted);
  EXPECT_EQ(f.row(6), "  END");
}

// The note stays in small letters because End, unlike Enter, stores the line as typed.
TEST_F(HelpTest, NotepadFromTheHelpMenu) {
  ConsoleFixture f("{Alt-F4}memo{End}e");
  configure(f);
  showHelp(f.ctx, "2.03");
  EXPECT_EQ(f.state.help.noteLines.at(1), "memo");
}

TEST(TakeNotes, EditsTheLinesInTurnAndRestoresTheScreenMode) {
  ConsoleFixture f("first{Enter}second{Enter}third{Enter}again{Enter}{End}");
  f.state.handover.statusCode = 6;
  takeNotes(f.ctx);
  EXPECT_EQ(f.state.help.noteLines.at(1), "AGAIN");  // after line 3 back to line 1
  EXPECT_EQ(f.state.help.noteLines.at(2), "SECOND");
  EXPECT_EQ(f.state.help.noteLines.at(3), "THIRD");
  EXPECT_EQ(f.state.handover.statusCode, 6);
  EXPECT_EQ(f.row(21), std::string(80, '\xCD'));
  EXPECT_EQ(f.cell(21, 1).bg, 7);
  for (int r = 22; r <= 24; ++r) EXPECT_EQ(f.row(r), "") << r;
}

TEST(TakeNotes, TitleLinesAndBackingOutRestartsAtLineOne) {
  ConsoleFixture f("ab{Enter}{Bksp}z");
  f.state.help.noteLines.at(3) = "KEPT";
  EXPECT_THROW(takeNotes(f.ctx), ScriptExhausted);
  EXPECT_EQ(f.row(21), "TAKE NOTES!" + std::string(15, ' ') + "PRESS  End Key  WHEN DONE");
  EXPECT_EQ(f.cell(21, 80).bg, 7);
  EXPECT_EQ(f.cell(25, 40).bg, 7);
  EXPECT_EQ(f.row(22), " zB");  // line 1 again: "z" typed over "AB", shown as typed
  EXPECT_EQ(f.row(24), " KEPT");
  EXPECT_EQ(f.cell(22, 1).fg, 15);
  EXPECT_EQ(f.state.handover.statusCode, 6);  // restored even when the run ends inside
}

// Two programs in turn on one state block: the notes typed in the first are there in the next.
class NoteTaker {
 public:
  // The context is built over a state block owned by the caller, so what one run leaves there is
  // visible to the next object, even with another console.
  NoteTaker(SharedState& s, Console& c, Environment& e) : ctx_(s, c, e) {}
  ProgramName run() {
    startProgram(ctx_.state);
    takeNotes(ctx_);
    return handOver(ctx_.state, ProgramName::ListSift, 6);
  }

 private:
  ProgramContext ctx_;
};

// Keeps the message row as it was when the first key was waited for.
class FirstScreenConsole : public ScriptConsole {
 public:
  using ScriptConsole::ScriptConsole;
  // The row is copied before the key is handed out, so it shows what the program drew by itself. A
  // full row is never empty, which lets the empty string mean that no row has been kept yet.
  std::string waitKey() override {
    if (firstRows.empty()) firstRows = screen().rowBytes(22);
    return ScriptConsole::waitKey();
  }
  std::string firstRows;
};

TEST(TakeNotes, LinesSurviveAHandOver) {
  SharedState state = testing::standardState();
  Environment env;
  {
    ScriptConsole console("call{Enter}smith{End}");
    EXPECT_EQ(NoteTaker(state, console, env).run(), ProgramName::ListSift);
  }
  FirstScreenConsole console("{Enter}{Enter}tomorrow{End}");
  NoteTaker(state, console, env).run();
  EXPECT_EQ(console.firstRows.substr(0, 7), " CALL  ");
  EXPECT_EQ(state.help.noteLines.at(1), "CALL");
  EXPECT_EQ(state.help.noteLines.at(2), "smith");  // End keeps the line as typed
  EXPECT_EQ(state.help.noteLines.at(3), "tomorrow");
}

TEST(ShowNotes, ShowsWithoutEditing) {
  ConsoleFixture f("");
  f.state.help.noteLines.at(2) = "REMEMBER";
  showNotes(f.ctx);
  EXPECT_EQ(f.row(23), " REMEMBER");
}

}  // namespace
}  // namespace lister
