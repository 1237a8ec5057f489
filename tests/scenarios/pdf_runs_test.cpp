// Reports on the sample's PDF printer (printer 3, pdf:PRINTER3.PDF): every page reads as what
// the file printer (printer 1) received for the same report, page for page; forms with double
// width and large letters, continuous card forms, a wide form and a condensed list fit their
// pages; a PDF printer whose folder is missing is a printer that is not available.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "scenarios/scenario_fixture.h"

namespace lister::testing {
namespace {

using ::testing::HasSubstr;

// Menu option 1 on CUSTOMER and on ORDERS: the relation indexes of the views.
const std::string kBuildCustomer = "1CUSTOMER{Enter}Bxx";
const std::string kBuildOrders = "1ORDERS{Enter}Bxx";
// On the field screen: printer 3 for the next report.
const std::string kPrinter3 = "P3{Enter}";
// On LISTASK's main menu: the form prompt, the view's forms listed, the first taken.
const std::string kFirstForm = "MFS{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Enter}{Enter}B";

// A page's text as the eye compares it: its lines with text, in order, blanks between words
// counting as one and the blanks that start and end a line not at all.  (pdftotext gives long
// runs of empty lines as fewer.)
std::string readable(const std::string& page) {
  std::vector<std::string> lines;
  std::string line;
  auto endLine = [&] {
    std::string out;
    for (char c : line) {
      if (c == '\r') continue;
      if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
      out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    if (!out.empty()) lines.push_back(out);
    line.clear();
  };
  for (char c : page) {
    if (c == '\n')
      endLine();
    else
      line += c;
  }
  endLine();
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// A page's text column for column: its lines with text, in order, without their trailing
// blanks and carriage returns, and without the indentation they all share (the left margin of a
// drawn page).  (pdftotext gives long runs of empty lines as fewer.)
std::string asPrinted(const std::string& page) {
  std::vector<std::string> lines(1);
  for (char c : page) {
    if (c == '\n')
      lines.emplace_back();
    else if (c != '\r')
      lines.back() += c;
  }
  size_t indent = std::string::npos;
  for (std::string& l : lines) {
    l.erase(l.find_last_not_of(' ') + 1);
    if (!l.empty()) indent = std::min(indent, l.find_first_not_of(' '));
  }
  std::string out;
  for (const std::string& l : lines)
    if (!l.empty()) out += l.substr(indent) + "\n";
  return out;
}

// The pages of what a file printer received, without the printer codes: a form feed ends a
// page, and on continuous forms so does every formLength-th line.
std::vector<std::string> filePages(const std::string& bytes, int formLength = 0) {
  std::vector<std::string> pages(1);
  int lines = 0;
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u == '\f' || (u == '\n' && formLength > 0 && ++lines % formLength == 0)) {
      pages.emplace_back();
      continue;
    }
    if (u >= 32 || u == '\n') pages.back() += c;
  }
  if (pages.back().empty()) pages.pop_back();
  return pages;
}

class PdfRuns : public ScenarioTest {
 protected:
  // What a program of poppler-utils writes on its standard output.
  std::string tool(std::vector<std::string> args) {
    args[0] = "/usr/bin/" + args[0];
    EXPECT_EQ(spawnAndWait(args, dir() / "tool.err", dir() / "tool.out"), 0)
        << dir().readFile("tool.err");
    return dir().readFile("tool.out");
  }
  std::string pdf() const { return (dir() / "PRINTER3.PDF").string(); }
  std::string info() { return tool({"pdfinfo", pdf()}); }
  // The word boxes of the pages, and a number of them: the one after `name="` from `from` on
  // (-1 when there is none).
  std::string boxes() { return tool({"pdftotext", "-bbox", pdf(), "-"}); }
  static double number(const std::string& boxes, const std::string& name, size_t from) {
    const size_t at = boxes.find(name + "=\"", from);
    return at == std::string::npos ? -1.0 : std::stod(boxes.substr(at + name.size() + 2, 20));
  }
  // The text of each page, as pdftotext lays it out; in `columns` of that many points each.
  std::vector<std::string> pdfPages(double columns = 0) {
    if (columns == 0) return filePages(tool({"pdftotext", "-layout", pdf(), "-"}));
    return filePages(tool({"pdftotext", "-layout", "-fixed", std::to_string(columns), pdf(), "-"}));
  }

  // Page for page, the PDF reads as the file printer's pages: column for column, or (where
  // double width and condensed print move the words off the grid of normal columns) word for
  // word.
  enum class Reading { Columns, Words };
  void expectSamePages(int formLength, size_t pageCount, Reading reading = Reading::Columns) {
    const std::vector<std::string> printed = filePages(printer(1), formLength);
    std::vector<std::string> drawn;
    if (reading == Reading::Columns) {
      // The column of the drawn pages: the width of the first word by its letters.
      const std::string b = boxes();
      const size_t word = b.find("<word ");
      ASSERT_NE(word, std::string::npos);
      const size_t text = b.find('>', word) + 1;
      const double letters = static_cast<double>(b.find('<', text) - text);
      drawn = pdfPages((number(b, "xMax", word) - number(b, "xMin", word)) / letters);
    } else {
      drawn = pdfPages();
    }
    ASSERT_EQ(printed.size(), pageCount);
    ASSERT_EQ(drawn.size(), pageCount);
    auto text = reading == Reading::Columns ? asPrinted : readable;
    for (size_t p = 0; p < pageCount; ++p)
      ASSERT_EQ(text(drawn[p]), text(printed[p])) << "page " << p + 1;
  }

