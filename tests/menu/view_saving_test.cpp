/*
 * Runs the dialogue that names and saves a new view, and compares the written files with their
 * expected contents. kDefineNewView holds the keys up to the name prompt, and each test adds a
 * name and a drive. A saved view leaves its own .SCR file and an entry in SCREEN.ADM; a name that
 * is not accepted must leave SCREEN.ADM as it was, so its contents are read before the run.
 */
#include "menu/view_saving.h"

#include <gtest/gtest.h>

#include <optional>

#include "menu/home_fixture.h"

namespace lister {
namespace {

using testing::HomeFixture;
using testing::kDefineNewView;

// Eight typed letters fill the name field and end it as Enter does; moving the cursor past the end
// with the arrow key does not.
TEST(ViewSaving, ANewViewIsNamedOnlyByEnterOrAFullField) {
  struct Case {
    const char* keys;  // typed at "ENTER VIEW NAME =>", then the drive B
    const char* file;  // the view definition written, or "" for none
  };
  const Case cases[] = {
      {"NEWV{Enter}", "NEWV.SCR"},
      {"ABCDEFGH", "ABCDEFGH.SCR"},  // typed to the end of the field
      {"NEWV{Alt-F4}", ""},
      {"NEWV{End}", ""},
      {"NEWV{F5}", ""},
      {"NEWV{Right}{Right}{Right}{Right}{Right}", ""},
  };
  for (const Case& c : cases) {
    HomeFixture f(std::string(testing::kDefineNewView) + c.keys + "B");
    testing::twoViews(f);
    const std::string before = f.file("SCREEN.ADM");
    std::optional<ProgramName> next;
    // Running out of keys throws and leaves next empty, which tells a dialogue that is still
    // waiting from a finished one.
    try {
      next = f.run();
    } catch (const ScriptExhausted&) {
    }
    if (*c.file) {
      EXPECT_EQ(next, ProgramName::ListAsk) << c.keys << "\n" << f.screenText();
      EXPECT_TRUE(f.exists(c.file)) << c.keys;
      continue;
    }
    // The prompt is asked again, and the "B" is the first letter of another name.
    EXPECT_FALSE(next) << c.keys;
    EXPECT_NE(f.row(22).find("ENTER VIEW NAME =>"), std::string::npos) << c.keys << "\n"
                                                                       << f.screenText();
    EXPECT_FALSE(f.exists("NEWV.SCR")) << c.keys;
    EXPECT_FALSE(f.exists("B.SCR")) << c.keys;
    EXPECT_EQ(f.file("SCREEN.ADM"), before) << c.keys;
  }
}

TEST(ListHomeNewView, DefinedWithAComputedFieldAndSavedUnderANewName) {
  HomeFixture f(std::string(kDefineNewView) + "NEWV{Enter} B");
  twoViews(f);
  ASSERT_EQ(f.run(), ProgramName::ListAsk) << f.screenText();
  const SharedState& s = f.state();
  EXPECT_EQ(s.handover.statusCode, 130);
  EXPECT_EQ(s.fields.screenFileName, "B:NEWV.SCR");
  EXPECT_EQ(s.fields.dataFileName, "B:ORDERS.DAT");
  EXPECT_EQ(s.fields.fieldCount, 3);
  EXPECT_EQ(s.formula.formulaLink.at(3, 1, 3), 1001);
  EXPECT_EQ(s.formula.formulaTokenCount.at(1, 1), 3);
  EXPECT_EQ(s.formula.formulaConstants.at(1), "2");
  // NEWV is the fourth entry, after the three already there.
  EXPECT_EQ(s.lists.chosenRecord, 4);

  // Two lines for each field: the numbers begin with row, column, length and position, and the
  // computed field has position 0 and no source.
  const std::string scr =
      "1,35,5,1,0,0,7,1,0,0,0,0,0,0,0,0,\"NUMBER:\"\r\n"
      "\"\",\"\",\"B:ORDERS.SCR\"\r\n"
      "2,35,8,6,0,0,7,1,0,0,0,0,0,0,0,0,\"AMOUNT:\"\r\n"
      "\"+Q\",\"\",\"B:ORDERS.SCR\"\r\n"
      "3,35,8,0,0,0,0,0,0,0,0,0,0,0,0,0,\"DOUBLE\"\r\n"
      "\"+Q\",\"COMPUTE #2*2\",\"\"\r\n";
  EXPECT_EQ(f.file("NEWV.SCR"), scr);

  const std::string adm = f.file("SCREEN.ADM");
  ASSERT_EQ(adm.size(), 5 * 80u);
  // Makes 80 bytes, with the length 5 as two bytes, low byte first. They are added as characters
  // because a string literal would end at the zero. The descriptor is the view name, padded to 40.
  const std::string record = std::string("B:ORDERS  B:NEWV    ADM1DBNUMBER:     ") + '\x05' + '\0' +
                             "NEWV" + std::string(36, ' ');
  EXPECT_EQ(adm.substr(3 * 80, 80), record);
  // The closing record repeats the new one except for its first ten bytes.
  EXPECT_EQ(adm.substr(4 * 80, 10), std::string("\x01") + std::string(9, ' '));
  EXPECT_EQ(adm.substr(4 * 80 + 10, 70), record.substr(10));
}

TEST(ListHomeNewView, NameInUseIsRefusedAndNothingIsWritten) {
  HomeFixture f(std::string(kDefineNewView) + "V2{Enter} B");
  twoViews(f);
  const std::string before = f.file("SCREEN.ADM");
  EXPECT_FALSE(runScript(f));  // waits at the message
  EXPECT_NE(f.row(22).find("68- B:V2       IS IN USE"), std::string::npos) << f.screenText();
  EXPECT_EQ(f.file("SCREEN.ADM"), before);
  // Whether or not V2.SCR exists, the new computed field must not be in it.
  EXPECT_FALSE(f.exists("V2.SCR") && f.file("V2.SCR").find("DOUBLE") != std::string::npos);
}

}  // namespace
}  // namespace lister
