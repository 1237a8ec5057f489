#include "output/list_report.h"

#include <gtest/gtest.h>

#include "output/report_run_fixture.h"

namespace lister {
namespace {

// printListLine on each device, driven directly.
class ListLines : public test::ReportRun {
 protected:
  void SetUp() override {
    ReportRun::SetUp();
    s.report.reportStyle = 2;
    console = std::make_unique<ScriptConsole>("", ScriptOptions{25, 40});
  }
  ListReport& report() {
    device = std::make_unique<ReportDevice>(s, *console, env);
    EXPECT_TRUE(device->openOutput());
    device->setPrinterWidth(s.screen.screenWidth * s.report.printWidthFactor);
    totals = startTotals(s);
    list = std::make_unique<ListReport>(s, *device, totals, breaks, "03-15-1992", nullptr);
    return *list;
  }
  std::unique_ptr<ReportDevice> device;
  ReportTotals totals;
  BreakTracker breaks;
  std::unique_ptr<ListReport> list;
};

TEST_F(ListLines, PrinterPageEndsAfterTheLineThatPassesLinesPerPage) {
  struct Case {
    const char* what;
    std::vector<size_t> lengths;  // lines printed after the heading, which counts 6
    size_t lineBeforeFeed;        // the feed follows the line of this number
  };
  const Case cases[] = {
      {"full-width lines count once", {40, 40, 40}, 3},
      {"a line longer than the width counts twice", {5, 41, 40}, 2},
  };
  s.printer.linesPerPage = 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    printer = MemoryPrinter();
    ListReport& r = report();
    r.listHeading();
    const std::string heading = printer.bytes();
    std::string expected = heading;
    for (size_t i = 0; i < c.lengths.size(); ++i) {
      const std::string line(c.lengths[i], static_cast<char>('A' + i));
      r.printListLine(line);
      // The channel ends a line of the full width itself, and wraps a longer one; no empty
      // line follows either.
      expected += line.size() > 40 ? line.substr(0, 40) + "\r\n" + line.substr(40) : line;
      expected += "\r\n";
      if (i + 1 == c.lineBeforeFeed) expected += "\f" + heading;
    }
    EXPECT_EQ(printer.bytes(), expected);
  }
}

TEST_F(ListLines, ScreenLineOfExactlyTheScreenWidthIsNotFollowedByAnEmptyLine) {
  s.report.outputCode = 1;
  ListReport& r = report();
  r.listHeading();
  r.printListLine(std::string(40, 'X'));
  r.printListLine("NEXT");
  const Screen& sc = console->screen();
  EXPECT_EQ(sc.rowBytes(4).substr(0, 40), std::string(40, 'X'));
  EXPECT_EQ(sc.rowBytes(5).substr(0, 5), "NEXT ");
}

}  // namespace
}  // namespace lister
