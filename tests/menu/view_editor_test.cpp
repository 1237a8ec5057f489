/*
 * Plays scripted keystrokes through the dialogue where a view is made or changed, then checks the
 * state, the prompts and the files left behind. The script goes into the fixture first, a helper
 * then lays out the files, and last the program is run. run() serves where the script carries the
 * dialogue to its end in ListAsk; runScript() gives false where the keys run out at a prompt or
 * message, which is then read from the screen. In a script a blank separates keys, and {Space}
 * types one.
 */
#include "menu/view_editor.h"

#include <gtest/gtest.h>

#include "menu/home_fixture.h"

namespace lister {
namespace {

using testing::HomeFixture;
using testing::screenItem;

// ORDERS and its view B:V1 "MY OWN ORDERS" (under both access names): NUMBER, AMOUNT and the
// computed "TWO X" = COMPUTE #2*2, which is candidate row 4.
void ownView(HomeFixture& f) {
  // The view gets an entry for each of two access names, so that a change made under one can be
  // checked in the other's copy.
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

// The script that stops at D shows the prompt: 13 characters of text and 27 underscores fill the
// field of 40. The blanks inside the text have to stay blanks, or confirming it with Enter would
// change the stored descriptor.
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
  // One entry for ORDERS and two for the view: saving under the same name updates the entries and
  // adds none.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].descriptor, padTo("MY OWN ORDERS", 40));
  EXPECT_EQ(entries[2].descriptor, padTo("MY OWN ORDERS", 40));  // the other access name's copy
}

// Enter at a prompt takes the shown text back in, so the blanks in TWO X and COMPUTE #2*2 must
// survive being displayed in a field filled up with underscores.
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
  // Index 1 means the first computed field, which is row 4; index 3 of the field table below is
  // the place of the same field in the sequence.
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
  // This script stops one key earlier, with the formula on the screen but not yet confirmed.
  HomeFixture shown("2 D ORDERS{Enter} B C {Enter} X{Enter} 5{Enter} Q COMPUTE{Space}(#1{Enter} x");
  testing::twoViews(shown);
  EXPECT_FALSE(runScript(shown));
  EXPECT_NE(shown.row(23).find("FORMULA:COMPUTE (#1___"), std::string::npos) << shown.screenText();
}

TEST(ListHomeNewView, InsertRemoveAndDescriptorCommands) {
  HomeFixture f(
      "2 D ORDERS{Enter} B "
      "1{Enter} 3{Enter} "    // NUMBER, DATE
      "I 3{Enter} x "         // DATE is already in the sequence
      "I 2{Enter} 2{Enter} "  // AMOUNT ahead of position 2
      "R 1{Enter} "           // NUMBER leaves
      "D MY{Space}ORDERS{Enter} "
      "F Y NEWV{Enter} B");
  // Found through the namespace of its argument, so it needs no testing:: in front.
  twoViews(f);
  ASSERT_EQ(f.run(), ProgramName::ListAsk) << f.screenText();
  const SharedState& s = f.state();
  ASSERT_EQ(s.fields.fieldCount, 2);
  EXPECT_EQ(s.fields.fieldCaption.at(1), "AMOUNT:");
  EXPECT_EQ(s.fields.fieldCaption.at(2), "DATE:");
  auto entries = parseAdminFile(f.file("SCREEN.ADM"));
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[3].descriptor, padTo("MY ORDERS", 40));
  // The sequence field and length of the entry come from the first field of the final sequence,
  // here AMOUNT with length 8.
  EXPECT_EQ(entries[3].sequenceField, padTo("AMOUNT:", 12));
  EXPECT_EQ(entries[3].sequenceLength, 8);
}

// The message gives the row number and the position that row already holds; both are 1 here.
TEST(ListHomeNewView, AlreadySequencedFieldIsReported) {
  HomeFixture f("2 D ORDERS{Enter} B 1{Enter} I 1{Enter}");
  twoViews(f);
  EXPECT_FALSE(runScript(f));
  EXPECT_NE(f.row(22).find("FIELD  1 IS ALREADY SEQUENCED AS  1 , PRESS ANY KEY TO PROCEED"),
            std::string::npos)
      << f.screenText();
}

// F2 finishes before a row is taken, so the three candidates are used in row order. N declines
// saving, and the program still goes on to ListAsk with the field table filled.
TEST(ListHomeNewView, FinishWithAnEmptySequenceTakesEveryRow) {
  HomeFixture f("2 D ORDERS{Enter} B {F2} N");
  twoViews(f);
  ASSERT_EQ(f.run(), ProgramName::ListAsk) << f.screenText();
  EXPECT_EQ(f.state().fields.fieldCount, 3);
  EXPECT_EQ(f.state().fields.fieldCaption.at(3), "DATE:");
  EXPECT_FALSE(f.exists("NEWV.SCR"));
}

// C with an empty number makes a new row, and C with a number opens that row. The change is made
// in place, so the row count stays 3 + 1 = 4. The later 4 puts the row into the sequence.
TEST(ListHomeNewView, ComputedRowIsChangedThroughItsNumber) {
  HomeFixture f(
      "2 D ORDERS{Enter} B 1{Enter} 2{Enter} "
      "C {Enter} DOUBLE{Enter} 8{Enter} Q COMPUTE{Space}#2*2{Enter} "
      "C 004 {Enter}{Enter}{Enter}{Enter} COMPUTE{Space}#2*3{Enter} "  // row 4 loaded, changed
      "4{Enter} F Y NEWV{Enter} B");
  twoViews(f);
  ASSERT_EQ(f.run(), ProgramName::ListAsk) << f.screenText();
  EXPECT_EQ(f.state().view.rowCount, 4);
  EXPECT_EQ(f.state().view.computedFields.at(1, 1), "DOUBLE");
  EXPECT_EQ(f.state().view.computedFields.at(1, 4), "COMPUTE #2*3");
  EXPECT_NE(f.file("NEWV.SCR").find("\"COMPUTE #2*3\""), std::string::npos);
}

// The definition file puts its strings between double quotes, so a quote inside one would break up
// the line. A refused text is asked for again at once: the next word in the script is the
// replacement, with no key for a message in between.
TEST(ListHomeNewView, DoubleQuotesInAComputedFieldAreRefused) {
  HomeFixture f(
      "2 D ORDERS{Enter} B 1{Enter} "
      "C {Enter} A\"B{Enter} DOUBLE{Enter} 8{Enter} Q COMPUTE{Space}#1\"{Enter} "
      "COMPUTE{Space}#1*2{Enter} 4{Enter} F Y NEWV{Enter} B");
  twoViews(f);
  ASSERT_EQ(f.run(), ProgramName::ListAsk) << f.screenText();
  EXPECT_EQ(f.state().view.computedFields.at(1, 1), "DOUBLE");
  EXPECT_EQ(f.state().view.computedFields.at(1, 4), "COMPUTE #1*2");
  EXPECT_NE(f.file("NEWV.SCR").find("\"DOUBLE\""), std::string::npos);
}

// A formula has to carry its keyword, so #1+1 alone is refused, and the script ends with the
// message on the screen.
TEST(ListHomeNewView, FormulaWithoutKeywordIsAskedAgain) {
  HomeFixture f("2 D ORDERS{Enter} B C {Enter} X{Enter} 5{Enter} Q #1+1{Enter}");
  twoViews(f);
  EXPECT_FALSE(runScript(f));
  EXPECT_NE(f.row(22).find("132-COMPUTE OR TALLY KEYWORD IS MISSING"), std::string::npos)
      << f.screenText();
}

}  // namespace
}  // namespace lister
