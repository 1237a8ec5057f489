/*
 * Checks the selection lists as the user sees them: choosing an entry, paging, the drive answer
 * and the printed lists under a name prompt. The tests mostly let the script run out, so the
 * screen shows the list or the prompt that is waiting for the next key. Entry numbers, label
 * widths and paging steps follow the rules in menu/name_list.h.
 */
#include "menu/selection_menu.h"

#include <gtest/gtest.h>

#include "menu/home_fixture.h"

namespace lister {
namespace {

using testing::HomeFixture;
using testing::kDefineNewView;

TEST(ListHomeReport, DriveAnswerMovesAllNamesOfTheEntry) {
  HomeFixture f("2 1 C");
  // Drive C is mapped to the directory that holds the files, so they are found there after the
  // names change from B to C.
  f.f.env.drives.set('C', f.dir.path());
  twoViews(f);
  ASSERT_EQ(runScript(f), std::nullopt);  // waits at the update question
  const SharedState& s = f.state();
  EXPECT_EQ(s.fields.screenFileName, "C:V1.SCR");
  EXPECT_EQ(s.fields.dataFileName, "C:ORDERS.DAT");
  EXPECT_EQ(s.fields.indexFileName, "C:ORDERS.IND");
  // The list entry is changed along with the file names, so a later use of the list finds the new
  // drive too.
  EXPECT_EQ(s.lists.nameList.at(1).listMaster, "C:ORDERS  ");
  EXPECT_EQ(s.lists.nameList.at(1).listLabel.substr(0, 4), "C:V1");
  EXPECT_NE(f.row(22).find("DO YOU WANT TO UPDATE CURRENT VIEW ?(Y/N)"), std::string::npos);
}

TEST(ListHomeList, DigitFollowedByEndLetterEndsTheMenu) {
  HomeFixture f("2 1E {F3}");
  f.orders();
  // With twelve entries a 1 may be the start of 10, 11 or 12, so the menu waits for another key. E
  // then ends the list instead of choosing entry 1, and F3 leaves the main menu.
  for (int i = 1; i <= 12; ++i)
    f.view("B:V" + std::to_string(i), {"NUMBER:"}, "VIEW " + std::to_string(i));
  EXPECT_EQ(f.run(), ProgramName::ShellMnu);
  EXPECT_EQ(f.f.console.keysConsumed(), 4);  // "2", "1", "E", then F3 at the menu
  EXPECT_NE(f.row(10).find("1. BUILD MULTI FILE DATA"), std::string::npos);
}

TEST(ListHomeList, TwentyFiveEntriesPageByTen) {
  struct Step {
    const char* keys;
    int firstShown;
  };
  // Down goes 1, 11, 21 and back to 1. Up goes from 1 to 16, the start of the last ten, then to 6
  // and 1.
  const Step steps[] = {
      {"2", 1},        {"2{PgDn}", 11},      {"2{PgDn}{PgDn}", 21},      {"2{PgDn}{PgDn}{PgDn}", 1},
      {"2{PgUp}", 16}, {"2{PgUp}{PgUp}", 6}, {"2{PgUp}{PgUp}{PgUp}", 1},
  };
  for (const Step& step : steps) {
    HomeFixture f(step.keys);
    f.orders();
    for (int i = 1; i <= 25; ++i)
      f.view("B:V" + std::to_string(i), {"NUMBER:"}, "VIEW " + std::to_string(i));
    EXPECT_FALSE(runScript(f));
    const std::string first = std::to_string(step.firstShown);
    // Numbers are set to two places, so the first nine entries have a leading blank.
    EXPECT_NE(f.row(6).find((first.size() == 1 ? " " : "") + first + ". VIEW " + first),
              std::string::npos)
        << step.keys << "\n"
        << f.screenText();
    EXPECT_NE(f.row(21).find("PRESS  PgUp/PgDn  KEYS TO SCROLL"), std::string::npos);
  }
}

TEST(ListHomeLists, PrintedListOfExistingNamesStaysUnderTheNamePrompt) {
  HomeFixture f("1 L{Enter}");
  twoViews(f);
  EXPECT_FALSE(runScript(f));
  EXPECT_NE(f.row(3).find("LIST OF EXISTING NAMES"), std::string::npos) << f.screenText();
  // The columns are inclusive, 10 to 15 for six letters. Names are shown without their drive, and
  // the second one stands 40 columns to the right.
  EXPECT_EQ(f.f.at(6, 10, 15), "ORDERS");
  EXPECT_EQ(f.f.at(6, 50, 55), "ORDERS");
  EXPECT_NE(f.row(22).find("ENTER RELATION NAME =>"), std::string::npos);
}

TEST(ListHomeLists, ViewNamesAreListedWhileAViewIsNamed) {
  HomeFixture f(std::string(kDefineNewView) + "L{Enter}");
  twoViews(f);
  EXPECT_FALSE(runScript(f));
  // Here each name is followed by its description, cut to the width of its column.
  EXPECT_EQ(f.f.at(6, 5, 25), "V1       - (VIEW OF O");
  EXPECT_EQ(f.f.at(6, 45, 55), "V2       - ");
  EXPECT_NE(f.row(22).find("ENTER VIEW NAME =>"), std::string::npos) << f.screenText();
}

TEST(ListHomeLists, WideLayoutShowsTheNamesOfAHostFunctionList) {
  // The ~ key switches to the wide layout, which adds the name in brackets after the description.
  HomeFixture f("~");
  twoViews(f);
  f.state().hostFunction() = 12;
  f.state().accessLevel() = 4;
  EXPECT_FALSE(runScript(f));
  EXPECT_NE(f.row(7).find("2. FIRST VIEW"), std::string::npos) << f.screenText();
  EXPECT_NE(f.row(7).find("( V1        )"), std::string::npos) << f.screenText();
  // The same list without the key stays narrow and shows no names. V1 is number 2 in both because
  // the ORDERS screen comes first.
  HomeFixture narrow("");
  twoViews(narrow);
  narrow.state().hostFunction() = 12;
  narrow.state().accessLevel() = 4;
  EXPECT_FALSE(runScript(narrow));
  EXPECT_NE(narrow.row(7).find("2. FIRST VIEW"), std::string::npos);
  EXPECT_EQ(narrow.row(7).find("( V1"), std::string::npos);
}

}  // namespace
}  // namespace lister
