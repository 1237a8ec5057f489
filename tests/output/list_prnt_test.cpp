#include "output/list_prnt.h"

#include <gtest/gtest.h>

#include "output/report_run_fixture.h"

namespace lister {
namespace {

using test::full;

class ListReportRun : public test::ReportRun {
 protected:
  void SetUp() override {
    ReportRun::SetUp();
    writeData({"SALEA1ANN    2", "SALEA1BOB    3", "SALEB2CID    5", "WORKC3DAN   10"});
  }
};

const std::string kDashes(40, '-');

TEST_F(ListReportRun, TwoBreakLevelsWithSubtotalsAndGrandTotalOnAPrinter) {
  test::addBreak(s, sect, 1, 2, 0);
  test::addBreak(s, dept, 1, 4, 0);
  EXPECT_EQ(run(), ProgramName::ListHome);
  const std::string expected =
      "03-15-1992\r\n"
      "DEPT SE NAME QTY  \r\n" +
      full(std::string(40, '=')) + "\r\n" +
      "SALE A1 ANN   2.0 \r\n"
      "SALE A1 BOB   3.0 \r\n" +
      full(kDashes) + full("TOTAL=>SECTA1 QTY=    5.0") + "\r\n\r\n" + "SALE B2 CID   5.0 \r\n" +
      full(kDashes) + full("TOTAL=>SECTB2 QTY=    5.0") + full(kDashes) +
      full("TOTAL=>DEPTSALE QTY=    10.0") + "\r\n\r\n" + "WORK C3 DAN  10.0 \r\n" + full(kDashes) +
      full("TOTAL=>SECTC3 QTY=    10.0") + full(kDashes) + full("TOTAL=>DEPTWORK QTY=    10.0") +
      full(kDashes) + full("GRAND TOTAL:  QTY=    20.0") + "\r\n\r\n" +
      "\r\n 4  RECORDS PROCESSED\r\n\f";
  EXPECT_EQ(printer.bytes(), expected);
  EXPECT_EQ(s.handover.statusCode, 102);
}

TEST_F(ListReportRun, AverageOfTenOverFourRecords) {
  s.fields.fieldAttr.at(qty, attr::kUsageCode) = 8;  // totalled and averaged
  s.report.reportStyle = 1;
  writeData({"SALEA1ANN    1", "SALEA1BOB    2", "SALEB2CID    3", "WORKC3DAN    4"});
  run();
  EXPECT_NE(printer.bytes().find(full(kDashes) + full("GRAND TOTAL:  QTY(AVE)=      2.5")),
            std::string::npos)
      << printer.bytes();
}

TEST_F(ListReportRun, SummaryWithShortKeysKeepsPrintLengthsOfTheSpecification) {
  test::addBreak(s, sect, 1, 2, 0);
  s.report.reportStyle = 3;
  run();
  // Keys of 2 give a label length of 4, below 7: the grand total has no label.
  const std::string expected =
      "03-15-1992\r\n"
      "    QTY       \r\n" +
      full(std::string(40, '=')) + "\r\n" +
      // Summary lines of the innermost level follow one another; totals 9 wide from column 5.
      full("A1        5.0") + full("B2        5.0") + full("C3       10.0") + full(kDashes) +
      full("         20.0") + full(std::string(40, '=')) + "\r\n" +
      "\r\n 4  RECORDS PROCESSED\r\n\f";
  EXPECT_EQ(printer.bytes(), expected);
  EXPECT_EQ(s.report.printLength.at(qty), 4);  // the 9 of the summary stays in the report
}

TEST_F(ListReportRun, ColumnsThatDoNotFitAreCutFromEveryLineAndTheHeading) {
  s.report.printLength.at(name) = 30;  // 5 + 3 + 31 = 39 fits, QTY would not
  s.report.reportStyle = 2;
  run();
  EXPECT_EQ(printer.bytes().substr(0, 12 + 41),
            "03-15-1992\r\nDEPT SE NAME" + std::string(27, ' ') + "\r\n");
  EXPECT_NE(printer.bytes().find("SALE A1 ANN" + std::string(28, ' ') + "\r\n"), std::string::npos);
  EXPECT_EQ(printer.bytes().find("2.0"), std::string::npos);
}

TEST_F(ListReportRun, CopiesRepeatTheWholeReport) {
  s.report.reportStyle = 2;
  s.report.printCopies = 3;
  run();
  const std::string& out = printer.bytes();
  const std::string one = out.substr(0, out.find('\f') + 1);
  EXPECT_EQ(out, one + one + one);
  EXPECT_NE(one.find(" 4  RECORDS PROCESSED"), std::string::npos);
}

TEST_F(ListReportRun, F2WhileReadingStopsTheReportAndFurtherCopies) {
  s.report.reportStyle = 2;
  s.report.printCopies = 3;
  run("{Poll}{F2}");
  const std::string& out = printer.bytes();
  EXPECT_EQ(out.find("RECORDS PROCESSED"), std::string::npos);
  EXPECT_EQ(out.find("03-15-1992"), out.rfind("03-15-1992"));  // no second copy began
  EXPECT_EQ(out.back(), '\r');  // the head is brought back before the report ends
  EXPECT_EQ(s.handover.lastExitKey, 6);
}

TEST_F(ListReportRun, TupleOfRecordNumberZeroIsNeitherPrintedNorCounted) {
  s.report.reportStyle = 2;
  writeData({"SALEA1ANN    2", "SALEA1BOB    3"}, {1, 0, 2});
  run();
  EXPECT_NE(printer.bytes().find(" 2  RECORDS PROCESSED"), std::string::npos);
}

TEST_F(ListReportRun, PrinterPageEjectedAfterTheLineOverTheLimit) {
  s.report.reportStyle = 2;
  s.printer.linesPerPage = 8;  // heading 6 + 2 lines fill the page
  run();
  const std::string& out = printer.bytes();
  const auto feed = out.find('\f');
  ASSERT_NE(feed, std::string::npos);
  // The third detail line is the ninth counted line: the page is ejected after it.
  EXPECT_NE(out.substr(0, feed).find("SALE B2 CID"), std::string::npos);
  EXPECT_EQ(out.substr(0, feed).find("WORK C3"), std::string::npos);
  EXPECT_EQ(out.substr(feed + 1, 12), "03-15-1992\r\n");
}

TEST_F(ListReportRun, PaperOutPromptsAndTheLineIsWrittenOnce) {
  s.report.reportStyle = 2;
  printer.paperOutAfterLines(5);
  run("{Enter}");
  EXPECT_EQ(printer.paperOutCount(), 1);
  const std::string& out = printer.bytes();
  for (const char* line : {"SALE A1 ANN", "SALE A1 BOB", "SALE B2 CID", "WORK C3 DAN"}) {
    const auto at = out.find(line);
    ASSERT_NE(at, std::string::npos) << line;
    EXPECT_EQ(out.find(line, at + 1), std::string::npos) << line;
  }
}

TEST_F(ListReportRun, F3AtThePaperPromptEndsTheReport) {
  s.report.reportStyle = 2;
  printer.paperOutAfterLines(5);
  run("{F3}");
  EXPECT_EQ(printer.bytes().find("RECORDS PROCESSED"), std::string::npos);
  EXPECT_NE(console->screen().text().find("INSERT PAPER IN PRINTER"), std::string::npos);
}

TEST_F(ListReportRun, NegativeStatusCodePrintsNothing) {
  s.handover.statusCode = -1;
  EXPECT_EQ(run(), ProgramName::ListHome);
  EXPECT_TRUE(printer.bytes().empty());
  EXPECT_EQ(s.handover.statusCode, 102);
}

TEST_F(ListReportRun, UnavailablePrinterFallsBackToTheScreen) {
  s.printer.printerDevice.at(1) = "";
  s.report.reportStyle = 2;
  run("{Enter}{Enter}");
  EXPECT_TRUE(printer.bytes().empty());
  EXPECT_EQ(s.report.outputCode, 1);
  EXPECT_NE(console->screen().text().find("SALE A1 ANN"), std::string::npos);
  EXPECT_FALSE(fileThere("SCREEN.PRT"));
}

TEST_F(ListReportRun, HandBackFollowsProcedureAndReportOption) {
  struct Case {
    const char* what;
    int reportOption, procedureRunning, statusIn;
    ProgramName next;
    int statusOut, stepAdded, lastExitKey;  // lastExitKey 99: left as it was
  };
  const Case cases[] = {
      {"after the report", 0, 0, 6, ProgramName::ListHome, 102, 0, 0},
      {"back to the report specification (7)", 7, 0, 6, ProgramName::ListAsk, 6, 0, 99},
      {"back to the report specification (2)", 2, 0, 6, ProgramName::ListAsk, 6, 0, 99},
      {"next procedure step", 7, 1, 6, ProgramName::ListHome, 6, 1, 0},
      {"negative code", 0, 0, -1, ProgramName::ListHome, 102, 0, 0},
      {"negative code, option 7", 7, 0, -1, ProgramName::ListAsk, -1, 0, 99},
  };
  s.report.reportStyle = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    printer = MemoryPrinter();
    s.report.reportOption = c.reportOption;
    s.procedureRunState() = c.procedureRunning;
    s.handover.statusCode = c.statusIn;
    s.handover.lastExitKey = 99;
    s.procedure.procedureStep = 3;
    EXPECT_EQ(run(), c.next);
    EXPECT_EQ(s.handover.statusCode, c.statusOut);
    EXPECT_EQ(s.procedure.procedureStep, 3 + c.stepAdded);
    EXPECT_EQ(s.handover.lastExitKey, c.lastExitKey);
    EXPECT_EQ(printer.bytes().empty(), c.statusIn < 0);
  }
}

// A COMPUTE-DATE field moving the department "date" by a day: every record gives a date error.
class DateErrorRun : public ListReportRun {
 protected:
  void SetUp() override {
    ListReportRun::SetUp();
    s.handover.statusCode = 6;
    s.report.reportStyle = 2;
    s.fields.fieldAttr.at(dept, attr::kUsageCode) = 11;
    const int due = test::addField(s, "DUE", 10, 0, 12);
    s.fields.fieldAttr.at(due, attr::kFileNumber) = 0;
    s.formula.formulaLink.at(3, 1, due) = 1001;
    s.formula.formulaOperands.at(1, 1, 1) = dept;
    s.formula.formulaOperands.at(1, 1, 2) = 0;
    s.formula.formulaConstants.at(1) = "1";
    s.formula.formulaOperands.at(1, 2, 1) = 1;
    s.formula.formulaOperands.at(1, 2, 2) = 1;
    s.formula.formulaTokens.at(1, 1, 1) = 1;
    s.formula.formulaTokens.at(1, 1, 2) = 1;  // +
    s.formula.formulaTokens.at(1, 1, 3) = 2;
    s.formula.formulaTokenCount.at(1, 1) = 3;
  }
  int copiesPrinted() const {
    int n = 0;
    for (size_t at = printer.bytes().find("RECORDS PROCESSED"); at != std::string::npos;
         at = printer.bytes().find("RECORDS PROCESSED", at + 1))
      ++n;
    return n;
  }
};

TEST_F(DateErrorRun, FirstDateErrorOfEachCopyOffersToEndTheReport) {
  struct Case {
    const char* keys;  // acknowledgement, then the answer to the question, per copy shown
    int copies;
    int copiesPrinted;
    int lastExitKey;
  };
  const Case cases[] = {
      {"x y", 1, 1, 1},      // any key goes on; later errors of the copy pass silently
      {"x y x y", 2, 2, 1},  // every copy shows its first error again
      {"x {F3}", 3, 0, 7},   // F3 ends the report and every further copy
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    printer = MemoryPrinter();
    s.report.printCopies = c.copies;
    run(c.keys);
    EXPECT_EQ(console->keysLeft(), 0);
    EXPECT_EQ(copiesPrinted(), c.copiesPrinted);
    EXPECT_EQ(s.handover.lastExitKey, c.lastExitKey);
    EXPECT_NE(console->screen().text().find("PRESS F1-F3 KEYS TO INTERRUPT"), std::string::npos);
  }
}

}  // namespace
}  // namespace lister
