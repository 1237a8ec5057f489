#include "output/capture_viewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "output/capture_search.h"
#include "output/report_run_fixture.h"
#include "platform/file_lock.h"
#include "platform/file_ops.h"

namespace lister {
namespace {

TEST(CaptureSearch, SearchTextAndWindows) {
  EXPECT_EQ(searchTextOf("TO_AL___ __"), "TO AL");
  EXPECT_EQ(searchTextOf("____"), "");
  const std::vector<std::string> lines = {"", "A", "B", "X", "C", "X", "D", "E", "X", "F"};
  auto line = [&](int m) { return lines[static_cast<size_t>(m)]; };
  EXPECT_EQ(findForward(line, 1, 9, "X", {}).found, 3);
  EXPECT_EQ(findForward(line, 4, 9, "X", {}).found, 5);
  EXPECT_EQ(findForward(line, 9, 9, "Q", {}).found, 0);
  EXPECT_EQ(findBackward(line, 8, 2, "X", {}).found, 5);  // window 6..7, then 4..5
  EXPECT_EQ(findBackward(line, 3, 2, "X", {}).found, 0);
  EXPECT_FALSE(findForward(line, 1, 9, "Q", {}).interrupted());
  // Stopped before line 3: nothing found, and it tells where it stopped.
  int asked = 0;
  const SearchResult stopped = findForward(line, 1, 9, "X", [&] { return ++asked == 3; });
  EXPECT_EQ(stopped.found, 0);
  EXPECT_EQ(stopped.stoppedAt, 3);
}

class ScreenReportRun : public test::ReportRun {
 protected:
  void SetUp() override {
    ReportRun::SetUp();
    s.report.outputCode = 1;
    s.report.reportStyle = 2;
    s.screen.keyMapFrom = "abcdefghijklmnopqrstuvwxyz";
    s.screen.keyMapTo = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  }
  void records(int n) {
    std::vector<std::string> r;
    for (int i = 1; i <= n; ++i) r.push_back(i == 10 ? "SALEA1tota   1" : "SALEA1ANN    1");
    writeData(r);
  }
};

TEST_F(ScreenReportRun, EndStopsCapturingAndLaterPagesAskForAKey) {
  records(40);
  run("{End} x x");
  EXPECT_EQ(console->keysLeft(), 0);
  const std::string screen = console->screen().text();
  const auto processed = screen.find("40  RECORDS PROCESSED");
  ASSERT_NE(processed, std::string::npos) << screen;
  EXPECT_NE(screen.find(", PRESS ANY KEY TO PROCEED", processed), std::string::npos) << screen;
  EXPECT_FALSE(fileThere("SCREEN.PRT"));
}

TEST_F(ScreenReportRun, AnotherReportsCaptureIsLeftAloneAndPagesAskForAKey) {
  records(40);
  writeFileAtomic(dir_ / "SCREEN.PRT", "theirs");
  std::optional<FileLock> theirs = FileLock::tryLock(dir_ / "SCREEN.PRT", LockMode::Exclusive);
  ASSERT_TRUE(theirs);
  run("x x x");
  EXPECT_EQ(console->keysLeft(), 0);
  const std::string screen = console->screen().text();
  const auto processed = screen.find("40  RECORDS PROCESSED");
  ASSERT_NE(processed, std::string::npos) << screen;
  EXPECT_NE(screen.find(", PRESS ANY KEY TO PROCEED", processed), std::string::npos) << screen;
  EXPECT_EQ(readWholeFile(dir_ / "SCREEN.PRT"), "theirs");
}

TEST_F(ScreenReportRun, SearchThroughTheKeyMapAndNotFound) {
  records(20);
  std::ostringstream log;
  console = nullptr;
  auto c = std::make_unique<ScriptConsole>("S ZZZ{Enter} x S tota{Enter} E {Enter} {Enter}",
                                           ScriptOptions{25, 40, &log});
  ListPrnt program(s, *c, env);
  EXPECT_EQ(program.run(), ProgramName::ListHome);
  EXPECT_EQ(c->keysLeft(), 0);
  const std::string screens = log.str();
  EXPECT_NE(screens.find("ZZZ - NOT FOUND"), std::string::npos);
  // The found line is shown at the top of the screen.
  EXPECT_NE(screens.find("\nSALE A1 tota"), std::string::npos);
  EXPECT_FALSE(fileThere("SCREEN.PRT"));
}

// A screen of the search: the found line on row 1, the bar of the search below.
bool showsFoundLine(const std::vector<std::string>& screen, const std::string& found) {
  return screen.size() > 25 && screen[25].find("E-END SEARCH") != std::string::npos &&
         screen[1].rfind(found, 0) == 0;
}

TEST_F(ScreenReportRun, StopKeyDuringASearchShowsTheSearchBar) {
  s.screen.screenWidth = s.screen.areaWidth = consoleWidth = 80;
  records(20);
  // F1 while the search runs through the lines, then F searches on from there.
  ASSERT_EQ(run("S tota{Enter}{Poll}{F1} F E {Enter} {Enter}"), ProgramName::ListHome);
  EXPECT_EQ(console->keysLeft(), 0);
  const auto screens = screensAtKeys();
  ASSERT_GE(screens.size(), 8u);
  EXPECT_EQ(screenLog.str().find("NOT FOUND"), std::string::npos);
  // At F: the bar of the search, the page of the report still on the screen.
  ASSERT_GT(screens[6].size(), 25u);
  EXPECT_NE(screens[6][25].find("F-FORWARD    B-BACKWARD    E-END SEARCH"), std::string::npos);
  EXPECT_EQ(screens[6][1], "03-15-1992");
  EXPECT_TRUE(showsFoundLine(screens[7], "SALE A1 tota"));
}

TEST_F(ScreenReportRun, SearchInputFollowsTheInsertModeRules) {
  s.screen.screenWidth = s.screen.areaWidth = consoleWidth = 80;
  records(20);
  struct Case {
    const char* keys;
    const char* found;    // the found line, or ""
    const char* message;  // or the message shown
  };
  const Case cases[] = {
      // F1 in insert mode is dropped: the search goes on with what is typed after it.
      {"S {Ins}{F1}tota{Enter} E {Enter} {Enter}", "SALE A1 tota", ""},
      // Backspace ends insert mode and is dropped: the c is typed over the third position.
      {"S ab{Ins}{Bksp}c{Enter} x {Enter} {Enter}", "", "ABC - NOT FOUND"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_EQ(run(c.keys), ProgramName::ListHome);
    EXPECT_EQ(console->keysLeft(), 0);
    const auto screens = screensAtKeys();
    if (*c.found) {
      EXPECT_TRUE(std::any_of(screens.begin(), screens.end(),
                              [&](const auto& screen) { return showsFoundLine(screen, c.found); }));
    }
    if (*c.message) {
      EXPECT_NE(screenLog.str().find(c.message), std::string::npos);
    }
  }
}

TEST_F(ScreenReportRun, StopKeyInTheViewerEndsTheReport) {
  records(40);
  run("{F3}");
  EXPECT_EQ(s.handover.lastExitKey, 7);
  EXPECT_EQ(console->screen().text().find("RECORDS PROCESSED"), std::string::npos);
  EXPECT_FALSE(fileThere("SCREEN.PRT"));
}

TEST_F(ScreenReportRun, ScrollingStaysWithinTheWrittenPages) {
  records(20);
  // Page 1: scroll back from page 1 and forward past it do nothing; E ends scrolling.
  run("L B F E {Enter} {Enter}");
  EXPECT_EQ(console->keysLeft(), 0);
  EXPECT_FALSE(fileThere("SCREEN.PRT"));
}

// The screen logged while the script waited for key n + 1.
std::string loggedScreen(const std::string& log, int n) {
  const std::string mark = "=== key " + std::to_string(n) + "\n";
  const size_t at = log.find(mark);
  if (at == std::string::npos) return {};
  const size_t end = log.find("=== key ", at + mark.size());
  return log.substr(at + mark.size(), end == std::string::npos ? end : end - at - mark.size());
}

TEST_F(ScreenReportRun, PageScrolledBackToLooksAsItWasShown) {
  s.screen.screenWidth = s.screen.areaWidth = consoleWidth = 80;
  records(40);
  for (const std::string title : {"", "SALES BY AREA"}) {
    SCOPED_TRACE(title);
    s.fields.fieldHeader.at(s.capacity.maxFields + 1) = title;
    std::ostringstream log;
    console = nullptr;
    // Page 1 continued; at the end of page 2 scroll back to page 1, then on to the end.
    auto c = std::make_unique<ScriptConsole>("{Enter} L B E {Enter} {Enter} {Enter}",
                                             ScriptOptions{25, 80, &log});
    ListPrnt program(s, *c, env);
    EXPECT_EQ(program.run(), ProgramName::ListHome);
    const std::string shown = loggedScreen(log.str(), 0);
    const std::string scrolled = loggedScreen(log.str(), 3);
    ASSERT_EQ(shown.rfind("03-15-1992\n", 0), 0u) << shown;
    // The page above the viewer's bar is the same, heading and detail lines in place.
    const size_t bar = shown.find("S-SEARCH");
    ASSERT_NE(bar, std::string::npos) << shown;
    const size_t rows = shown.rfind('\n', bar);
    EXPECT_EQ(scrolled.substr(0, rows), shown.substr(0, rows));
  }
}

TEST_F(ScreenReportRun, LastPageKeepsTheRecordsProcessedLine) {
  s.screen.screenWidth = s.screen.areaWidth = consoleWidth = 80;
  records(5);
  // The last page scrolled back to, then searched for the count.
  ASSERT_EQ(run("L E S PROCESSED{Enter} E {Enter}"), ProgramName::ListHome);
  const auto screens = screensAtKeys();
  ASSERT_GE(screens.size(), 4u);
  const std::vector<std::string> shown(screens[0].begin(), screens[0].begin() + 25);
  // Ending the scroll shows the page again from SCREEN.PRT.
  const std::vector<std::string> scrolled(screens[2].begin(), screens[2].begin() + 25);
  EXPECT_EQ(shown[24], " 5  RECORDS PROCESSED");
  EXPECT_EQ(scrolled, shown);
  const auto found = std::find_if(screens.begin(), screens.end(), [](const auto& screen) {
    return screen.size() > 25 && screen[25].find("E-END SEARCH") != std::string::npos;
  });
  ASSERT_NE(found, screens.end());
  EXPECT_EQ((*found)[1], " 5  RECORDS PROCESSED");
}

TEST_F(ScreenReportRun, FullDiskTurnsCaptureOffAndPagesAskForAKey) {
  s.screen.screenWidth = s.screen.areaWidth = consoleWidth = 80;
  records(40);
  struct DiskFull {
    DiskFull() { FaultInjection::diskFullAfter(0); }
    ~DiskFull() { FaultInjection::reset(); }
  } full;
  std::ostringstream log;
  console = std::make_unique<ScriptConsole>("x x x", ScriptOptions{25, 80, &log});
  ListPrnt program(s, *console, env);
  EXPECT_EQ(program.run(), ProgramName::ListHome);
  // The message at the first page end, then the plain prompt at the second, then the end.
  EXPECT_EQ(console->keysLeft(), 0);
  EXPECT_NE(log.str().find("DISKETTE B: IS FULL, SCROLLING ABORTED, PRESS ANY KEY TO PROCEED"),
            std::string::npos);
  EXPECT_NE(log.str().find("\nPRESS ANY KEY TO PROCEED"), std::string::npos);
  EXPECT_FALSE(fileThere("SCREEN.PRT"));
}

}  // namespace
}  // namespace lister
