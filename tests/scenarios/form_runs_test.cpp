// Form reports and saved specifications: a report poured into the sample's customer card form,
// on the screen and on a printer file; a selection table saved from the field screen, then the
// report run with it from the menu's "3. RUN REPORT" without the report specification dialogue.
#include <algorithm>

#include "formats/admin_file.h"
#include "formats/selection_table.h"
#include "scenarios/scenario_fixture.h"

namespace lister::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class FormRuns : public ScenarioTest {};

// Menu option 1 on CUSTOMER, the work files on the data drive, the end message acknowledged.
const std::string kBuildCustomer = "1CUSTOMER{Enter}Bxx";
// Option 2 on view 1, CUSTVIEW (customers with their credit), without changing the view; on
// LISTASK's main menu "F": the form prompt offers the view's own name, "S" (the rest of the
// field deleted) lists the forms of the view, Enter takes CUSTCARD, and B is the drive.
const std::string kChooseCustomerCard =
    "21{Enter}BN"
    "MFS{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Enter}{Enter}B";
// The sample's 148 customers, two to four cards a screen page: 50 pages, each continued.
const int kCardPages = 50;

size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(FormRuns, CustomerCardsOnTheScreenThenOnAPrinterFile) {
  // Shown on the screen to the end; back on the field screen the form prompt reloads CUSTCARD
  // on Enter, and the cards are printed in one copy.
  std::string keys = kBuildCustomer + kChooseCustomerCard + "D";
  for (int page = 1; page <= kCardPages; ++page) keys += "{Enter}";
  RunResult r = run(keys + "MF{Enter}" + "P{Enter}" + "X6");
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;

  // The form prompt with the view's name, the list of the view's forms, the drive question.
  const std::vector<int> prompt = r.screensWith("ENTER FORM NAME=>CUSTVIEW");
  ASSERT_FALSE(prompt.empty());
  EXPECT_THAT(r.screen(prompt.front()), HasSubstr("( S - FORM NAME SELECTION )"));
  EXPECT_THAT(r.screen(prompt.front()), HasSubstr(" PRESS  F1  KEY  TO  EXIT "));
  const std::vector<int> named = r.screensWith("KEY TO SELECT NAME");
  ASSERT_FALSE(named.empty());
  EXPECT_THAT(r.screen(named.front()), HasSubstr("ENTER FORM NAME=>CUSTCARD"));
  EXPECT_FALSE(r.screensWith("ENTER DRIVE (A-D)=>").empty());

  // LISTSIFT's output choice for a form: display or print, no wide print.
  const std::vector<int> choice = r.screensWith("D-DISPLAY          P-PRINT            E-END");
  ASSERT_EQ(choice.size(), 2u);
  EXPECT_THAT(r.screen(choice.front()), Not(HasSubstr("W-WIDE PRINT")));

  // The first page: header with the date in place of its label and the state in large
  // letters, then the bound items of the first two customers, each card underlined.
  const std::vector<int> pages = r.screensWith("S-SEARCH    L-SCROLL");
  ASSERT_EQ(pages.size(), static_cast<size_t>(kCardPages));
  const std::string first = r.screen(pages.front());
  EXPECT_THAT(first, ::testing::StartsWith("    CUSTOMER CARD" + std::string(42, ' ') +
                                           "12-22-26\n\n    #   #      ###"));
  EXPECT_THAT(first, HasSubstr("    CUSTOMER: C00005\n    NAME: BAKER SUPPLY\n"
                               "    CREDIT:    700.00\n    AVAILABLE:    -788.67\n" +
                               std::string(80, '-') + "\n    CUSTOMER: C00016\n"));
  // The last page, the last customer on it and the count of the cards below it, waits in the
  // viewer like every other.
  EXPECT_THAT(r.screen(pages.back()), HasSubstr("    CUSTOMER: C00300\n    NAME: ADAMS TRADING"));
  EXPECT_THAT(r.screen(pages.back()),
              HasSubstr(std::string(80, '-') + "\n    CARDS PRINTED  TALLY:  148\n"));
  EXPECT_EQ(pages.back() + 1, r.screensWith("FIELD_NUMBER")[1]);
  EXPECT_FALSE(dataExists("SCREEN.PRT"));

  // The unchanged name at the second prompt loads the form again without the drive question.
  EXPECT_EQ(r.screensWith("ENTER DRIVE (A-D)=>").size(), 1u);
  const std::vector<int> copies = r.screensWith("HOW MANY COPIES ? =>");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_THAT(r.screen(copies.front()), HasSubstr("=>1_"));

  // The printer file: one card a form of 33 lines on continuous paper ("FORM END:"), so no
  // form feed; the totals section after the last card counts the cards.
  const std::string printed = printer(1);
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 0);
  EXPECT_EQ(occurrences(printed, "    CUSTOMER CARD" + std::string(42, ' ') + "12-22-26\r\n"),
            148u);
  EXPECT_THAT(printed, ::testing::StartsWith("    CUSTOMER CARD" + std::string(42, ' ') +
                                             "12-22-26\r\n\r\n"
                                             "    #   #      ###  \r\n"));
  auto fullLine = [](const std::string& text) {
    return text + std::string(80 - text.size(), ' ') + "\r\n";
  };
  EXPECT_THAT(printed,
              HasSubstr(fullLine("    CUSTOMER: C00005") + fullLine("    NAME: BAKER SUPPLY") +
                        fullLine("    CREDIT:    700.00")));
  const size_t second = printed.find("    CUSTOMER CARD", 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(occurrences(printed.substr(0, second), "\r\n"), 33u);
  EXPECT_THAT(printed, HasSubstr("    CUSTOMER: C00300"));
  EXPECT_EQ(occurrences(printed, "    CARDS PRINTED  TALLY:  148\r\n"), 1u);
  EXPECT_GT(printed.find("CARDS PRINTED"), printed.find("CUSTOMER: C00300"));
}

