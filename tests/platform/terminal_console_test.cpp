// The terminal backend in a real terminal: the probe program runs inside a detached tmux
// session; the test sends keys with tmux and reads the pane back.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/tmux_session.h"

namespace lister {
namespace {

using lister::testing::haveTmuxAndTerminfo;
using lister::testing::TmuxSession;

struct TerminalCase {
  const char* term;
  const char* frameColours;  // SGR codes in front of the frame: bright yellow on blue
};

class TerminalConsoleInTmux : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalConsoleInTmux, DrawsGlyphsInColoursAndDecodesKeys) {
  const TerminalCase& c = GetParam();
  if (!haveTmuxAndTerminfo(c.term))
    GTEST_SKIP() << "tmux or the " << c.term << " terminfo is missing";
  lister::testing::TempDir tmp;
  TmuxSession tmux(LISTER_TERMINAL_PROBE, tmp, c.term);
  std::string pane = tmux.waitFor("READY");
  ASSERT_NE(pane.find("READY"), std::string::npos) << pane;

  // Box bytes 201/205/187/186/200/188 and the control bytes 1, 7, 27, 155 as glyphs.
  EXPECT_NE(pane.find("╔══"), std::string::npos) << pane;
  EXPECT_NE(pane.find("═╗\n"), std::string::npos) << pane;
  EXPECT_NE(pane.find("║ ☺•←¢"), std::string::npos) << pane;
  EXPECT_NE(pane.find("╚══"), std::string::npos) << pane;
  EXPECT_NE(pane.find("═╝\n"), std::string::npos) << pane;
  for (char ch : pane)
    EXPECT_FALSE(static_cast<unsigned char>(ch) < 32 && ch != '\n')
        << "raw control byte " << int(ch);
  std::string coloured = tmux.capture(true);
  EXPECT_EQ(coloured.rfind(c.frameColours, 0), 0u) << coloured.substr(0, 40);
  EXPECT_NE(coloured.find("\x1b[31m\x1b[47m☺"), std::string::npos) << "red on light grey";

  tmux.send("F1 F2 F3 F4 M-F4 Up Down Left Right Home End PPage NPage IC DC");
  tmux.waitFor("[0;83]");
  tmux.send("M-s M-1 M-8 BSpace Enter");
  tmux.waitFor("[13]");
  tmux.send("Escape");
  tmux.waitFor("[27]");
  tmux.send("Escape Up Escape é");  // each right after an ESC: not Alt combinations
  tmux.waitFor("[27][130]");
  tmux.send("M-Up C-Left S-F2 M-PPage");
  tmux.waitFor("[0;153]");
  tmux.send("a é");
  pane = tmux.waitFor("[97][130]");  // [130] alone is on the pane already, after Esc é
  std::string expected;
  // F1-F4, Alt-F4, cursor keys, Alt-S, Alt-1, Alt-8, Backspace, Enter, Esc, Esc Up Esc é,
  // Alt-Up, Ctrl-Left,
  // Shift-F2, Alt-PgUp, a letter and a CP437 letter.
  for (const char* key :
       {"0;59", "0;60", "0;61", "0;62",  "0;107", "0;72",  "0;80",  "0;75", "0;77", "0;71", "0;79",
        "0;73", "0;81", "0;82", "0;83",  "0;31",  "0;120", "0;127", "8",    "13",   "27",   "27",
        "0;72", "27",   "130",  "0;152", "0;115", "0;85",  "0;153", "97",   "130"})
    expected += fmt::format("[{}]", key);
  std::string keyRows = pane.substr(pane.find("READY\n") + 6);
  std::erase(keyRows, '\n');
  EXPECT_EQ(keyRows, expected) << pane;
}

TEST(TerminalConsoleResize, TooSmallATerminalShowsANoteUntilItFitsAgain) {
  if (!haveTmuxAndTerminfo("tmux-256color")) GTEST_SKIP() << "tmux is missing";
  lister::testing::TempDir tmp;
  TmuxSession tmux(LISTER_TERMINAL_PROBE, tmp);
  ASSERT_NE(tmux.waitFor("READY").find("READY"), std::string::npos);
  tmux.resize(60, 20);
  std::string pane = tmux.waitFor("TERMINAL TOO SMALL");
  EXPECT_EQ(pane.substr(0, pane.find('\n')),
            "TERMINAL TOO SMALL: NEED 80x25, HAVE 60x20. F3 ENDS LISTER")
      << pane;
  tmux.send("x");  // typed blind: not taken
  tmux.resize(80, 25);
  pane = tmux.waitFor("READY");
  EXPECT_EQ(pane.rfind("╔══", 0), 0u) << pane;
  tmux.send("y");
  pane = tmux.waitFor("[121]");
  EXPECT_NE(pane.find("READY\n[121]\n"), std::string::npos) << pane;
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalConsoleInTmux,
    ::testing::Values(TerminalCase{"tmux-256color", "\x1b[93m\x1b[44m╔"},  // 16 colours
                      TerminalCase{"tmux", "\x1b[1m\x1b[33m\x1b[44m╔"}),   // 8 colours + bold
    [](const auto& info) {
      return std::string(info.param.term == std::string("tmux") ? "EightColours"
                                                                : "SixteenColours");
    });

}  // namespace
}  // namespace lister
