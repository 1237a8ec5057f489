// lister in a real terminal: started from a shell in tmux on a fresh sample database, driven
// key by key as an operator types, with the screens read back with their colours.
//
// Every key is sent only once the screen that waits for it is up: the programs drop keys typed
// ahead of a prompt, as the original keyboard routine did.
#include <memory>

#include "platform/tmux_session.h"
#include "scenarios/scenario_fixture.h"

namespace lister::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// SGR sequences as tmux reports them: foreground then background.
constexpr const char* kFrame = "\x1b[30m\x1b[47m";     // black on white
constexpr const char* kMenuBox = "\x1b[97m\x1b[45m";   // bright white on magenta
constexpr const char* kMonoBox = "\x1b[97m";           // bright white (on black, unchanged)
constexpr const char* kViewLeft = "\x1b[97m\x1b[44m";  // bright white on blue
constexpr const char* kViewRight = "\x1b[41m";         // ... on red
constexpr const char* kChosen = "\x1b[94m";            // bright blue item number

class TerminalRunTest : public ScenarioTest {
 protected:
  void SetUp() override {
    if (!haveTmuxAndTerminfo("tmux-256color")) GTEST_SKIP() << "tmux is missing";
    ScenarioTest::SetUp();
  }

  // lister as a shell starts it, with its exit status left in the file "status".
  std::unique_ptr<TmuxSession> start(const std::string& config = "lister.toml") {
    dir().writeFile("run.sh", "\"" + std::string(LISTER_BINARY_DIR) + "/lister\" --config \"" +
                                  (dir() / config).string() +
                                  "\" --today 12/22/2026\necho $? > \"" +
                                  (dir() / "status").string() + "\"\n");
    return std::make_unique<TmuxSession>("sh " + (dir() / "run.sh").string(), dir());
  }