  // Every word of the PDF lies inside its page, the right margin included.
  void expectWordsInsideThePage() {
    const std::string b = boxes();
    const double width = number(b, "<page width", 0);
    ASSERT_GT(width, 0);
    int words = 0;
    for (size_t at = b.find("<word "); at != std::string::npos; at = b.find("<word ", at + 1)) {
      ++words;
      EXPECT_GE(number(b, "xMin", at), 35.9);
      EXPECT_LE(number(b, "xMax", at), width - 35.9);
    }
    EXPECT_GT(words, 100);
  }

  // Page `page` drawn at 36 dots to the inch: the PNG's size, and how many of the dots of the
  // same page in grey are dark.
  struct Picture {
    int width = 0, height = 0;
    int darkDots = 0;
  };
  Picture picture(int page) {
    const std::string n = std::to_string(page);
    const std::string base = (dir() / "page").string();
    tool({"pdftoppm", "-r", "36", "-f", n, "-l", n, "-singlefile", "-png", pdf(), base});
    tool({"pdftoppm", "-r", "36", "-f", n, "-l", n, "-singlefile", "-gray", pdf(), base});
    Picture p;
    const std::string png = dir().readFile("page.png");
    if (png.size() < 24 || png.substr(1, 3) != "PNG") {
      ADD_FAILURE() << "no PNG of page " << page;
      return p;
    }
    auto be32 = [&](size_t at) {
      int v = 0;
      for (size_t i = 0; i < 4; ++i) v = v * 256 + static_cast<unsigned char>(png[at + i]);
      return v;
    };
    p.width = be32(16);
    p.height = be32(20);
    // A PGM: "P5\nW H\n255\n" and a byte a dot.
    std::istringstream pgm(dir().readFile("page.pgm"));
    std::string magic;
    int w = 0, h = 0, max = 0;
    pgm >> magic >> w >> h >> max;
    pgm.get();
    EXPECT_EQ(magic, "P5");
    EXPECT_EQ(w, p.width);
    EXPECT_EQ(h, p.height);
    for (char c; pgm.get(c);)
      if (static_cast<unsigned char>(c) < 128) ++p.darkDots;
    return p;
  }

