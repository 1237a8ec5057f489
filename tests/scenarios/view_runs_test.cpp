// Views through the dialogue: a new view with a computed field, defined from the list of views,
// saved under a new name and reported on the screen in the same run; help at the save question
// and the name prompt; a stored view whose item no longer matches its file.
#include "formats/admin_file.h"
#include "formats/screen_definition.h"
#include "scenarios/scenario_fixture.h"

namespace lister::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Build ORDERS' relation index; option 2, "D" for a new view on the relation ORDERS (drive B);
// fields 1 ORDER NO, 6 TOTAL, 10 QUANTITY, 11 UNIT PRICE; computed row 12 "LINE VALUE" of
// length 10, format Q, COMPUTE #3*#4, put into the sequence; the descriptor; finish.
const std::string kDefine =
    "1ORDERS{Enter}B{Enter}"
    "2DORDERS{Enter}B"
    "1{Enter}6{Enter}10{Enter}11{Enter}"
    "C{Enter}LINE{Space}VALUE{Enter}10QCOMPUTE{Space}#3*#4{Enter}12{Enter}"
    "DORDER{Space}LINE{Space}VALUES{Enter}F";
// Save it as B:ORDVAL, show it on the screen.
const std::string kSaveAndShow =
    "YORDVAL{Enter}B"
    "MD";

TEST_F(ScenarioTest, NewViewWithAComputedFieldIsSavedAndReportedOn) {
  // F1 on the first page goes back to the report specification; X to the menu, whose list of views
  // now offers the new one; E and 6 end.
  RunResult r = run(kDefine + kSaveAndShow + "{F1}" + "X" + "2" + "E6");
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;

  auto definition = r.screensWith("FILE NAME/*COMPUTE");
  ASSERT_FALSE(definition.empty());
  EXPECT_THAT(r.screen(definition.back()), HasSubstr("012.    LINE VALUE"));
  EXPECT_THAT(r.screen(definition.back()), HasSubstr("( *COMPUTE )"));
  EXPECT_FALSE(r.screensWith(" DO YOU WANT TO SAVE CURRENT VIEW ?(Y/N)").empty());

  // The view definition as written: four data fields with their sources, then the formula.
  const std::vector<ScreenItem> items = parseScreenDefinition(data("ORDVAL.SCR"));
  ASSERT_EQ(items.size(), 5u);
  const char* captions[] = {"ORDER NO:", "TOTAL:", "QUANTITY:", "UNIT PRICE:", "LINE VALUE"};
  const char* sources[] = {"B:ORDERS.SCR", "B:ORDERS.SCR", "B:ORDLINE.SCR", "B:ORDLINE.SCR", ""};
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].caption, captions[i]) << i;
    EXPECT_EQ(items[i].source, sources[i]) << i;
    EXPECT_EQ(items[i].row(), static_cast<int>(i) + 1) << i;  // one column of rows
    EXPECT_EQ(items[i].column(), 35) << i;
  }
  EXPECT_EQ(items[4].length(), 10);
  EXPECT_EQ(items[4].format, std::string(1, static_cast<char>(35 + 10)) + "Q");
  EXPECT_EQ(items[4].header, "COMPUTE #3*#4");

  // Its administration record: a view of ORDERS for the access name, sequenced by ORDER NO.
  std::vector<AdminEntry> views;
  for (const AdminEntry& e : parseAdminFile(data("SCREEN.ADM")))
    if (e.entryName.rfind("B:ORDVAL", 0) == 0) views.push_back(e);
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].masterName.substr(0, 9), "B:ORDERS ");
  EXPECT_EQ(views[0].accessName.substr(0, 4), "ADM1");
  EXPECT_EQ(views[0].entryKind, kKindView);
  EXPECT_EQ(views[0].sequenceField.substr(0, 9), "ORDER NO:");
  EXPECT_EQ(views[0].sequenceLength, 6);
  EXPECT_EQ(views[0].descriptor.substr(0, 18), "ORDER LINE VALUES ");

  // The report: quantity times unit price in the computed column.
  auto page = r.screensWith("ENTER=>    S-SEARCH");
  ASSERT_EQ(page.size(), 1u);
  const std::string report = r.screen(page.front());
  EXPECT_THAT(report, HasSubstr("ORDER  TOTAL      QUAN UNIT PRI LINE VALUE"));
  // 15 * 368.64 is 5529.599999999999 in binary: the computed text keeps the decimal value.
  EXPECT_THAT(report, HasSubstr("R00001 $22,254.66   15   368.64   5,529.60"));
  EXPECT_THAT(report, HasSubstr("R00001 $22,254.66   18   929.17  16,725.06"));
  EXPECT_THAT(report, HasSubstr("R00002  $1,740.60    2   870.30   1,740.60"));
  EXPECT_THAT(report, HasSubstr("R00004 $21,468.81   33   613.99  20,261.67"));
  auto lists = r.screensWith("REPORT VIEWS");
  ASSERT_FALSE(lists.empty());
  EXPECT_THAT(r.screen(lists.back()), HasSubstr(" 8. ORDER LINE VALUES"));
}

