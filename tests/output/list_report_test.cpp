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

// A number placed in another length than its column's moves the columns after it; the totals
// add what each text reads as, whether the line read it as a plain number or not.
TEST_F(ListLines, DetailLinesKeepTheirColumnsAfterANumberOfAnyLengthAndTotalEveryText) {
  const int tail = test::addField(s, "TAIL", 3, 15);
  const std::pair<const char*, const char*> cases[] = {
      {" 2.5", " 2.5"},          // plain, in its width
      {"1234567*", "1234567*"},  // an asterisk: as it stands, longer
      {"*", "*"},                // and shorter
      {"12E2", "1200"},          // an exponent: not plain, read whole for the total
      {"-1.25", "-1.2"},         // plain again, cut to the column's decimal
      {"12345678", "E+8"},       // no room: the exponent form, shorter
  };
  ListReport& r = report();
  r.listHeading();
  std::string expected = printer.bytes();
  for (const auto& [value, shown] : cases) {
    test::setValue(s, dept, "D1");
    test::setValue(s, sect, "S");
    test::setValue(s, name, "AB");
    s.fields.fieldValue.at(qty) = value;
    test::setValue(s, tail, "XYZ");
    r.printRecord();
    expected += std::string("D1   S  AB   ") + shown + " XYZ \r\n";
  }
  EXPECT_EQ(printer.bytes(), expected);
  EXPECT_EQ(totals.totals.at(qty, 1), Decimal::fromText("13581446.25"));
  EXPECT_EQ(totals.totals.at(totals.counterColumn, 1), Decimal(6));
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
