/*
 * Tests how rows are appended, inserted, removed and taken into the sequence of a view, on a state
 * built by hand. The sequence is slot 2 of viewFields with its length in fieldCount. Formulas
 * refer to positions in it, so inserting or removing a field has to renumber them too.
 */
#include "menu/view_sequence.h"

#include <gtest/gtest.h>

namespace lister {
namespace {

// Five candidate rows (field numbers 2, 3, 5, 6, 7) and one computed row 6.
SharedState viewState() {
  SharedState st;
  st.capacity.maxFields = 8;
  st.view.viewRowCapacity = 20;
  // The tables are sized from the capacities, so those are set first.
  st.sizeTables();
  const int fields[] = {2, 3, 5, 6, 7};
  for (int r = 1; r <= 5; ++r) {
    st.view.viewFields.at(r, 1) = fields[r - 1];
    st.view.viewFields.at(r, 3) = 1;
  }
  st.view.candidateCount = 5;
  st.view.rowCount = 6;
  st.view.viewFields.at(6, 1) = viewslot::kComputedRowBase + 6;
  st.view.computedFields.at(1, 4) = "COMPUTE #4+#5";
  return st;
}

std::vector<int> sequence(const SharedState& st) {
  std::vector<int> s;
  for (int k = 1; k <= st.fields.fieldCount; ++k) s.push_back(st.view.viewFields.at(k, 2));
  return s;
}

TEST(ViewSequence, AppendRefusesRepeatsAndMissingRows) {
  SharedState st = viewState();
  EXPECT_TRUE(appendToSequence(st, 3));
  EXPECT_FALSE(appendToSequence(st, 3));
  // Rows run from 1 to 6 here, so 7 and 0 are both refused.
  EXPECT_FALSE(appendToSequence(st, 7));
  EXPECT_FALSE(appendToSequence(st, 0));
  EXPECT_EQ(sequence(st), (std::vector<int>{5}));
  // The lookup goes by field number, not by row: row 3 carries field 5.
  EXPECT_EQ(sequencePositionOf(st, 5), 1);
}

TEST(ViewSequence, RemovingPositionThreeOfFiveRenumbersFormulas) {
  SharedState st = viewState();
  for (int r = 1; r <= 5; ++r) appendToSequence(st, r);
  removeFromSequence(st, 3);
  EXPECT_EQ(sequence(st), (std::vector<int>{2, 3, 6, 7}));
  EXPECT_EQ(st.view.viewFields.at(5, 2), 0);
  EXPECT_EQ(st.view.computedFields.at(1, 4), "COMPUTE #3+#4");
}

// A reference past the end moves as well: #5 becomes #6 although the sequence held four fields.
TEST(ViewSequence, InsertMovesLaterPositionsAndFormulas) {
  SharedState st = viewState();
  for (int r = 1; r <= 4; ++r) appendToSequence(st, r);
  insertIntoSequence(st, 5, 2);
  EXPECT_EQ(sequence(st), (std::vector<int>{2, 7, 3, 5, 6}));
  EXPECT_EQ(st.view.computedFields.at(1, 4), "COMPUTE #5+#6");
}

TEST(ViewSequence, EmptySequenceTakesAllRowsUpToMaxFields) {
  SharedState st = viewState();
  EXPECT_EQ(unselectedComputedRows(st), (std::vector<int>{6}));
  takeAllRows(st);
  EXPECT_EQ(sequence(st), (std::vector<int>{2, 3, 5, 6, 7, 1006}));
  EXPECT_TRUE(unselectedComputedRows(st).empty());

  SharedState small = viewState();
  // The limit cuts the list off after 3 of the 6 rows.
  small.capacity.maxFields = 3;
  takeAllRows(small);
  EXPECT_EQ(sequence(small), (std::vector<int>{2, 3, 5}));
}

}  // namespace
}  // namespace lister
