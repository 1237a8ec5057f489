#include "menu/view_saving.h"

#include <gtest/gtest.h>

#include <optional>

#include "menu/home_fixture.h"

namespace lister {
namespace {

using testing::HomeFixture;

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
    EXPECT_NE(f.row(22).find("ENTER VIEW NAME =>"), std::string::npos)
        << c.keys << "\n" << f.screenText();
    EXPECT_FALSE(f.exists("NEWV.SCR")) << c.keys;
    EXPECT_FALSE(f.exists("B.SCR")) << c.keys;
    EXPECT_EQ(f.file("SCREEN.ADM"), before) << c.keys;
  }
}

}  // namespace
}  // namespace lister
