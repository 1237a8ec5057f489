/*
 * Checks what the relation name prompt accepts: a typed name must have the form of a stored name,
 * while a name offered from an earlier step is taken with its drive by Enter alone.
 */
#include "menu/name_prompt.h"

#include <gtest/gtest.h>

#include "menu/home_fixture.h"

namespace lister {
namespace {

using testing::HomeFixture;

TEST(ListHomeNamePrompt, RefusesNamesThatAreNotStoredNames) {
  HomeFixture f("1 ../X{Enter} A.B{Enter}");
  twoViews(f);
  EXPECT_FALSE(runScript(f));
  // All ten keys are read, one for the menu and nine for the two names with their Enter keys, so
  // each refusal leads back to the prompt.
  EXPECT_EQ(f.f.console.keysConsumed(), 10);
  EXPECT_EQ(f.state().fields.dataFileName, "");  // nothing was taken
  EXPECT_NE(f.row(22).find("ENTER RELATION NAME =>"), std::string::npos);
}

TEST(ListHomeNamePrompt, OfferedNameKeepsItsDriveWithoutAQuestion) {
  HomeFixture f("1 {Enter}");
  twoViews(f);
  SharedState& s = f.state();
  s.handover.statusCode = 122;  // back from building
  s.lists.previousScreenName = "B:ORDERS.SCR";
  ASSERT_EQ(f.run(), ProgramName::ListSift) << f.screenText();
  // Only the option and Enter are read. The drive comes from the offered name, so no drive
  // question follows.
  EXPECT_EQ(f.f.console.keysConsumed(), 2);
  EXPECT_EQ(s.fields.controlFileName, "B:ORDERS.CTL");
  EXPECT_EQ(s.handover.currentAccess, "ADM1");
}

}  // namespace
}  // namespace lister