  void usePdfPrinterAt(const std::string& device) {
    std::string config = dir().readFile("lister.toml");
    const std::string sample = "\"pdf:PRINTER3.PDF\"";
    ASSERT_NE(config.find(sample), std::string::npos);
    config.replace(config.find(sample), sample.size(), "\"" + device + "\"");
    dir().writeFile("lister.toml", config);
  }
};

TEST_F(PdfRuns, ListReportReadsPageForPageAsTheFilePrinterPrintedIt) {
  // ORDER NO and LINE VALUE of ORDDETL, sorted on LINE VALUE descending, printed on printer 1
  // and then on printer 3.
  RunResult r = run(kBuildOrders + "23{Enter}BN1{Enter}9{Enter}S9{Enter}DE" + "MP{Enter}" +
                    kPrinter3 + "MP{Enter}" + "X6");
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
  expectSamePages(0, 15);
  const std::string meta = info();
  EXPECT_THAT(meta, HasSubstr("Title:           ORDDETL\n"));
  EXPECT_THAT(meta, ::testing::ContainsRegex("CreationDate: +... Dec 22 [0-9:]+ 2026"));
  EXPECT_THAT(meta, HasSubstr("595.276 x 841.89 pts (A4)"));  // portrait for 80 columns

  // A4 at 36 dots to the inch, with the page's text on it.
  const Picture page = picture(2);
  EXPECT_EQ(page.width, 298);
  EXPECT_EQ(page.height, 421);
  EXPECT_GT(page.darkDots, 1000);
  EXPECT_LT(page.darkDots, page.width * page.height / 4);
}

TEST_F(PdfRuns, InvoiceFormWithDoubleWidthAndCustomerCardsWithLargeLetters) {
  // The INVOICE form on ORDDETL, on printer 1 and then on printer 3: pages ended by form feeds,
  // the title in double width.
  RunResult r = run(kBuildOrders + "23{Enter}BN" + kFirstForm + "P{Enter}" + kPrinter3 +
                    "MF{Enter}P{Enter}" + "X6");
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
  expectSamePages(0, 402, Reading::Words);
  EXPECT_THAT(pdfPages()[0], ::testing::ContainsRegex("O *R *D *E *R +D *E *T *A *I *L"));
  EXPECT_GT(picture(1).darkDots, 150);

  // CUSTCARD on CUSTVIEW: cards of 33 lines on continuous paper, one a page, the state in
  // large letters.
  std::filesystem::remove(dir() / "PRINTER1.TXT");
  r = run(kBuildCustomer + "21{Enter}BN" + kFirstForm + "P{Enter}" + kPrinter3 +
          "MF{Enter}P{Enter}" + "X6");
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
  expectSamePages(33, 148);
  EXPECT_THAT(pdfPages()[0], HasSubstr("#   #      ###"));
  const Picture card = picture(1);
  EXPECT_EQ(card.width, 298);
  EXPECT_GT(card.darkDots, 150);
  EXPECT_THAT(info(), HasSubstr("Title:           CUSTVIEW\n"));
}

TEST_F(PdfRuns, WideFormLandsOnLandscapePagesWithoutWrapping) {
  // A form on CUSTVIEW 130 columns wide: its lines are up to 132 characters.
  dir().writeFile("wide.txt",
                  "SCREEN|CUSTVIEW\nDESCRIPTOR|CUSTOMERS ACROSS THE PAGE\nHEADER\n"
                  "CUSTOMERS ACROSS THE PAGE|1|5||0|1\nPAGE:|1|110||4|1\nDETAIL\n"
                  "|3|1|CUST NO:|6|1\n|3|10|NAME:|24|1\n|3|40|CREDIT LIMIT:|9|1\n"
                  "|3|100|AVAILABLE:|10|1\nTOTALS\nTALLY:|38|100||5|1\n"
                  "BOTTOM MARGIN:|40|130||0|1\n");
  ASSERT_EQ(spawnAndWait({std::string(LISTER_BINARY_DIR) + "/lister-tool", "write-form",
                          (dir() / "data").string(), "WIDE", (dir() / "wide.txt").string()},
                         dir() / "tool.err"),
            0);
  // A wide form is only printed: after the drive, the copies.
  RunResult r = run(kBuildCustomer + "21{Enter}BN" + "MFWIDE{Del}{Del}{Del}{Del}{Enter}B{Enter}" +
                    kPrinter3 + "MF{Enter}{Enter}" + "X6");
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
  EXPECT_THAT(printer(1), HasSubstr("-788.67" + std::string(23, ' ') + "\r\n"));
  expectSamePages(0, 5);
  EXPECT_THAT(info(), HasSubstr("841.89 x 595.276 pts (A4)"));
  expectWordsInsideThePage();
  // The tally stands on line 38 of its page: 37 lines below the header, whose line 1 is two
  // lines above the first detail line.
  const std::string last = tool({"pdftotext", "-bbox", "-f", "5", "-l", "5", pdf(), "-"});
  auto top = [&](const std::string& word) {
    const size_t at = last.find(">" + word + "</word>");
    EXPECT_NE(at, std::string::npos) << word;
    return number(last, "yMin", last.rfind("<word ", at));
  };
  const double header = top("CUSTOMERS"), pitch = (top("C00293") - header) / 2;
  EXPECT_NEAR((top("TALLY:") - header) / pitch, 37, 0.01);
  const Picture page = picture(1);
  EXPECT_EQ(page.width, 421);
  EXPECT_EQ(page.height, 298);
}

TEST_F(PdfRuns, CondensedListFitsThePageWidth) {
  // CUSTORD's report in wide print (132 columns), on printer 1 and then on printer 3, on
  // Letter paper.
  usePdfPrinterAt("pdf:PRINTER3.PDF;letter");
  RunResult r =
      run(kBuildCustomer + "22{Enter}BN1{Enter}2{Enter}3{Enter}4{Enter}5{Enter}" + "T5{Enter}AE" +
          "S1{Enter}B3{Enter}DE" + "MW{Enter}" + kPrinter3 + "MW{Enter}" + "X6");
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
  ASSERT_THAT(printer(1), HasSubstr(std::string(132, '=')));
  const size_t pages = filePages(printer(1)).size();
  EXPECT_GT(pages, 2u);
  expectSamePages(0, pages);
  EXPECT_THAT(info(), ::testing::ContainsRegex("792 x 612 pts \\(letter\\)|612 x 792 pts"));
  expectWordsInsideThePage();
}

TEST_F(PdfRuns, APdfPrinterWithoutItsFolderIsNotAvailableAndLeavesNothing) {
  usePdfPrinterAt("pdf:NOWHERE/PRINTER3.PDF");
  const auto before = std::distance(std::filesystem::directory_iterator(dir().path()), {});
  RunResult r =
      run(kBuildCustomer + "21{Enter}BN" + kPrinter3 + kFirstForm + "P{Enter}" + "{Enter}" + "X6");
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
  EXPECT_FALSE(r.screensWith("51-PRINTER 3  IS NOT AVAILABLE").empty());
  EXPECT_FALSE(std::filesystem::exists(dir() / "NOWHERE"));
  // Only the run's own logs are new beside the configuration.
  const auto after = std::distance(std::filesystem::directory_iterator(dir().path()), {});
  EXPECT_EQ(after - before, 3);  // screens.log, last.txt, run.err
}

}  // namespace
}  // namespace lister::testing
