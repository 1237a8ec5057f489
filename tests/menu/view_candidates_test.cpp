/*
 * Drives the steps that turn the items of one or two data files into the fields of a view, and
 * checks the shared state after them. collectCandidates gathers usable items into numbered rows,
 * loadScreen and loadView match a stored definition against those rows and fill the sequence, and
 * buildFieldTable writes the field table from that sequence. The steps pass their results on
 * through SharedState, so the order matters: candidates come first, and the row count is set from
 * them before a view is loaded or a row is taken. Messages are read back from screen row 22.
 */
#include "menu/view_candidates.h"

#include <gtest/gtest.h>

#include "menu/data_dictionary.h"
#include "menu/home_fixture.h"
#include "menu/view_sequence.h"

namespace lister {
namespace {

using testing::HomeFixture;
using testing::screenItem;

// ORDERS as the only relationship file, its candidates collected.
void prepare(HomeFixture& f) {
  f.orders();
  SharedState& s = f.state();
  // File names take ten characters, drive included and padded with blanks, and messages print them
  // with that padding.
  s.multi.relationFiles.at(1) = "B:ORDERS  ";
  s.multi.relationFileCount = 1;
  s.fields.screenFileName = "B:VIEW.SCR";
  // A failed ASSERT_TRUE returns from this helper, not from the test that called it, so the test
  // would go on without the row count set below.
  ASSERT_TRUE(collectCandidates(f.f.ctx));
  // Candidates take the first rows and computed fields the rows after them: with 3 candidates, the
  // first computed field becomes row 4.
  s.view.rowCount = s.view.candidateCount;
}

// Slot 1 of a row keeps the number of the item on its screen, so skipped items leave gaps: the 5
// items of ORDERS give rows 1 to 3 the numbers 2, 3 and 5. The record length reaches to the end of
// DATE, which starts at 18 and is 10 long: 18 + 10 - 1 = 27.
TEST(CollectCandidates, CaptionsAndHiddenFieldsKeepTheirNumbers) {
  HomeFixture f;
  prepare(f);
  const SharedState& s = f.state();
  EXPECT_EQ(s.view.candidateCount, 3);
  EXPECT_EQ(s.view.viewFields.at(1, 1), 2);
  EXPECT_EQ(s.view.viewFields.at(2, 1), 3);
  EXPECT_EQ(s.view.viewFields.at(3, 1), 5);
  EXPECT_EQ(s.view.candidateCaption.at(3), "DATE:");
  EXPECT_EQ(s.multi.recordLength.at(1), 27);
}

// An item of length 0 is a caption and gives no candidate, so a file with nothing else fails the
// view. The message names the screen without its .SCR.
TEST(CollectCandidates, FileWithoutFieldsFailsTheView) {
  HomeFixture f("x");
  f.screen("B:EMPTY", {screenItem(1, 1, 0, 0, "ONLY A CAPTION")});
  SharedState& s = f.state();
  s.multi.relationFiles.at(1) = "B:EMPTY   ";
  s.multi.relationFileCount = 1;
  s.fields.screenFileName = "B:VIEW.SCR";
  EXPECT_FALSE(collectCandidates(f.f.ctx));
  EXPECT_NE(f.row(22).find("111- FIELDS FROM B:EMPTY    ARE NOT PRESENT IN B:VIEW"),
            std::string::npos);
}

// PRICE has no match in ORDERS, so it is reported and taken out while the rest of the view is
// kept. DATE moves from position 3 to 2, and the #3 in the formula has to become #2, or it would
// point at the computed field itself.
TEST(LoadView, UnknownFieldLeavesTheViewAndFormulasFollow) {
  HomeFixture f("x");
  prepare(f);
  f.dir.writeFile("VIEW.SCR", serialiseViewDefinition({
                                  screenItem(1, 35, 5, 1, "NUMBER:", "", "", "B:ORDERS.SCR"),
                                  screenItem(2, 35, 6, 1, "PRICE:", "", "", "B:ORDERS.SCR"),
                                  screenItem(3, 35, 10, 18, "DATE:", "", "", "B:ORDERS.SCR"),
                                  screenItem(4, 35, 8, 0, "LATER", "+*", "COMPUTE-DATE #3+30"),
                              }));
  SharedState& s = f.state();
  loadScreen(f.f.ctx, "B:VIEW.SCR");
  ASSERT_TRUE(loadView(f.f.ctx));
  EXPECT_NE(f.row(22).find("105- PRICE: ( 2 ) IS AN INVALID FIELD"), std::string::npos)
      << f.screenText();
  EXPECT_EQ(s.fields.fieldCount, 3);
  EXPECT_EQ(s.fields.fieldCaption.at(2), "DATE:");
  // Slot 2 holds the sequence: the item number for a field read from a file, 1000 plus the row for
  // a computed one. The computed row 4 follows the 3 candidates, hence 1004.
  EXPECT_EQ(s.view.viewFields.at(1, 2), 2);
  EXPECT_EQ(s.view.viewFields.at(2, 2), 5);
  EXPECT_EQ(s.view.viewFields.at(3, 2), 1004);
  EXPECT_EQ(s.view.computedFields.at(1, 4), "COMPUTE-DATE #2+30");
  // The field table goes to the query program as it stands when the view is not changed.
  EXPECT_EQ(s.fields.fieldHeader.at(3), "COMPUTE-DATE #2+30");
}

// The view lists its fields in another order than ORDERS, so the sequence becomes 5, 1004, 2. No
// field drops out, so #1 still means DATE and the formula stays as written.
TEST(LoadView, MatchesItemsAndMakesComputedRows) {
  HomeFixture f("x");
  prepare(f);
  f.dir.writeFile("VIEW.SCR", serialiseViewDefinition({
                                  screenItem(1, 35, 10, 18, "DATE:", "", "", "B:ORDERS.SCR"),
                                  screenItem(2, 35, 8, 0, "LATER", "+*", "COMPUTE-DATE #1+30"),
                                  screenItem(3, 35, 5, 1, "NUMBER:", "", "", "B:ORDERS.SCR"),
                              }));
  SharedState& s = f.state();
  loadScreen(f.f.ctx, "B:VIEW.SCR");
  ASSERT_TRUE(loadView(f.f.ctx));
  EXPECT_EQ(s.view.rowCount, 4);
  EXPECT_EQ(s.view.viewFields.at(1, 2), 5);     // DATE is field 5 of ORDERS
  EXPECT_EQ(s.view.viewFields.at(2, 2), 1004);  // computed row 4
  EXPECT_EQ(s.view.viewFields.at(3, 2), 2);
  EXPECT_EQ(s.view.computedFields.at(1, 1), "LATER");
  // The length is kept as text with a trailing blank and the format without its plus; the field
  // table below has the plus again.
  EXPECT_EQ(s.view.computedFields.at(1, 2), "8 ");
  EXPECT_EQ(s.view.computedFields.at(1, 3), "*");
  EXPECT_EQ(s.view.computedFields.at(1, 4), "COMPUTE-DATE #1+30");

  // Works from the sequence: a field read from a file gets that file's screen as its source, a
  // computed one gets an empty source.
  buildFieldTable(f.f.ctx);
  EXPECT_EQ(s.fields.fieldCaption.at(1), "DATE:");
  EXPECT_EQ(s.fields.fieldAttr.at(1, attr::kPosition), 18);
  EXPECT_EQ(s.fields.fieldSource.at(1), "B:ORDERS.SCR");
  EXPECT_EQ(s.fields.fieldFormat.at(2), "+*");
  EXPECT_EQ(s.fields.fieldHeader.at(2), "COMPUTE-DATE #1+30");
  EXPECT_EQ(s.fields.fieldSource.at(2), "");
  // Three fields fit in one column, so the third is placed on row 3 at column 35.
  EXPECT_EQ(s.fields.fieldAttr.at(3, attr::kRow), 3);
  EXPECT_EQ(s.fields.fieldAttr.at(3, attr::kColumn), 35);
}

// A source file that is not among the relationship files refuses the whole view, unlike a single
// unknown field, which is merely dropped.
TEST(LoadView, SourceOutsideTheRelationshipsIsRefused) {
  HomeFixture f("x");
  prepare(f);
  f.dir.writeFile("VIEW.SCR", serialiseViewDefinition({
                                  screenItem(1, 35, 5, 1, "NUMBER:", "", "", "B:CUST.SCR"),
                              }));
  loadScreen(f.f.ctx, "B:VIEW.SCR");
  EXPECT_FALSE(loadView(f.f.ctx));
  EXPECT_NE(f.row(22).find("115- FILE B:CUST     IS NOT FOUND IN CURRENT RELATIONSHIPS"),
            std::string::npos);
}

// The same slot of a screen item can hold a formula or plain text. The formula is emptied on the
// way into the view, while 12345 is carried over as it is.
TEST(BuildFieldTable, HostFormulasAreNotCarriedIntoViews) {
  HomeFixture f;
  f.screen("B:HOST", {screenItem(1, 1, 5, 1, "A:", "", "COMPUTE #1+1"),
                      screenItem(2, 1, 5, 6, "B:", "", "12345")});
  SharedState& s = f.state();
  s.multi.relationFiles.at(1) = "B:HOST    ";
  s.multi.relationFileCount = 1;
  ASSERT_TRUE(collectCandidates(f.f.ctx));
  s.view.rowCount = s.view.candidateCount;
  // buildFieldTable reads the sequence, so the rows have to be taken first.
  takeAllRows(s);
  buildFieldTable(f.f.ctx);
  EXPECT_EQ(s.fields.fieldHeader.at(1), "");
  EXPECT_EQ(s.fields.fieldHeader.at(2), "12345");
}

}  // namespace
}  // namespace lister