TEST_F(FormRuns, OrderLinesPrintedOnTheInvoiceFormWithPagesAndTotals) {
  // ORDERS' relation index built; on ORDDETL (view 3) the form INVOICE from the name list,
  // printed in one copy.
  RunResult r =
      run("1ORDERS{Enter}Bxx"
          "23{Enter}BN"
          "MFS{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Enter}" +
          std::string("{Enter}B") + "P{Enter}" + "X6");
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
  EXPECT_FALSE(r.screensWith("ENTER FORM NAME=>INVOICE").empty());

  // Every page: the title in double width, the date in place of "MM/DD/YY:" with "-", the page
  // number, the column headings once; two order lines fit above the totals row, each with its
  // running tally; the page ends with a form feed ("BOTTOM MARGIN:").
  const std::string printed = printer(1);
  auto header = [](const std::string& page) {
    return std::string(19, ' ') + "\x0eORDER DETAIL LISTING \x14" + std::string(4, ' ') +
           "12-22-26\r\n" + std::string(65, ' ') + "PAGE:" + page +
           "\r\n\r\nORDER    PRODUCT   QTY       VALUE  \r\n";
  };
  auto fullLine = [](const std::string& text) {
    return text + std::string(80 - text.size(), ' ') + "\r\n";
  };
  EXPECT_THAT(printed,
              ::testing::StartsWith(header("   1") +
                                    fullLine("R00001   P0080       15     $5,529.60        1") +
                                    fullLine("R00001   P0015       18    $16,725.06        2") +
                                    "\f" + header("   2")));
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 402);
  // The last page: the totals section with the recomputed LINE VALUE and the tally, then the
  // rows down to the bottom margin and its form feed.
  const size_t last = printed.rfind(header(" 402"));
  ASSERT_NE(last, std::string::npos);
  EXPECT_THAT(printed.substr(last),
              HasSubstr("\r\n         TOTAL VALUE       6760384831       TALLY:  804\r\n"));
  EXPECT_THAT(printed, ::testing::EndsWith("\r\n\r\n\f"));
}

