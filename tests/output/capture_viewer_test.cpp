#include "output/capture_viewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "output/capture_search.h"
#include "output/report_run_fixture.h"

namespace lister {
namespace {

TEST(CaptureSearch, SearchTextAndWindows) {
  EXPECT_EQ(searchTextOf("TO_AL___ __"), "TO AL");
  EXPECT_EQ(searchTextOf("____"), "");
  const std::vector<std::string> lines = {"", "A", "B", "X", "C", "X", "D", "E", "X", "F"};
  auto line = [&](int m) { return lines[static_cast<size_t>(m)]; };
  EXPECT_EQ(findForward(line, 1, 9, "X", {}), 3);
  EXPECT_EQ(findForward(line, 4, 9, "X", {}), 5);
  EXPECT_EQ(findForward(line, 9, 9, "Q", {}), 0);
  EXPECT_EQ(findBackward(line, 8, 2, "X", {}), 5);  // window 6..7, then 4..5
  EXPECT_EQ(findBackward(line, 3, 2, "X", {}), 0);
  EXPECT_EQ(findForward(line, 1, 9, "X", [] { return true; }), 0);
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