namespace lister {
namespace {

// Item numbers run on across the files, while positions stay relative to the record of their own
// file. NAME is item 5 + 2 = 7, and its position is 7 within CUST, not 27 + 7 = 34. The CUST
// record ends with NAME: 7 + 20 - 1 = 26.
TEST(BuildFieldTable, FieldsOfTwoFilesKeepTheirPositionsAndSources) {
  HomeFixture f;
  f.orders();
  f.screen("B:CUST", {screenItem(1, 1, 6, 1, "CUSTNO:"), screenItem(2, 1, 20, 7, "NAME:")});
  SharedState& s = f.state();
  s.multi.relationFiles.at(1) = "B:ORDERS  ";
  s.multi.relationFiles.at(2) = "B:CUST    ";
  s.multi.relationFileCount = 2;
  ASSERT_TRUE(collectCandidates(f.f.ctx));
  EXPECT_EQ(s.view.candidateCount, 5);
  EXPECT_EQ(s.view.viewFields.at(5, 1), 7);  // NAME: item 2 of CUST after the 5 items of ORDERS
  EXPECT_EQ(s.view.viewFields.at(5, 3), 2);
  EXPECT_EQ(s.multi.recordLength.at(2), 26);
  s.view.rowCount = s.view.candidateCount;
  // The order of the calls is the order of the fields: row 5 is NAME and row 2 is AMOUNT, so the
  // field table starts with a field of file 2.
  appendToSequence(s, 5);
  appendToSequence(s, 2);
  buildFieldTable(f.f.ctx);
  EXPECT_EQ(s.fields.fieldCaption.at(1), "NAME:");
  EXPECT_EQ(s.fields.fieldAttr.at(1, attr::kPosition), 7);
  EXPECT_EQ(s.fields.fieldAttr.at(1, attr::kFileNumber), 2);
  EXPECT_EQ(s.fields.fieldSource.at(1), "B:CUST.SCR");
  EXPECT_EQ(s.fields.fieldCaption.at(2), "AMOUNT:");
  EXPECT_EQ(s.fields.fieldSource.at(2), "B:ORDERS.SCR");
}

}  // namespace
}  // namespace lister