TEST_F(FormRuns, SavedTableWithAFormRunsWithoutTheSpecificationDialogue) {
  // The cards printed once, the report specification saved under the offered name CUSTVIEW (it
  // names the form just used) and LISTASK left; then "3. RUN REPORT" on CUSTVIEW prints two copies.
  RunResult r = run(kBuildCustomer + kChooseCustomerCard + "P{Enter}" + "V{Enter}X" + "31{Enter}B" +
                    "P2{Enter}" + "E6");
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;

  SelectionTable t = parseSelectionTable(data("CUSTVIEW.SEL"), 60);
  EXPECT_EQ(t.screenFileName.substr(0, 14), "B:CUSTVIEW.SCR");
  EXPECT_EQ(t.formFileName.substr(0, 14), "B:CUSTCARD.FRM");
  int tables = 0;
  for (const AdminEntry& e : parseAdminFile(data("FORM.ADM")))
    if (e.entryKind == "TB" && e.entryName == "B:CUSTVIEW") ++tables;
  EXPECT_EQ(tables, 1);

  // The unattended run: LISTASK asks nothing (no update question, no field screen, no output
  // menu, no form prompt); the form's output choice and the copies are LISTSIFT's questions.
  const std::vector<int> choice = r.screensWith("D-DISPLAY          P-PRINT            E-END");
  ASSERT_EQ(choice.size(), 2u);
  int runStart = 0;
  for (int k : r.screensWith("1. BUILD MULTI FILE DATA"))
    if (k < choice.back()) runStart = k;
  ASSERT_GT(runStart, choice.front());
  for (int k = runStart + 1; k < choice.back(); ++k) {
    EXPECT_THAT(r.screen(k), Not(HasSubstr("UPDATE CURRENT VIEW"))) << k;
    EXPECT_THAT(r.screen(k), Not(HasSubstr("FIELD_NUMBER"))) << k;
    EXPECT_THAT(r.screen(k), Not(HasSubstr("W-WIDE PRINT"))) << k;
    EXPECT_THAT(r.screen(k), Not(HasSubstr("ENTER FORM NAME"))) << k;
  }
  EXPECT_EQ(r.screensWith("HOW MANY COPIES ? =>1_").size(), 2u);
  // Three copies in all, each with its totals; the list of views comes back after the run.
  EXPECT_EQ(occurrences(printer(1), "    CARDS PRINTED  TALLY:  148\r\n"), 3u);
  const int answered = r.screensWith("HOW MANY COPIES ?").back();
  EXPECT_THAT(r.screen(answered + 1), HasSubstr("REPORT VIEWS"));
}

TEST_F(FormRuns, SavedTableRunsFromRunReportWithoutTheSpecificationDialogue) {
  // Build CUSTOMER's relation index; on CUSTORD select NAME and TOTAL, sort on CUST NO, save
  // the table under the offered name CUSTORD and leave.  Then "3. RUN REPORT" on CUSTORD: the
  // table has no form, so the only question is the output; the report is shown to the end.
  std::string keys =
      "1CUSTOMER{Enter}Bxx"
      "22{Enter}BN"
      "2{Enter}5{Enter}S1{Enter}E"
      "V{Enter}X";
  keys +=
      "32{Enter}B"
      "D";
  for (int page = 1; page <= 9; ++page) keys += "{Enter}";
  RunResult r = run(keys + "E6");
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;

  // The table and its "TB" entry for the access name.
  SelectionTable t = parseSelectionTable(data("CUSTORD.SEL"), 60);
  EXPECT_EQ(t.screenFileName.substr(0, 13), "B:CUSTORD.SCR");
  EXPECT_EQ(t.sortKeyLength, 6);
  EXPECT_EQ(t.sortField[0], 1);
  EXPECT_EQ(t.fieldSelected[1], 1);
  EXPECT_EQ(t.fieldSelected[4], 1);
  EXPECT_EQ(t.fieldSelected[2], 0);
  int tables = 0;
  for (const AdminEntry& e : parseAdminFile(data("FORM.ADM")))
    if (e.entryKind == "TB" && e.masterName == "B:CUSTORD " && e.entryName == "B:CUSTORD ") {
      EXPECT_EQ(e.accessName, "ADM1");
      ++tables;
    }
  EXPECT_EQ(tables, 1);

  // The run: no update question, no field screen, straight to the output menu and the report.
  const std::vector<int> output = r.screensWith("D-DISPLAY");
  ASSERT_EQ(output.size(), 1u);
  const int runStart = r.screensWith("1. BUILD MULTI FILE DATA").back();
  for (int k = runStart; k < output.front(); ++k) {
    EXPECT_THAT(r.screen(k), Not(HasSubstr("UPDATE CURRENT VIEW"))) << k;
    EXPECT_THAT(r.screen(k), Not(HasSubstr("FIELD_NUMBER"))) << k;
  }
  const std::string firstPage = r.screen(output.front() + 1);
  EXPECT_THAT(firstPage, HasSubstr("NAME"));
  EXPECT_THAT(firstPage, Not(HasSubstr("ORDER NO")));
  EXPECT_THAT(r.screen(output.front() + 9), HasSubstr(" 152  RECORDS PROCESSED"));
  // After an unattended run the list of views comes back.
  EXPECT_THAT(r.screen(output.front() + 10), HasSubstr("REPORT VIEWS"));
}

}  // namespace
}  // namespace lister::testing