TEST_F(ScenarioTest, NewViewAbandonedOrNotSavedLeavesNoFile) {
  // F3 at the definition menu abandons it: the view's relation was typed, so back to the menu.
  // "N" at the save question reports on the view without writing it.
  RunResult abandoned =
      run("1ORDERS{Enter}B{Enter}"
          "2DORDERS{Enter}B"
          "1{Enter}{F3}"
          "6");
  ASSERT_EQ(abandoned.status, 0) << abandoned.errors << abandoned.lastScreen;
  auto menu = abandoned.screensWith("FILE NAME/*COMPUTE");
  ASSERT_FALSE(menu.empty());
  EXPECT_THAT(abandoned.screen(menu.back() + 1), HasSubstr("1. BUILD MULTI FILE DATA"));

  RunResult unsaved = run(kDefine + "N" + "X" + "6");
  ASSERT_EQ(unsaved.status, 0) << unsaved.errors << unsaved.lastScreen;
  EXPECT_FALSE(unsaved.screensWith("MULTI FILE REPORT═").empty());  // LISTASK's status line
  EXPECT_FALSE(dataExists("ORDVAL.SCR"));
  EXPECT_EQ(data("SCREEN.ADM").find("ORDER LINE VALUES"), std::string::npos);
}

TEST_F(ScenarioTest, HelpWhileSavingAViewLeavesNoPageBehindTheQuestion) {
  struct Case {
    const char* what;
    std::string toHelp;  // keys up to the help page
    const char* asked;   // what is asked again after the help
    std::string after;   // keys from there to the end of the run
  };
  const Case cases[] = {
      {"the save question of a new view", kDefine + "{F4}", " DO YOU WANT TO SAVE CURRENT VIEW",
       "NX6"},
      {"the name prompt of a changed view",
       "1ORDERS{Enter}B{Enter}"
       "23BYFY{F4}",
       "ENTER VIEW NAME =>", "{F1}E6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = run(c.toHelp + "{F3}" + c.after);
    ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
    auto help = r.screensWith("SAVING A VIEW");
    ASSERT_EQ(help.size(), 1u) << r.log;
    const std::string again = r.screen(help.front() + 1);
    EXPECT_THAT(again, HasSubstr(c.asked)) << again;
    EXPECT_THAT(again, Not(HasSubstr("list of the names of the views"))) << again;
  }
}

TEST_F(ScenarioTest, ComputedFieldsFollowTheItemsOfAViewWhoseInvalidItemIsRemoved) {
  // CUSTVIEW's item 3 names a field CUSTOMER no longer has: loading the view drops it, and
  // AVAILABLE (CREDIT LIMIT - BALANCE, items 5 and 6) now refers to items 4 and 5.
  std::string view = data("CUSTVIEW.SCR");
  const size_t city = view.find("\"CITY:\"");
  ASSERT_NE(city, std::string::npos);
  view.replace(city, 7, "\"TOWN:\"");
  dir().writeFile("data/CUSTVIEW.SCR", view);
  // Build CUSTOMER's relation index; option 2, view 1 on drive B, the message, no change;
  // CUST NO and AVAILABLE (now 7) shown on the screen; back to the field screen and out.
  RunResult r =
      run("1CUSTOMER{Enter}B{Enter}"
          "21B{Enter}N"
          "1{Enter}7{Enter}MD"
          "{F1}X6");
  ASSERT_EQ(r.status, 0) << r.errors << r.lastScreen;
  EXPECT_FALSE(r.screensWith("105- TOWN: ( 3 ) IS AN INVALID FIELD").empty()) << r.log;
  auto page = r.screensWith("ENTER=>    S-SEARCH");
  ASSERT_EQ(page.size(), 1u) << r.log;
  const std::string report = r.screen(page.front());
  EXPECT_THAT(report, HasSubstr("CUST N AVAILABLE"));
  EXPECT_THAT(report, HasSubstr("C00005    -788.67"));
  EXPECT_THAT(report, HasSubstr("C00016  41,875.64"));
}

}  // namespace
}  // namespace lister::testing
