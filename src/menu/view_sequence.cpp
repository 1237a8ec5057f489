/*
 * Edits the list of chosen fields and keeps the computed formulas in step with it. One table
 * serves two purposes: its kField column is indexed by candidate row, its kSequence column by
 * position, so the same index means different things in each. Inserting and removing shift the
 * positions and then renumber the formulas; appending moves nothing and needs no renumbering.
 */
#include "menu/view_sequence.h"

#include <algorithm>

#include "foundation/table_slots.h"
#include "menu/formula_check.h"

namespace lister {

namespace {

int& positionSlot(SharedState& st, int s) { return st.view.viewFields.at(s, viewslot::kSequence); }
int capacity(const SharedState& st) {
  return std::min(st.capacity.maxFields, st.view.viewFields.rows());
}

}  // namespace

int sequencePositionOf(const SharedState& st, int fieldNumber) {
  for (int s = 1; s <= st.fields.fieldCount; ++s)
    if (st.view.viewFields.at(s, viewslot::kSequence) == fieldNumber) return s;
  return 0;
}

bool appendToSequence(SharedState& st, int row) {
  if (row < 1 || row > st.view.rowCount || st.fields.fieldCount >= capacity(st)) return false;
  int field = st.view.viewFields.at(row, viewslot::kField);
  if (sequencePositionOf(st, field) != 0) return false;
  positionSlot(st, ++st.fields.fieldCount) = field;
  return true;
}

void insertIntoSequence(SharedState& st, int row, int s) {
  if (st.fields.fieldCount >= capacity(st)) return;
  // Runs from the end so that no position is overwritten before it is copied: with three fields
  // and s 2, position 3 goes to 4, then 2 to 3.
  for (int k = st.fields.fieldCount; k >= s; --k) positionSlot(st, k + 1) = positionSlot(st, k);
  positionSlot(st, s) = st.view.viewFields.at(row, viewslot::kField);
  ++st.fields.fieldCount;
  renumberFormulas(st, s, true);
}

void removeFromSequence(SharedState& st, int s) {
  for (int k = s; k < st.fields.fieldCount; ++k) positionSlot(st, k) = positionSlot(st, k + 1);
  positionSlot(st, st.fields.fieldCount) = 0;
  --st.fields.fieldCount;
  renumberFormulas(st, s, false);
}

void takeAllRows(SharedState& st) {
  // There is no duplicate test here, so fieldCount must be 0 on entry.
  for (int r = 1; r <= st.view.rowCount && st.fields.fieldCount < capacity(st); ++r)
    positionSlot(st, ++st.fields.fieldCount) = st.view.viewFields.at(r, viewslot::kField);
}

std::vector<int> unselectedComputedRows(const SharedState& st) {
  std::vector<int> rows;
  // With 12 candidates, row 13 is the first computed row, looked up as 1013.
  for (int r = st.view.candidateCount + 1; r <= st.view.rowCount; ++r)
    if (sequencePositionOf(st, viewslot::kComputedRowBase + r) == 0) rows.push_back(r);
  return rows;
}

void renumberFormulas(SharedState& st, int position, bool inserted) {
  for (int r = st.view.candidateCount + 1; r <= st.view.rowCount; ++r) {
    std::string& formula = st.view.computedFields.at(computedIndex(st, r), computedslot::kFormula);
    formula = renumberFormula(formula, position, inserted);
  }
}

}  // namespace lister