namespace lister {
namespace {

// With room for one computed field, TWO is dropped and the fields after it move up. AMOUNT goes
// from 4 to 3, so the #4 in the remaining formula must become #3. The row count is 3 candidates
// plus 1 computed row.
TEST(LoadView, ComputedItemsBeyondTheLimitAreDropped) {
  HomeFixture f;
  prepare(f);
  f.state().capacity.maxComputedFields = 1;
  f.dir.writeFile("VIEW.SCR", serialiseViewDefinition({
                                  screenItem(1, 35, 8, 0, "ONE", "+Q", "COMPUTE #4+1"),
                                  screenItem(2, 35, 8, 0, "TWO", "+Q", "COMPUTE #4+2"),
                                  screenItem(3, 35, 5, 1, "NUMBER:", "", "", "B:ORDERS.SCR"),
                                  screenItem(4, 35, 8, 6, "AMOUNT:", "+Q", "", "B:ORDERS.SCR"),
                              }));
  SharedState& s = f.state();
  loadScreen(f.f.ctx, "B:VIEW.SCR");
  ASSERT_TRUE(loadView(f.f.ctx));
  EXPECT_EQ(s.fields.fieldCount, 3);
  EXPECT_EQ(s.view.rowCount, 4);
  EXPECT_EQ(s.view.computedFields.at(1, 4), "COMPUTE #3+1");  // AMOUNT moved up to 3
  EXPECT_EQ(s.fields.fieldHeader.at(1), "COMPUTE #3+1");
  EXPECT_EQ(s.view.viewFields.at(3, 2), 3);
}

}  // namespace
}  // namespace lister

namespace lister {
namespace {

TEST(LoadView, HostScreenItemsAreTheFieldsOfItsOwnFile) {
  // An ad hoc report on the ORDERS screen itself: no sources, more items than a view may hold
  // computed fields; nothing is dropped and every item reads from file 1.
  HomeFixture f;
  prepare(f);
  SharedState& s = f.state();
  s.capacity.maxComputedFields = 1;
  s.fields.viewKind = "AL";
  loadScreen(f.f.ctx, "B:ORDERS.SCR");
  // Five items are there before loadView, so the same count after it shows that none was dropped,
  // including the two that are not candidates.
  ASSERT_EQ(s.fields.fieldCount, 5);
  ASSERT_TRUE(loadView(f.f.ctx));
  EXPECT_EQ(s.fields.fieldCount, 5);
  EXPECT_EQ(s.view.rowCount, s.view.candidateCount);  // no computed rows
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.fields.fieldAttr.at(i, attr::kFileNumber), 1) << i;
  // Item 4 is not a candidate, yet it keeps its position: NUMBER takes 1 to 5 and AMOUNT 6 to 13,
  // so it starts at 14.
  EXPECT_EQ(s.fields.fieldAttr.at(4, attr::kPosition), 14);
}

}  // namespace
}  // namespace lister