  // The exit status once lister has ended; -1 when it is still running after ten seconds.
  int exitStatus() {
    for (int i = 0; i < 200; ++i) {
      std::string status = dir().readFile("status");
      if (!status.empty()) return std::stoi(status);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

  // Waits for `text` on the screen; a screen that never shows it fails the test.
  void expectShown(TmuxSession& tmux, const std::string& text) {
    EXPECT_THAT(tmux.waitFor(text), HasSubstr(text));
  }

  // Waits until the terminal output recorded in `file` holds `bytes`.
  bool outputHas(const std::string& file, const std::string& bytes) {
    for (int i = 0; i < 200; ++i) {
      if (dir().readFile(file).find(bytes) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
};

TEST_F(TerminalRunTest, FirstReportFromTheHostMenuAndBackWithStatus0) {
  auto tmux = start();
  tmux->recordOutput(dir() / "output.raw");
  ASSERT_THAT(tmux->waitFor("5. END"), HasSubstr("╔════════ HOST MENU ═════════╗"));
  tmux->send("1");

  // The report menu: the frame in black on white, the option box in white on magenta.
  std::string pane = tmux->waitFor("6. END", 10, true);
  EXPECT_EQ(pane.rfind(std::string(kFrame) + "╔═══", 0), 0u) << pane;
  EXPECT_THAT(pane, HasSubstr(std::string(kMenuBox) + "┌───────────────────────────┐"));
  EXPECT_THAT(pane, HasSubstr(std::string(kMenuBox) + "│2. UPDATE AND RUN REPORT   │"));

  // The view's relation index is built first.
  tmux->send("1");
  expectShown(*tmux, "ENTER RELATION NAME =>");
  tmux->send("ORDERS");
  tmux->send("Enter");
  expectShown(*tmux, "ENTER DRIVE (A-D) =>");
  tmux->send("B");
  ASSERT_THAT(tmux->waitFor("ARE COMPLETED", 30), HasSubstr("RELATIONSHIPS FOR B:ORDERS"));
  tmux->send("Enter");
  tmux->waitForGone("ARE COMPLETED");

  tmux->send("2");
  pane = tmux->waitFor("E. END", 10, true);
  EXPECT_THAT(pane, HasSubstr(std::string(kViewLeft) + "┌───"));
  EXPECT_THAT(pane, HasSubstr(std::string(kViewLeft) + "│ 3. ORDERS WITH ALL THEIR LINES   "));
  EXPECT_THAT(pane, HasSubstr(std::string(kViewRight) + " ( ORDDETL   )│"));
  tmux->send("3");
  expectShown(*tmux, "ENTER DRIVE (A-D) =>");
  tmux->send("B");
  expectShown(*tmux, "UPDATE CURRENT VIEW");
  tmux->send("N");
  pane = tmux->waitFor("FIELD_NUMBER");
  ASSERT_THAT(pane, HasSubstr("11DUE DATE"));

  // Ins in the field shows the insert cursor (a steady underline) until the key it inserts.
  tmux->send("IC");
  EXPECT_TRUE(outputHas("output.raw", "\x1b[4 q"));
  tmux->send("1");
  expectShown(*tmux, "ENTER =>1 ");  // the answer field starts blank
  tmux->send("Enter");
  pane = tmux->waitFor(std::string(kChosen) + " 1", 10, true);
  EXPECT_THAT(pane, HasSubstr(std::string(kChosen) + " 1\x1b[37mORDER NO"));
  std::string output = dir().readFile("output.raw");
  EXPECT_NE(output.find("\x1b[2 q", output.find("\x1b[4 q")), std::string::npos)
      << "the cursor is a block again";
  tmux->send("9");
  tmux->send("Enter");
  pane = tmux->waitFor(std::string(kChosen) + " 9", 10, true);
  EXPECT_THAT(pane, Not(HasSubstr(std::string(kChosen) + " 2")));

  // A terminal made too small says so; made large enough again it shows the same screen.
  std::string before = tmux->capture(true);
  tmux->resize(60, 20);
  EXPECT_THAT(tmux->waitFor("TERMINAL TOO SMALL"),
              HasSubstr("TERMINAL TOO SMALL: NEED 80x25, HAVE 60x20"));
  tmux->resize(80, 25);
  expectShown(*tmux, "FIELD_NUMBER");
  EXPECT_EQ(tmux->capture(true), before);

  tmux->send("M");
  expectShown(*tmux, "D-DISPLAY");
  tmux->send("D");
  pane = tmux->waitFor("-CONTINUE", 30);
  EXPECT_THAT(pane, HasSubstr("ORDER  LINE VALUE"));
  EXPECT_THAT(pane, HasSubstr("R00001  $5,529.60"));
  EXPECT_THAT(pane, HasSubstr("S-SEARCH    L-SCROLL    ◄─┘-CONTINUE   End Key-ABORT"));

  // F3 ends the report, leaves the field screen and the report menu.
  tmux->send("F3");
  expectShown(*tmux, "FIELDS SELECTED");
  tmux->send("F3");
  expectShown(*tmux, "1. BUILD MULTI FILE DATA");
  tmux->send("F3");
  expectShown(*tmux, "HOST MENU");
  tmux->send("5");
  EXPECT_EQ(exitStatus(), 0) << tmux->capture();
}

TEST_F(TerminalRunTest, MonochromeConfigurationDrawsTheMenuBoxOnBlack) {
  std::string config = dir().readFile("lister.toml");
  const std::string access = "hostAccessName = \"ADM1\"\n";
  ASSERT_NE(config.find(access), std::string::npos);
  config.replace(config.find(access), access.size(),
                 access + "configRecord = \"" + std::string(45, ' ') + "MONO\"\n");
  dir().writeFile("mono.toml", config);

  auto tmux = start("mono.toml");
  expectShown(*tmux, "5. END");
  tmux->send("1");
  std::string pane = tmux->waitFor("6. END", 10, true);
  EXPECT_THAT(pane, HasSubstr("\x1b[40m" + std::string(24, ' ') + kMonoBox + "┌──────"));
  EXPECT_THAT(pane, Not(HasSubstr("\x1b[45m")));
  tmux->send("F3");
  expectShown(*tmux, "HOST MENU");
  tmux->send("5");
  EXPECT_EQ(exitStatus(), 0) << tmux->capture();
}

// On the "TERMINAL TOO SMALL" screen no key reaches the programs, but F3 ends lister and Ctrl-C
// interrupts it; either way the terminal is given back (the alternate screen is left).
TEST_F(TerminalRunTest, F3AndCtrlCEndListerFromTheTooSmallScreen) {
  struct Case {
    const char* key;
    int status;
  };
  for (const Case& c : {Case{"F3", 0}, Case{"C-c", 130}}) {
    SCOPED_TRACE(c.key);
    std::filesystem::remove(dir() / "status");
    auto tmux = start();
    tmux->recordOutput(dir() / "output.raw");
    expectShown(*tmux, "5. END");
    tmux->resize(60, 20);
    expectShown(*tmux, "F3 ENDS LISTER");
    tmux->send(c.key);
    EXPECT_EQ(exitStatus(), c.status) << tmux->capture();
    EXPECT_TRUE(outputHas("output.raw", "\x1b[?1049l")) << "the terminal is restored";
    std::filesystem::remove(dir() / "output.raw");
  }
}

}  // namespace
}  // namespace lister::testing
