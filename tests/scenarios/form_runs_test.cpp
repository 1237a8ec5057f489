// Saved specifications run again: a selection table saved from the field screen, then the report
// run with it from the menu's "3. RUN REPORT" without the specification dialogue.
#include "formats/admin_file.h"
#include "formats/selection_table.h"
#include "scenarios/scenario_fixture.h"

namespace lister::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class FormRuns : public ScenarioTest {};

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
