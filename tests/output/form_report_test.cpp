#include "output/form_report.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "formats/glyph_file.h"
#include "output/report_run_fixture.h"

namespace lister {
namespace {

using test::full;

// Control codes shown as <n>, line ends as <CR><LF>, so a failure shows where bytes differ.
std::string visible(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    if (c == '\r')
      out += "<CR>";
    else if (c == '\n')
      out += "<LF>\n";
    else if (static_cast<unsigned char>(c) < 32)
      out += "<" + std::to_string(static_cast<int>(c)) + ">";
    else
      out += c;
  }
  return out;
}

class FormReportRun : public test::ReportRun {
 protected:
  void SetUp() override {
    ReportRun::SetUp();
    s.report.outputCode = 0;
    writeData({"SALEA1ANN    2", "SALEA1BOB    3", "SALEB2CID    5", "WORKC3DAN   10"});
  }
  void item(int row, int col, int width, int field, int style, int section, std::string label) {
    const int i = ++s.report.formItemCount;
    auto& f = s.report.formItems;
    f.at(1, i) = row;
    f.at(2, i) = col;
    f.at(3, i) = width;
    f.at(5, i) = field;
    f.at(6, i) = style;
    f.at(7, i) = section;
    s.report.formItemLabel.at(i) = std::move(label);
  }
  // LETTERS.LOG with 2 x 3 pictures of A, B, 0 and (at position 27 of a key map) 1.
  void writeGlyphs() {
    std::vector<std::vector<std::string>> pictures(36, {"   ", "   "});
    pictures[0] = {"/-\\", "|-|"};    // A
    pictures[1] = {"|-)", "|-)"};     // B
    pictures[26] = {" | ", "_|_"};    // 1, when the key map has it at position 27
    pictures[35] = {"/-\\", "\\-/"};  // 0
    writeFileAtomic(dir_ / "LETTERS.LOG", serialiseGlyphFile(pictures, 2, 3));
    s.printer.glyphRows = 2;
    s.printer.glyphWidth = 3;
  }
  void expectPrinted(const std::string& expected) {
    EXPECT_EQ(visible(printer.bytes()), visible(expected));
  }
};

TEST_F(FormReportRun, HeaderDetailAndTotalsOnAFilePrinter) {
  item(1, 10, 0, 0, 0, 1, "SALES:");
  item(1, 30, 4, 0, 0, 1, "PAGE:");
  item(3, 1, 0, 0, 0, 2, ".NAME:");
  item(4, 1, 4, name, 0, 2, "");
  item(4, 10, 6, qty, 0, 2, "");
  item(6, 6, 6, qty, 0, 3, "SUM:");
  item(8, 1, 0, 0, 0, 0, "BOTTOM MARGIN:");
  run();
  // Labels ending in ":" and beginning with "." print with blanks there; the column heading
  // above the detail row prints once per page; two detail groups fit above the totals row.
  const std::string heading = " NAME \r\n";
  expectPrinted(std::string(9, ' ') + "SALES " + std::string(14, ' ') + "PAGE:   1\r\n\r\n" +
                heading + full("ANN         2.0") + full("BOB         3.0") + "\f" +
                std::string(9, ' ') + "SALES " + std::string(14, ' ') + "PAGE:   2\r\n\r\n" +
                heading + full("CID         5.0") + full("DAN        10.0") +
                "     SUM:  20.0\r\n\r\n\f");
}

TEST_F(FormReportRun, PageEndMarkerEjectsOrAdvancesLineByLine) {
  struct Case {
    const char* marker;
    std::string pageEnd;  // after the last detail group that fits on page 1
    std::string formEnd;  // after the totals
  };
  const Case cases[] = {
      {"BOTTOM MARGIN:", "\f", "\r\n\r\n\f"},
      // Continuous paper: rows 4 and 5 stay empty, the marker's row 6 ends the form.
      {"FORM END:", "\r\n\r\n\r\n", "\r\n\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    printer = MemoryPrinter();
    s.report.formItemCount = 0;
    item(1, 1, 0, 0, 0, 1, "LIST:");
    item(2, 1, 4, name, 0, 2, "");
    item(4, 1, 6, qty, 0, 3, "SUM:");
    item(6, 1, 0, 0, 0, 0, c.marker);
    run();
    expectPrinted("LIST \r\n" + full("ANN") + full("BOB") + c.pageEnd + "LIST \r\n" + full("CID") +
                  full("DAN") + "SUM:  20.0" + c.formEnd);
  }
}

TEST_F(FormReportRun, HeaderOnlyFormPrintsAPagePerRecordWithDateAndPageNumber) {
  std::vector<std::string> records;
  for (int i = 1; i <= 12; ++i) records.push_back("SALEA1N" + std::to_string(100 + i));
  writeData(records);
  item(1, 1, 0, 0, 0, 1, "MM/DD/YY:");
  item(1, 20, 4, 0, 0, 1, "PAGE:");
  item(2, 1, 4, name, 0, 1, "");
  run();
  std::string expected;
  for (int page = 1; page <= 12; ++page) {
    const std::string number = (page < 10 ? "   " : "  ") + std::to_string(page);
    // The date has "-" separators whatever its label; PAGE: counts the number's sign blank
    // in its width.
    expected += "03-15-92" + std::string(11, ' ') + "PAGE:" + number + "\r\n" + "N" +
                std::to_string(100 + page) + "\r\n";
  }
  expectPrinted(expected);
}

TEST_F(FormReportRun, BreakTotalsWithAsterisksInTheFinerKey) {
  test::addBreak(s, sect, 1, 2, 0);
  test::addBreak(s, dept, 1, 4, 0);
  item(1, 1, 0, 0, 0, 1, "DEPT LIST:");
  item(2, 1, 4, dept, 0, 2, "");
  item(2, 6, 2, sect, 0, 2, "");
  item(2, 9, 4, name, 0, 2, "");
  item(5, 1, 4, dept, 0, 3, "");
  item(5, 6, 2, sect, 0, 3, "");
  item(5, 9, 6, qty, 0, 3, "");
  run();
  // Each level's section follows directly below the one before; the department totals show
  // "**" for the section, the grand total asterisks for every key.
  expectPrinted("DEPT LIST \r\n" + full("SALE A1 ANN") + full("SALE A1 BOB") + "\r\n" +
                "SALE A1    5.0\r\n" + "DEPT LIST \r\n" + full("SALE B2 CID") + "\r\n\r\n" +
                "SALE B2    5.0\r\n" + "SALE **   10.0\r\n" + "DEPT LIST \r\n" +
                full("WORK C3 DAN") + "\r\n\r\n" + "WORK C3   10.0\r\n" + "WORK **   10.0\r\n" +
                " GRAND TOTAL:**** **   20.0\r\n");
}

TEST_F(FormReportRun, BreakTotalsShowAnyFieldAsTheGroupsLastRecordHadIt) {
  test::addBreak(s, sect, 1, 2, 0);
  item(1, 1, 4, name, 0, 2, "");
  item(3, 1, 4, name, 0, 3, "LAST:");
  item(3, 11, 6, qty, 0, 3, "");
  run();
  // The name is no break key, yet each group's totals show the name of its last record.
  expectPrinted(full("ANN") + full("BOB") + "LAST:BOB     5.0\r\n" + full("CID") +
                "\r\nLAST:CID     5.0\r\n" + full("DAN") + "\r\nLAST:DAN    10.0\r\n" +
                " GRAND TOTAL:LAST:****   20.0\r\n");
}

TEST_F(FormReportRun, FormWithoutDetailStillCountsAndTotalsEveryRecord) {
  item(1, 1, 0, 0, 0, 1, "SUMMARY:");
  item(3, 1, 6, qty, 0, 3, "SUM:");
  item(3, 20, 0, 0, 0, 3, "TALLY:");
  run();
  // The tally item of the totals becomes the record count, 5 wide; without a page-end marker
  // the grand total follows directly below the last printed line.
  expectPrinted("SUMMARY \r\nSUM:  20.0" + std::string(9, ' ') + "TALLY:    4\r\n");
}

TEST_F(FormReportRun, AFormEndingWithItsDetailGroupPrintsEveryRecordAndNoTotals) {
  item(1, 5, 0, 0, 0, 1, "CARD:");
  item(3, 5, 4, name, 0, 2, "NAME: ");
  item(4, 5, 0, 0, 0, 2, "UNDERLINE:");
  EXPECT_EQ(run(), ProgramName::ListHome);
  for (const char* n : {"ANN", "BOB", "CID", "DAN"})
    EXPECT_NE(printer.bytes().find(std::string("NAME: ") + n), std::string::npos) << n;
}

TEST_F(FormReportRun, DetailValuePastTheLineMovesToTheNextLine) {
  writeData({"SALEA1ANN    2"});
  item(1, 1, 0, 0, 0, 1, "LIST:");
  item(2, 1, 4, name, 0, 2, "");
  item(2, 35, 4, dept, 0, 2, "DEPT=");
  item(2, 45, 2, sect, 0, 2, "");
  run();
  // DEPT=SALE would end at column 43 of 40: it and the rest of the row continue on the next
  // line, keeping their distance.
  expectPrinted("LIST \r\n" + full("ANN") + full("DEPT=SALE A1") + "\r\n");
}

TEST_F(FormReportRun, DetailItemsAfterAnOverflowingOneAreNotWrittenOverIt) {
  writeData({"SALEA1ANN    2"});
  struct Case {
    int column;  // of the third item, left of the second
    const char* continued;
  };
  const Case cases[] = {
      {12, "B:SALE     C:A1"},  // at its own column
      {3, "B:SALE C:A1"},       // its own column is taken: after the value there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    printer = MemoryPrinter();
    s.report.formItemCount = 0;
    item(1, 1, 0, 0, 0, 1, "LIST:");
    item(2, 1, 4, name, 0, 2, "A:");
    item(2, 36, 4, dept, 0, 2, "B:");  // B:SALE would end at column 41 of 40
    item(2, c.column, 2, sect, 0, 2, "C:");
    run();
    expectPrinted("LIST \r\n" + full("A:ANN") + full(c.continued) + "\r\n");
  }
}

TEST_F(FormReportRun, DetailGroupThatNeverFitsEndsWithAMessage) {
  item(2, 1, 4, name, 0, 2, "");
  item(3, 1, 4, dept, 0, 2, "");
  item(2, 10, 6, qty, 0, 3, "SUM:");
  EXPECT_EQ(run("{Enter}"), ProgramName::ListHome);
  EXPECT_NE(console->screen().text().find("53-DETAIL LINES DO NOT FIT ON A PAGE"),
            std::string::npos);
  EXPECT_EQ(printer.bytes().find("ANN"), std::string::npos);
}

TEST_F(FormReportRun, PrintStyleCodesForBothPrinterTypes) {
  struct Case {
    const char* printerType;
    std::string expected;
  };
  const Case cases[] = {
      // Double width is switched off at once; the condensed gap and item are too, and the
      // off-code is owed once more at the next line start.
      {"",
       "\x0E"
       "ANN \x14"
       "\x0F \x12"
       "\x0F"
       "ANN \x12"
       "\r\n\x12"
       "END \r\n"},
      // The second set never switches off within the line: code 30 follows at its start.
      {"OKI",
       "\x1F"
       "ANN "
       "\x1D \x1E"
       "\x1D"
       "ANN "
       "\r\n\x1E"
       "END \r\n"},
  };
  writeData({"SALEA1ANN    2"});
  item(1, 1, 4, name, 2, 1, "");
  item(1, 10, 4, name, 3, 1, "");
  item(2, 1, 0, 0, 0, 1, "END.");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printerType);
    printer = MemoryPrinter();
    s.printer.printerType = c.printerType;
    run();
    expectPrinted(c.expected);
  }
}

