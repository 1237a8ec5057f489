/*
 * Runs whole list reports on a memory printer and a scripted console, then compares the printed
 * bytes, the screens and the state handed back. A fixture writes fixed-width records and sets up
 * the fields, the test changes settings in s, and run() plays the report with the given keys.
 * Settings and printed bytes outlast a run, so tests that loop over cases set again what the last
 * pass changed and, where they compare output, start with a fresh MemoryPrinter. Two further
 * fixtures add computed fields: one for exact money sums, one whose every record gives a date
 * error.
 */
#include "output/list_prnt.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "output/report_run_fixture.h"

namespace lister {
namespace {

using test::full;

class ListReportRun : public test::ReportRun {
 protected:
  void SetUp() override {
    ReportRun::SetUp();
    // The columns are department (4), section (2), name (4) and quantity (4). The records are in
    // order of department and section, which the break tests rely on, since a total is printed
    // when a key changes from one record to the next. The quantities add up to 20.
    writeData({"SALEA1ANN    2", "SALEA1BOB    3", "SALEB2CID    5", "WORKC3DAN   10"});
  }
};

const std::string kDashes(40, '-');

TEST_F(ListReportRun, TwoBreakLevelsWithSubtotalsAndGrandTotalOnAPrinter) {
  // Breaks are added from the innermost level outwards: the section total has to come before the
  // total of the department around it.
  test::addBreak(s, sect, 1, 2, 0);
  test::addBreak(s, dept, 1, 4, 0);
  EXPECT_EQ(run(), ProgramName::ListHome);
  // From A1 to B2 only the section changes, so one total is printed. From B2 to C3 the department
  // changes too and both levels close, section first: 5.0 for B2, then 5.0 + 5.0 = 10.0 for SALE.
  // The last record closes both levels again before the grand total of 10.0 + 10.0.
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
  // The line shows the average in place of the sum: (1 + 2 + 3 + 4) / 4 = 2.5.
  EXPECT_NE(printer.bytes().find(full(kDashes) + full("GRAND TOTAL:  QTY(AVE)=      2.5")),
            std::string::npos)
      << printer.bytes();
}

TEST_F(ListReportRun, SummaryWithShortKeysKeepsPrintLengthsOfTheSpecification) {
  test::addBreak(s, sect, 1, 2, 0);
  // With this style the records themselves are not printed, just one line per section: 2 + 3 = 5.0
  // for A1, then 5.0 and 10.0.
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
  // The date and its line end take 12 bytes. The heading takes 41: the 39 columns that fit, filled
  // up with blanks, and the line end.
  EXPECT_EQ(printer.bytes().substr(0, 12 + 41),
            "03-15-1992\r\nDEPT SE NAME" + std::string(27, ' ') + "\r\n");
  EXPECT_NE(printer.bytes().find("SALE A1 ANN" + std::string(28, ' ') + "\r\n"), std::string::npos);
  EXPECT_EQ(printer.bytes().find("2.0"), std::string::npos);
}

TEST_F(ListReportRun, APrinterThatFailsOrIsStillRunningAtTheEndIsReported) {
  struct Case {
    PrintStatus closing;
    const char* message;  // "" for none
  };
  for (const Case& c :
       {Case{PrintStatus::Ok, ""}, Case{PrintStatus::Error, "51-PRINTER 1  IS NOT AVAILABLE"},
        Case{PrintStatus::Unfinished, "56-PRINTER 1  IS STILL PRINTING"}}) {
    SCOPED_TRACE(c.message);
    // Each run gets its printer from this factory. The wrapper writes into the fixture's printer
    // but answers the closing with the status of the case, so the printing itself succeeds and
    // only the end of the job differs. The reference to c holds because run() finishes within the
    // same pass of the loop.
    env.printerFactory = [this, &c](std::string_view) {
      return std::make_unique<test::SharedPrinter>(printer, c.closing);
    };
    EXPECT_EQ(run("{Enter}"), ProgramName::ListHome);
    const std::string screens = screenLog.str();
    // Checked in both directions: the two messages share "-PRINTER", and a job that closed well
    // must show neither of them.
    EXPECT_EQ(screens.find("-PRINTER") != std::string::npos, *c.message != '\0') << screens;
    if (*c.message) {
      EXPECT_NE(screens.find(c.message), std::string::npos) << screens;
    }
  }
}

TEST_F(ListReportRun, CopiesRepeatTheWholeReport) {
  s.report.reportStyle = 2;
  s.report.printCopies = 3;
  run();
  const std::string& out = printer.bytes();
  // Four records fit on one page, so the first form feed is also the end of the first copy.
  const std::string one = out.substr(0, out.find('\f') + 1);
  EXPECT_EQ(out, one + one + one);
  // Makes sure that the repeated piece is a complete report down to its closing line, and not just
  // a part that happens to recur.
  EXPECT_NE(one.find(" 4  RECORDS PROCESSED"), std::string::npos);
}

// A printer that makes its output when the job ends (a PDF file): every open, the bytes and
// whether and how often it was closed.
class WholeReportPrinter : public PrinterDevice {
 public:
  // Kept outside the device because the factory gives the printer away: the test reads the log
  // after the run, when the device may no longer exist.
  struct Log {
    int opens = 0, closes = 0;
    std::string bytes;
    PrintJobInfo job;
    PrintStatus closing = PrintStatus::Ok;
  };
  // The factory makes one device per opening, so counting constructions counts the openings.
  explicit WholeReportPrinter(Log& log) : log_(log) { ++log_.opens; }
  PrintStatus write(std::string_view bytes) override {
    log_.bytes += bytes;
    return PrintStatus::Ok;
  }
  PrintStatus close() override {
    ++log_.closes;
    return log_.closing;
  }
  void describeJob(const PrintJobInfo& job) override { log_.job = job; }
  // This answer is what keeps the copies together: the report then opens the printer once for all
  // of them and closes it once.
  bool holdsWholeReport() const override { return true; }

