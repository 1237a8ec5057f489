// F4 and Alt-F4 on the screens of LISTASK: the topic each screen names, the redraw after help,
// and the notepad returning to the question it interrupted.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "foundation/help_topics.h"
#include "query_fixture.h"

namespace lister {
namespace {

using testing::AskRun;
using testing::TempDir;

// Each script ends on F4, so run() runs out of keys with the help still on the screen and throws
// ScriptExhausted. That throw is the expected end; shownTopic() then reads which topic is up.
TEST(HelpKeys, EveryScreenShowsItsOwnTopic) {
  struct Case {
    const char* screen;
    const char* keys;
    std::string_view topic;
    // Optional, and last in the struct so that most rows can leave it out. An empty std::function
    // throws when it is called, hence the check before the call below.
    std::function<void(SharedState&)> setUp = nullptr;
  };
  const Case cases[] = {
      {"field screen", "{F4}", helptopic::kReportMenu},
      {"main menu of a report", "M {F4}", helptopic::kReportMenu},
      {"main menu of an extract", "M {F4}", helptopic::kExtractMenu,
       [](SharedState& s) { s.report.reportKind = 1; }},
      {"report style menu", "M Y {F4}", helptopic::kReportStyle},
      {"form name prompt", "M F {F4}", helptopic::kFormName},
      {"form drive question", "M F REP{Enter} {F4}", helptopic::kFormName},
      {"cancel menu", "C {F4}", helptopic::kCancelMenu},
      {"sort menu", "S {F4}", helptopic::kSortScreen},
      {"sort start prompt", "S 03 P {F4}", helptopic::kSortScreen},
      {"query prompt", "Q {F4}", helptopic::kQueryPrompt},
      {"field specifications", "F {F4}", helptopic::kFieldSpecs},
      {"field specification edit", "F 01 P {F4}", helptopic::kFieldSpecs},
      {"totals", "T {F4}", helptopic::kTotals},
      {"overview", "O {F4}", helptopic::kOverview},
      {"table name prompt", "L {F4}", helptopic::kSelectionTable},
      {"table drive question", "V ABC{Enter} {F4}", helptopic::kSelectionTable},
      {"printer prompt", "P {F4}", helptopic::kPrinterPrompt},
  };
  for (const Case& c : cases) {
    TempDir dir;
    AskRun r(c.keys);
    // Has to come before run(): without installed help F4 counts as an unrecognised answer and no
    // topic would show.
    testing::installHelp(r.f, dir.path());
    if (c.setUp) c.setUp(r.f.state);
    EXPECT_THROW(r.run(), ScriptExhausted) << c.screen;
    EXPECT_EQ(testing::shownTopic(r.f), c.topic) << c.screen;
  }
}

// The script goes on after F4, so X is still answered on the field screen and leaves with
// statusCode 6.
TEST(HelpKeys, WithoutHelpF4IsAnUnrecognisedAnswer) {
  AskRun r("{F4} X");
  EXPECT_EQ(r.run(), ProgramName::ListHome);
  EXPECT_EQ(r.f.state.handover.statusCode, 6);
}

TEST(HelpKeys, AfterHelpTheFieldScreenIsSetUpWithTheNumberRedraw) {
  TempDir dir;
  // E leaves the help, and the script then ends on the redrawn field screen, which is what the
  // checks read.
  AskRun r("02 {F4} E");
  testing::installHelp(r.f, dir.path());
  EXPECT_THROW(r.run(), ScriptExhausted);
  // Item 2 (row 3) selected: bright blue; item 1 (row 2) white; the captions are back.
  EXPECT_EQ(r.f.at(2, 3, 8), " 1NAME");
  EXPECT_EQ(r.f.cell(3, 4).fg, 9);
  EXPECT_EQ(r.f.cell(2, 4).fg, 15);
  EXPECT_NE(r.f.row(21).find(" FIELDS SELECTED "), std::string::npos) << r.f.row(21);
  EXPECT_EQ(r.f.state.report.fieldScreenActive, 1);
}

// statusCode 140 shows that N was answered, so help opened from the main menu does not come back
// to that menu.
TEST(HelpKeys, HelpOnTheMainMenuLeadsToTheFieldScreen) {
  TempDir dir;
  AskRun r("M {F4} E N");  // N (a new view) is offered on the field screen only
  testing::installHelp(r.f, dir.path());
  EXPECT_EQ(r.run(), ProgramName::ListHome);
  EXPECT_EQ(r.f.state.handover.statusCode, 140);
}

// The key after {End} tells where the notepad returned to. In the query row #6<5 is typed without
// a second Q, and in the printer row 3 without a second P, so both prompts must still be open.
TEST(HelpKeys, TheNotepadReturnsToTheQuestionItInterrupted) {
  struct Case {
    const char* screen;
    const char* keys;
    ProgramName next;
    int statusCode;
  };
  const Case cases[] = {
      {"field screen", "{Alt-F4} note{End} N", ProgramName::ListHome, 140},
      {"main menu: the field screen follows", "M {Alt-F4} note{End} N", ProgramName::ListHome, 140},
      {"query prompt", "Q {Alt-F4} note{End} #6<5{Enter} M D", ProgramName::ListSift, 6},
      {"cancel menu", "C {Alt-F4} note{End} E N", ProgramName::ListHome, 140},
      {"table name prompt", "L {Alt-F4} note{End} {F1} N", ProgramName::ListHome, 140},
      {"printer prompt", "P {Alt-F4} note{End} 3{Enter} N", ProgramName::ListHome, 140},
      {"overview", "O {Alt-F4} note{End} E N", ProgramName::ListHome, 140},
      {"sort menu", "S {Alt-F4} note{End} E N", ProgramName::ListHome, 140},
  };
  for (const Case& c : cases) {
    AskRun r(c.keys);
    EXPECT_EQ(r.run(), c.next) << c.screen;
    EXPECT_EQ(r.f.state.handover.statusCode, c.statusCode) << c.screen;
    // The note has to survive the rest of the dialogue up to the hand-over. installHelp() is not
    // called here, as the notepad works without it.
    EXPECT_EQ(r.f.state.help.noteLines.at(1), "note") << c.screen;
  }
}

}  // namespace
}  // namespace lister
