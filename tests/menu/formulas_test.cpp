/*
 * A key script drives the whole menu program into defining a computed field with an unclosed
 * parenthesis; it runs out before any handover, leaving the error and example on screen.
 */
#include "menu/formulas.h"

#include <gtest/gtest.h>

#include "menu/home_fixture.h"

namespace lister {
namespace {

using testing::HomeFixture;

TEST(ListHomeNewView, FormulaErrorIsShownWithTheExample) {
  HomeFixture f("2 D ORDERS{Enter} B C {Enter} X{Enter} 5{Enter} Q COMPUTE{Space}(#1{Enter}");
  twoViews(f);
  EXPECT_FALSE(runScript(f));
  EXPECT_NE(f.row(22).find("13-PARENTHESIS INEQUALITY, OR MORE THAN 10  SETS"), std::string::npos)
      << f.screenText();
  EXPECT_NE(f.row(24).find("EXAMPLE:   # field no. + costant   SUCH AS   #6 + 10"),
            std::string::npos);
}

}  // namespace
}  // namespace lister