 private:
  Log& log_;
};

TEST_F(ListReportRun, APrinterHoldingTheWholeReportTakesEveryCopyInOneJob) {
  WholeReportPrinter::Log log;
  env.printerFactory = [&](std::string_view) { return std::make_unique<WholeReportPrinter>(log); };
  // The creation time in the job description comes from this clock, so it has to be fixed before
  // the run.
  env.clock.setTimeOfDay("08:30:00");
  s.report.reportStyle = 2;
  s.report.printCopies = 3;
  // The entry after the last possible field holds the report title. The blanks in front and the
  // underscores behind are there to be trimmed: the job is to be called "STAFF LIST".
  s.fields.fieldHeader.at(s.capacity.maxFields + 1) = "  STAFF LIST____";
  run();
  EXPECT_EQ(log.opens, 1);
  EXPECT_EQ(log.closes, 1);
  const std::string one = log.bytes.substr(0, log.bytes.find('\f') + 1);
  EXPECT_EQ(log.bytes, one + one + one);
  EXPECT_EQ(log.job.title, "STAFF LIST");
  EXPECT_EQ(log.job.createdAt, "1992-03-15T08:30:00");
  EXPECT_EQ(log.job.pageLines, s.printer.linesPerPage);
  EXPECT_FALSE(log.job.continuousForms);
  EXPECT_EQ(console->screen().text().find("51-PRINTER"), std::string::npos);

  // Without a title the document is named after the view; a job that cannot be made whole
  // is reported as the printer not being available.
  log = {};
  // Every write still succeeds, so the failure shows up only when the job is closed.
  log.closing = PrintStatus::Error;
  s.fields.fieldHeader.at(s.capacity.maxFields + 1) = "";
  // Drive and extension are dropped from the view's name, which leaves "STAFF" as the title.
  s.fields.screenFileName = "B:STAFF.SCR";
  s.report.printCopies = 1;
  run("{Enter}");
  EXPECT_EQ(log.closes, 1);
  EXPECT_EQ(log.job.title, "STAFF");
  EXPECT_NE(console->screen().text().find("51-PRINTER 1  IS NOT AVAILABLE"), std::string::npos);
}

TEST_F(ListReportRun, F2WhileReadingStopsTheReportAndFurtherCopies) {
  s.report.reportStyle = 2;
  s.report.printCopies = 3;
  run("{Poll}{F2}");
  const std::string& out = printer.bytes();
  EXPECT_EQ(out.find("RECORDS PROCESSED"), std::string::npos);
  EXPECT_EQ(out.find("03-15-1992"), out.rfind("03-15-1992"));  // no second copy began
  EXPECT_EQ(out.back(), '\r');  // the head is brought back before the report ends
  // F2 is handed back as 6, whereas F3 gives 7 in the date error cases below.
  EXPECT_EQ(s.handover.lastExitKey, 6);
}

TEST_F(ListReportRun, TupleOfRecordNumberZeroIsNeitherPrintedNorCounted) {
  s.report.reportStyle = 2;
  // Three tuples stand for two records. The 0 lies in the middle, so the test also shows that
  // reading goes on behind it.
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
  // The new page begins with the heading again, directly behind the form feed. The 12 bytes are
  // the date and its line end.
  EXPECT_EQ(out.substr(feed + 1, 12), "03-15-1992\r\n");
}

TEST_F(ListReportRun, PaperOutPromptsAndTheLineIsWrittenOnce) {
  s.report.reportStyle = 2;
  // Paper runs out in the middle of the report, and the line being printed at that moment has to
  // be sent again after the prompt.
  printer.paperOutAfterLines(5);
  run("{Enter}");
  EXPECT_EQ(printer.paperOutCount(), 1);
  const std::string& out = printer.bytes();
  for (const char* line : {"SALE A1 ANN", "SALE A1 BOB", "SALE B2 CID", "WORK C3 DAN"}) {
    const auto at = out.find(line);
    ASSERT_NE(at, std::string::npos) << line;
    // Searching on from the next byte finds a second copy of the line, which a repeat after the
    // prompt could leave behind.
    EXPECT_EQ(out.find(line, at + 1), std::string::npos) << line;
  }
}

TEST_F(ListReportRun, F3AtThePaperPromptEndsTheReport) {
  s.report.reportStyle = 2;
  printer.paperOutAfterLines(5);
  run("{F3}");
  // The closing line with the record count is missing because the report ended at the prompt,
  // before reaching it.
  EXPECT_EQ(printer.bytes().find("RECORDS PROCESSED"), std::string::npos);
  EXPECT_NE(console->screen().text().find("INSERT PAPER IN PRINTER"), std::string::npos);
}

TEST_F(ListReportRun, NegativeStatusCodePrintsNothing) {
  s.handover.statusCode = -1;
  EXPECT_EQ(run(), ProgramName::ListHome);
  EXPECT_TRUE(printer.bytes().empty());
  // A run that prints nothing hands back the same code as a finished report.
  EXPECT_EQ(s.handover.statusCode, 102);
}

TEST_F(ListReportRun, UnavailablePrinterFallsBackToTheScreen) {
  s.printer.printerDevice.at(1) = "";
  s.report.reportStyle = 2;
  run("{Enter}{Enter}");
  EXPECT_TRUE(printer.bytes().empty());
  // The switch to the screen is written back into the report settings, so it is still in force
  // after the run.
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
  // Report options 7 and 2 lead back to ListAsk and leave status code and exit key alone, even for
  // a negative code. A running procedure takes precedence over option 7: control goes to ListHome,
  // the step rises from 3 to 4 and the status stays 6. Otherwise the status becomes 102.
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
    // The run overwrites these values, so each case sets them anew. The exit key starts at 99 to
    // tell an untouched value from one that was set to 0.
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

// Money: five one-letter break keys, an amount of 20 characters with 2 decimals, a quantity and
// a price, and the COMPUTE field LINE = QTY op PRICE of 12 characters, printed with "$".
class MoneyRun : public test::ReportRun {
 protected:
  int amount = 0, quantity = 0, price = 0, line = 0;

  void SetUp() override {
    ReportRun::SetUp();
    // Numbering starts over, so that the keys K1 to K5 become fields 1 to 5. The subtotal test
    // passes these numbers straight to addBreak.
    s.fields.fieldCount = 0;
    for (int k = 1; k <= 5; ++k) test::addField(s, "K" + std::to_string(k), 1, k, 0, 0);
    amount = test::addField(s, "AMT", 20, 6, 4, 1, "%Q");
    quantity = test::addField(s, "QTY", 4, 26, 4, 0, "#Q");
    price = test::addField(s, "PRICE", 10, 30, 4, 0, "%Q");
    // Position 0 and, below, file number 0: the value is computed from the formula and has no
    // place in the record.
    line = test::addField(s, "LINE", 12, 0, 2, 1, "/$");
    s.fields.fieldAttr.at(line, attr::kFileNumber) = 0;
    s.formula.formulaLink.at(3, 1, line) = 1001;
    // An operand is a pair of number and kind. Kind 0 refers to a field, here quantity and price;
    // the date error fixture uses kind 1 for a constant.
    for (int k : {1, 2}) {
      s.formula.formulaOperands.at(1, k, 1) = k == 1 ? quantity : price;
      s.formula.formulaOperands.at(1, k, 2) = 0;
    }
    // The tokens read operand 1, operator, operand 2. The operator in the middle is left open here
    // and filled in by report() before each run.
    s.formula.formulaTokens.at(1, 1, 1) = 1;
    s.formula.formulaTokens.at(1, 1, 3) = 2;
    s.formula.formulaTokenCount.at(1, 1) = 3;
    s.multi.recordLength.at(1) = 40;
    s.screen.screenWidth = 80;
    s.screen.areaWidth = 80;
  }
  // A record: the keys, the amount, and the quantity and price when given.
  static std::string record(const std::string& keys, const std::string& amountText,
                            const std::string& quantityText = "",
                            const std::string& priceText = "") {
    std::string r = keys;
    // Padding brings each part to its field's position: the amount to 6, the quantity to 26, the
    // price to 30. resize also cuts, so keys beyond 5 characters or an amount beyond 20 would lose
    // their end.
    r.resize(5, ' ');
    r += amountText;
    r.resize(25, ' ');
    r += quantityText;
    r.resize(29, ' ');
    return r + priceText;
  }
  // Runs the report on the records with LINE = QTY op PRICE; the printed bytes.
  std::string report(const std::vector<std::string>& records, int op = 3) {
    s.formula.formulaTokens.at(1, 1, 2) = op;
    writeData(records);
    // The printer collects the output of all runs, so a fresh one is needed for the result to hold
    // this run alone.
    printer = MemoryPrinter();
    run();
    return printer.bytes();
  }
  static std::vector<std::string> repeated(const std::string& amountText, int times) {
    return std::vector<std::string>(static_cast<size_t>(times), record("", amountText));
  }
};

TEST_F(MoneyRun, TotalsAveragesAndComputedFieldsAreExactToTheCent) {
  struct Case {
    const char* what;
    std::vector<std::string> records;
    int amountUsage;  // 4 totalled, 8 also averaged
    int op;           // of LINE = QTY op PRICE
    std::vector<std::string> printed;
  };
  // The amounts are chosen so that sums in binary fractions could drift: 0.01 added 32,767 times
  // must give exactly 327.67. In the last case the exact sum is 19999999999999.97, which is
  // printed without its decimals and is not rounded up to 20000000000000.
  const Case cases[] = {
      {"0.10 ten times", repeated("0.10", 10), 4, 3, {"GRAND TOTAL:  AMT=   1.00 "}},
      {"0.01 32,767 times", repeated(".01", 32767), 4, 3, {"GRAND TOTAL:  AMT=      327.67 "}},
      {"negative amounts",
       {record("", "-0.10"), record("", "-1234.56"), record("", "-0.20"), record("", "-9.99")},
       4,
       3,
       {"GRAND TOTAL:  AMT=    -1,244.85 "}},
      {"an average of 10.00 over 3 records, cut",
       {record("", "5.00"), record("", "3.00"), record("", "2.00")},
       8,
       3,
       {"GRAND TOTAL:  AMT(AVE)=            3.33 "}},
      {"15 x 368.64 in the line and in its total",
       {record("", "1", "15", "368.64")},
       4,
       3,
       {"  $5,529.60", "LINE=   $5,529.60 "}},
      {"division by zero gives 0",
       {record("", "1", "15", "0")},
       4,
       4,
       {"       $0.00", "LINE=  $0.00 "}},
      {"15 significant digits",
       {record("", "9999999999999.99"), record("", "9999999999999.99"),
        record("", "-0000000000000.01")},
       4,
       3,
       {"GRAND TOTAL:  AMT=  19999999999999 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set for every case, because the averaging case would otherwise leave its 8 behind for the
    // ones after it.
    s.fields.fieldAttr.at(amount, attr::kUsageCode) = c.amountUsage;
    const std::string bytes = report(c.records, c.op);
    for (const std::string& p : c.printed)
      EXPECT_NE(bytes.find(p), std::string::npos)
          << p << "\n"
          << bytes.substr(bytes.size() > 900 ? bytes.size() - 900 : 0);
  }
}

TEST_F(MoneyRun, SubtotalAtEachOfFiveBreakLevels) {
  for (int k = 5; k >= 1; --k) test::addBreak(s, k, 1, 1, 0);  // K5 the innermost level
  // Each record changes one key further out than the one before. From AAAAB to AAABB the fifth
  // letter stays B, yet K5 is totalled as well, because a change in K4 closes every level inside
  // it.
  const std::string bytes =
      report({record("AAAAA", "0.10"), record("AAAAA", "0.20"), record("AAAAB", "0.30"),
              record("AAABB", "0.40"), record("AABBB", "0.50"), record("ABBBB", "0.60"),
              record("BBBBB", "0.70")});
  std::vector<std::string> totals;
  std::istringstream lines(bytes);
  // rfind with position 0 accepts a line only if it begins with the text. The part from LINE
  // onwards is cut off, as these lines also carry the total of the computed field.
  for (std::string l; std::getline(lines, l);)
    if (l.rfind("TOTAL=>", 0) == 0 || l.rfind("GRAND", 0) == 0)
      totals.push_back(l.substr(0, l.find("  LINE")));
  // Each outer total is the sum of the groups inside it: K4A is 0.30 + 0.30 = 0.60, K3A adds 0.40
  // to make 1.00, K2A adds 0.50 and K1A adds 0.60 to reach 2.10. With the last record's 0.70 the
  // grand total is 2.80.
  const std::vector<std::string> expected = {
      "TOTAL=>K5A AMT=    0.30",  "TOTAL=>K5B AMT=    0.30", "TOTAL=>K4A AMT=    0.60",
      "TOTAL=>K5B AMT=    0.40",  "TOTAL=>K4B AMT=    0.40", "TOTAL=>K3A AMT=   1.00",
      "TOTAL=>K5B AMT=    0.50",  "TOTAL=>K4B AMT=    0.50", "TOTAL=>K3B AMT=    0.50",
      "TOTAL=>K2A AMT=     1.50", "TOTAL=>K5B AMT=    0.60", "TOTAL=>K4B AMT=    0.60",
      "TOTAL=>K3B AMT=    0.60",  "TOTAL=>K2B AMT=    0.60", "TOTAL=>K1A AMT=     2.10",
      "TOTAL=>K5B AMT=    0.70",  "TOTAL=>K4B AMT=    0.70", "TOTAL=>K3B AMT=    0.70",
      "TOTAL=>K2B AMT=    0.70",  "TOTAL=>K1B AMT=    0.70", "GRAND TOTAL:  AMT=     2.80"};
  EXPECT_EQ(totals, expected);
}

// The grand total of random amounts with 2 decimals is their exact sum, for many seeds.
TEST_F(MoneyRun, GrandTotalOfRandomAmountsIsTheirExactSum) {
  s.report.fieldSelected.at(line) = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    // A fixed seed makes a failure repeatable: the trace names the seed, and the same build draws
    // the same amounts from it again.
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<long long> cents(-9999999999LL, 9999999999LL);
    std::vector<std::string> records;
    long long sum = 0;
    const int count = 2000 + static_cast<int>(random() % 2000);
    for (int i = 0; i < count; ++i) {
      // Dividing by a random number from 1 to 1000 mixes large and small amounts in one sum. In
      // whole cents, at most 3,999 amounts below 10,000,000,000 stay far inside the range of long
      // long.
      const long long c = cents(random) / static_cast<long long>(1 + random() % 1000);
      sum += c;
      // The sign is written separately, because whole units and cents are split by division: -5
      // cents would give 0 units and lose its minus, where this way it becomes "-0.05".
      const long long a = c < 0 ? -c : c;
      records.push_back(record("", fmt::format("{}{}.{:02}", c < 0 ? "-" : "", a / 100, a % 100)));
    }
    const std::string bytes = report(records);
    const size_t at = bytes.find("GRAND TOTAL:  AMT=");
    ASSERT_NE(at, std::string::npos);
    std::string printed;
    // The label is 18 characters long and the figure follows it. Fill blanks and thousands commas
    // are left out, so that only sign, digits and point are compared.
    for (char ch : bytes.substr(at + 18, 17))
      if (ch != ' ' && ch != ',') printed += ch;
    const long long a = sum < 0 ? -sum : sum;
    EXPECT_EQ(printed, fmt::format("{}{}.{:02}", sum < 0 ? "-" : "", a / 100, a % 100));
  }
}

// A COMPUTE-DATE field moving the department "date" by a day: every record gives a date error.
class DateErrorRun : public ListReportRun {
 protected:
  void SetUp() override {
    ListReportRun::SetUp();
    s.handover.statusCode = 6;
    s.report.reportStyle = 2;
    // The department is now read as a date, which "SALE" and "WORK" are not, so the formula fails
    // for every record.
    s.fields.fieldAttr.at(dept, attr::kUsageCode) = 11;
    due = test::addField(s, "DUE", 10, 0, 12);
    s.fields.fieldAttr.at(due, attr::kFileNumber) = 0;
    s.formula.formulaLink.at(3, 1, due) = 1001;
    s.formula.formulaOperands.at(1, 1, 1) = dept;
    // Kind 0 makes the first operand the department field. The second operand has kind 1 and so
    // refers to constant 1, the "1" set here.
    s.formula.formulaOperands.at(1, 1, 2) = 0;
    s.formula.formulaConstants.at(1) = "1";
    s.formula.formulaOperands.at(1, 2, 1) = 1;
    s.formula.formulaOperands.at(1, 2, 2) = 1;
    s.formula.formulaTokens.at(1, 1, 1) = 1;
    s.formula.formulaTokens.at(1, 1, 2) = 1;  // +
    s.formula.formulaTokens.at(1, 1, 3) = 2;
    s.formula.formulaTokenCount.at(1, 1) = 3;
  }
  int due = 0;
  // Counts the closing lines, so a copy that was broken off does not count.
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
    // All four records fail, yet two keys per copy are enough. No key left over shows that each
    // expected question was asked, and after F3 the remaining copies ask nothing.
    EXPECT_EQ(console->keysLeft(), 0);
    EXPECT_EQ(copiesPrinted(), c.copiesPrinted);
    EXPECT_EQ(s.handover.lastExitKey, c.lastExitKey);
    EXPECT_NE(console->screen().text().find("PRESS F1-F3 KEYS TO INTERRUPT"), std::string::npos);
  }
}

// A computed field that is not printed is still evaluated for every record: its first date
// error is offered as well.
TEST_F(DateErrorRun, AComputedFieldNotPrintedOffersToEndTheReportToo) {
  s.report.fieldSelected.at(due) = 0;
  run("x {F3}");
  EXPECT_EQ(console->keysLeft(), 0);
  // No closing line at all: F3 ended the report within its first copy, although the failing field
  // has no column in it.
  EXPECT_EQ(copiesPrinted(), 0);
  EXPECT_EQ(s.handover.lastExitKey, 7);
}

}  // namespace
}  // namespace lister
