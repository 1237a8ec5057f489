#include "menu/view_editor.h"

#include <gtest/gtest.h>

#include <optional>

#include "menu/home_fixture.h"

namespace lister {
namespace {

using testing::HomeFixture;
using testing::screenItem;

std::optional<ProgramName> runScript(HomeFixture& f) {
  try {
    return f.run();
  } catch (const ScriptExhausted&) {
    return std::nullopt;
  }
}

// ORDERS and its view B:V1 "MY OWN ORDERS" (under both access names): NUMBER, AMOUNT and the
// computed "TWO X" = COMPUTE #2*2, which is candidate row 4.
void ownView(HomeFixture& f) {
  f.orders();
  f.dir.writeFile("V1.SCR", serialiseViewDefinition({
                                screenItem(1, 35, 5, 1, "NUMBER:", "", "", "B:ORDERS.SCR"),
                                screenItem(2, 35, 8, 6, "AMOUNT:", "+Q", "", "B:ORDERS.SCR"),
                                screenItem(3, 35, 8, 0, "TWO X", "+Q", "COMPUTE #2*2"),
                            }));
  f.entry("B:ORDERS", "B:V1", "DB", "NUMBER:", 5, "MY OWN ORDERS");
  f.entry("B:ORDERS", "B:V1", "DB", "NUMBER:", 5, "MY OWN ORDERS", "USR2");
}

// Option 2, view 1 on drive B, changed ("Y").
constexpr const char* kChangeOwnView = "2 1 B Y ";
// Finish, save, Enter: saved under its own name.
constexpr const char* kSaveUnderItsName = "F Y {Enter}";

TEST(ViewEditor, ReconfirmedDescriptorKeepsItsInnerBlanks) {
  HomeFixture shown(std::string(kChangeOwnView) + "D");
  ownView(shown);
  EXPECT_FALSE(runScript(shown));
  EXPECT_NE(shown.row(22).find("ENTER DESCRIPTOR:MY OWN ORDERS" + std::string(27, '_')),
            std::string::npos)
      << shown.screenText();

  HomeFixture f(std::string(kChangeOwnView) + "D{Enter} " + kSaveUnderItsName);
  ownView(f);
  ASSERT_EQ(f.run(), ProgramName::ListAsk) << f.screenText();
  const auto entries = parseAdminFile(f.file("SCREEN.ADM"));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].descriptor, padTo("MY OWN ORDERS", 40));
  EXPECT_EQ(entries[2].descriptor, padTo("MY OWN ORDERS", 40));  // the other access name's copy
}

TEST(ViewEditor, ReeditedComputedFieldKeepsTheBlanksOfItsHeaderAndFormula) {
  // Row 4 loaded (its number typed to the end of the field), then the number, header, length,
  // format and formula confirmed as they stand.
  const std::string reedit = "C 004{Enter} {Enter} {Enter} {Enter} {Enter} ";
  HomeFixture shown(std::string(kChangeOwnView) + "C 004{Enter}");
  ownView(shown);
  EXPECT_FALSE(runScript(shown));
  EXPECT_NE(shown.row(22).find("FIELD HEADER:TWO X_______________"), std::string::npos)
      << shown.screenText();
  EXPECT_NE(shown.row(23).find("FORMULA:COMPUTE #2*2___"), std::string::npos);

  HomeFixture f(std::string(kChangeOwnView) + reedit + kSaveUnderItsName);
  ownView(f);
  ASSERT_EQ(f.run(), ProgramName::ListAsk) << f.screenText();
  EXPECT_EQ(f.state().view.computedFields.at(1, 1), "TWO X");
  EXPECT_EQ(f.state().view.computedFields.at(1, 4), "COMPUTE #2*2");
  EXPECT_EQ(f.state().fields.fieldHeader.at(3), "COMPUTE #2*2");
  const std::string scr = f.file("V1.SCR");
  EXPECT_NE(scr.find("\"TWO X\"\r\n\"+Q\",\"COMPUTE #2*2\""), std::string::npos) << scr;
}

TEST(ViewEditor, FormulaAskedAgainAfterAnErrorKeepsItsBlanks) {
  // An unclosed parenthesis: the message, a key, the formula again, and Enter on it as it is.
  HomeFixture f(
      "2 D ORDERS{Enter} B C {Enter} X{Enter} 5{Enter} Q COMPUTE{Space}(#1{Enter} x {Enter}");
  testing::twoViews(f);
  EXPECT_FALSE(runScript(f));
  // The same error again, not a missing keyword.
  EXPECT_NE(f.row(22).find("13-PARENTHESIS INEQUALITY"), std::string::npos) << f.screenText();
  HomeFixture shown("2 D ORDERS{Enter} B C {Enter} X{Enter} 5{Enter} Q COMPUTE{Space}(#1{Enter} x");
  testing::twoViews(shown);
  EXPECT_FALSE(runScript(shown));
  EXPECT_NE(shown.row(23).find("FORMULA:COMPUTE (#1___"), std::string::npos) << shown.screenText();
}

}  // namespace
}  // namespace lister