TEST_F(FormReportRun, LargeLettersFromTheGlyphFile) {
  struct Case {
    std::string keyMapTo;
    std::string one;  // the block printed for "1", row 1 and row 2
  };
  const Case cases[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "      "},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1", " | _|_"},
  };
  writeGlyphs();
  s.printer.bigCharLimit = 12;
  writeData({"SALEA1AB10   2"});
  item(1, 5, 4, name, 4, 1, "");
  item(4, 1, 0, 0, 0, 1, "END.");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyMapTo);
    printer = MemoryPrinter();
    s.screen.keyMapTo = c.keyMapTo;
    run();
    const std::string gap(4, ' ');
    expectPrinted("    /-\\" + gap + "|-)" + gap + c.one.substr(0, 3) + gap + "/-\\\r\n" +
                  "    |-|" + gap + "|-)" + gap + c.one.substr(3) + gap + "\\-/\r\n" +
                  "\r\nEND \r\n");
  }
}

TEST_F(FormReportRun, WideFormLetterLimitHoldsForThatReportOnly) {
  writeGlyphs();
  s.printer.bigCharLimit = 2;
  s.screen.keyMapTo = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  writeData({"SALEA1AB10   2"});
  const std::string gap(4, ' ');
  struct Case {
    int markerColumn;  // beyond the screen width of 40: a wide form
    std::string printed;
  };
  const Case cases[] = {
      {60, "    /-\\" + gap + "|-)" + gap + "   " + gap + "/-\\\r\n" + "    |-|" + gap + "|-)" +
               gap + "   " + gap + "\\-/\r\n" + "\r\n\f"},
      // The same form ended within the screen width, in the same session afterwards.
      {30, "    /-\\" + gap + "|-)\r\n" + "    |-|" + gap + "|-)\r\n" + "\r\n\f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markerColumn);
    printer = MemoryPrinter();
    s.report.formItemCount = 0;
    item(1, 5, 4, name, 4, 1, "");
    item(4, c.markerColumn, 0, 0, 0, 1, "BOTTOM MARGIN:");
    run();
    expectPrinted(c.printed);
  }
  EXPECT_EQ(s.printer.bigCharLimit, 2);
}

TEST_F(FormReportRun, FormOnTheScreenEndsWithTheViewer) {
  s.report.outputCode = -2;
  s.screen.screenWidth = s.screen.areaWidth = consoleWidth = 80;
  item(1, 1, 0, 0, 0, 1, "LIST:");
  item(2, 1, 4, name, 0, 2, "");
  item(2, 6, 6, qty, 0, 2, "");
  EXPECT_EQ(run("{Enter}"), ProgramName::ListHome);
  EXPECT_EQ(console->keysLeft(), 0);
  const Screen& sc = console->screen();
  EXPECT_EQ(sc.rowBytes(1).substr(0, 5), "LIST ");
  EXPECT_EQ(sc.rowBytes(2).substr(0, 11), "ANN     2.0");
  EXPECT_EQ(sc.rowBytes(5).substr(0, 12), "DAN    10.0 ");
  EXPECT_NE(sc.text().find("S-SEARCH    L-SCROLL"), std::string::npos);
  EXPECT_TRUE(printer.bytes().empty());
  EXPECT_FALSE(fileThere("SCREEN.PRT"));
}

TEST_F(FormReportRun, PageScrolledBackToHasTheLargeAndDoubleWidthText) {
  s.report.outputCode = -2;
  s.screen.screenWidth = s.screen.areaWidth = consoleWidth = 80;
  s.screen.keyMapTo = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  writeGlyphs();
  s.printer.bigCharLimit = 4;
  writeData({"SALEA1AB10   2"});
  item(1, 30, 0, 0, 0, 1, "AT:");
  item(1, 3, 4, name, 4, 1, "");  // on the row of the item before: from the next line
  item(5, 1, 4, dept, 2, 1, "DEPT ");
  item(5, 20, 2, sect, 3, 1, "");
  item(6, 1, 4, name, 2, 2, "");
  item(6, 10, 6, qty, 0, 2, "");
  // The page as shown, then scrolled back to from SCREEN.PRT.
  ASSERT_EQ(run("L E {Enter}"), ProgramName::ListHome);
  const auto screens = screensAtKeys();
  ASSERT_GE(screens.size(), 3u);
  const std::vector<std::string> shown(screens[0].begin(), screens[0].begin() + 25);
  // Ending the scroll shows the page again from SCREEN.PRT.
  const std::vector<std::string> scrolled(screens[2].begin(), screens[2].begin() + 25);
  EXPECT_EQ(shown[1], std::string(29, ' ') + "AT");
  EXPECT_EQ(shown[2], "  /-\\    |-)           /-\\");
  EXPECT_EQ(shown[6], "DEPT SALE A1");
  EXPECT_EQ(shown[7], "AB10        2.0");
  EXPECT_EQ(scrolled, shown);
}

// Cards of four rows below a header, on the 80 x 25 screen (the report uses rows 1 to 21):
// the cards are stacked while the cursor stays above row 22, and the totals row lies above
// where the cards have got to.
class ScreenCards : public FormReportRun {
 protected:
  void SetUp() override {
    FormReportRun::SetUp();
    s.report.outputCode = -2;
    s.screen.screenWidth = s.screen.areaWidth = consoleWidth = 80;
    item(1, 1, 0, 0, 0, 1, "CARDS:");
    item(10, 1, 4, name, 0, 2, "");
    item(11, 1, 6, qty, 0, 2, "");
    item(12, 1, 4, dept, 0, 2, "");
    item(13, 1, 0, 0, 0, 2, "UNDER:");
    item(15, 1, 6, qty, 0, 3, "SUM:");
    item(17, 1, 0, 0, 0, 3, "FORM END:");
  }
  void writeCards(int count) {
    std::vector<std::string> records;
    for (int i = 1; i <= count; ++i) records.push_back(fmt::format("SALEA1N{:03}{:4}", i, i));
    writeData(records);
  }
  // Every screen page as the viewer showed it.
  std::vector<std::vector<std::string>> viewerPages() const {
    std::vector<std::vector<std::string>> pages;
    for (auto& screen : screensAtKeys())
      if (screen.size() > 25 && screen[25].find("S-SEARCH") != std::string::npos)
        pages.push_back(screen);
    return pages;
  }
  static void expectCard(const std::vector<std::string>& page, int row, int card,
                         const char* dept = "SALE") {
    SCOPED_TRACE(fmt::format("card {} at row {}", card, row));
    EXPECT_EQ(page[static_cast<size_t>(row)], fmt::format("N{:03}", card));
    EXPECT_EQ(page[static_cast<size_t>(row) + 1], fmt::format("{:4}.0", card));
    EXPECT_EQ(page[static_cast<size_t>(row) + 2], dept);
    EXPECT_EQ(page[static_cast<size_t>(row) + 3], std::string(80, '-'));
  }
};

TEST_F(ScreenCards, CardsFollowTheCursorAndAFullPageEndsBeforeTheNextCard) {
  writeCards(9);
  ASSERT_EQ(run("{Enter}{Enter}{Enter}"), ProgramName::ListHome);
  const auto pages = viewerPages();
  ASSERT_EQ(pages.size(), 3u);
  // Page 1: the header, the first card at its form row 10, the next two directly below; the
  // cursor is then on row 22, so the page ends before the fourth card, without a header.
  EXPECT_EQ(pages[0][1], "CARDS");
  for (int row = 2; row <= 9; ++row) EXPECT_EQ(pages[0][static_cast<size_t>(row)], "");
  for (int card = 1; card <= 3; ++card) expectCard(pages[0], 10 + 4 * (card - 1), card);
  EXPECT_EQ(pages[0][22], "");
  // Page 2: five cards from row 1; the sixth would reach row 22, so it starts a new page with
  // the header and the card at its form row again.
  for (int card = 4; card <= 8; ++card) expectCard(pages[1], 1 + 4 * (card - 4), card);
  EXPECT_EQ(pages[1][21], "");
  EXPECT_EQ(pages[2][1], "CARDS");
  expectCard(pages[2], 10, 9);
}

TEST_F(ScreenCards, TotalsFollowTheLastCardWhenTheFormLineIsPastThem) {
  struct Case {
    int cards;
    size_t page;  // the viewer page showing the totals, the last one
    size_t row;
    const char* sum;
  };
  const Case cases[] = {
      {2, 0, 18, "SUM:   3.0"},  // directly below the last card
      {7, 1, 17, "SUM:  28.0"},  // below the stacked cards of the second page
      // On the last free row: the rows down to the marker's row are not run through, which
      // would end the page and leave an empty one.
      {8, 1, 21, "SUM:  36.0"},
      {3, 1, 1, "SUM:   6.0"},  // the first page is full: on a page of their own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    writeCards(c.cards);
    ASSERT_EQ(run("{Enter}{Enter}{Enter}"), ProgramName::ListHome);
    const auto pages = viewerPages();
    ASSERT_EQ(pages.size(), c.page + 1);
    EXPECT_EQ(pages[c.page][c.row], c.sum);
    EXPECT_FALSE(fileThere("SCREEN.PRT"));
  }
}

TEST_F(ScreenCards, SubtotalsOfABreakFollowTheLastCardOfTheirGroup) {
  test::addBreak(s, dept, 1, 4, 0);
  writeData({"SALEA1N001   1", "SALEA1N002   2", "WORKA1N003   3"});
  ASSERT_EQ(run("{Enter}{Enter}{Enter}"), ProgramName::ListHome);
  const auto pages = viewerPages();
  ASSERT_EQ(pages.size(), 2u);
  // The two SALE cards, their subtotal directly below, and the header the break starts; the
  // WORK card does not fit below it and goes to the next page.
  expectCard(pages[0], 14, 2);
  EXPECT_EQ(pages[0][18], "SUM:   3.0");
  EXPECT_EQ(pages[0][20], "CARDS");
  // There the card is at its form row, so the totals are on their own rows again.
  expectCard(pages[1], 10, 3, "WORK");
  EXPECT_EQ(pages[1][15], "SUM:   3.0");
  EXPECT_EQ(pages[1][17], " GRAND TOTAL:SUM:   6.0");
}

TEST_F(FormReportRun, LastScreenPageIsShownWhateverEndsTheForm) {
  s.report.outputCode = -2;
  s.screen.screenWidth = s.screen.areaWidth = consoleWidth = 80;
  for (const char* marker : {"BOTTOM MARGIN:", "FORM END:", "NOTE:"}) {
    SCOPED_TRACE(marker);
    s.report.formItemCount = 0;
    item(1, 1, 0, 0, 0, 1, "LIST:");
    item(2, 1, 4, name, 0, 2, "");
    item(4, 1, 6, qty, 0, 3, "SUM:");
    item(6, 1, 0, 0, 0, 3, marker);
    EXPECT_EQ(run("{Enter}"), ProgramName::ListHome);
    // The one page, with every record on it, waited for its key in the viewer.
    EXPECT_EQ(console->keysLeft(), 0);
    EXPECT_FALSE(fileThere("SCREEN.PRT"));
  }
}

}  // namespace
}  // namespace lister
