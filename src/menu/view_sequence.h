// The sequence of a view being defined: column 2 of viewFields holds, for sequence positions
// 1..fieldCount, the field number of the candidate row placed there (1000 + r for computed row
// r).  Every change of the sequence renumbers the field references of the computed formulas, so
// "#n" keeps naming the same field.
#pragma once

#include <vector>

#include "foundation/shared_state.h"
#include "foundation/table_slots.h"

namespace lister {

// The sequence position holding the field number, or 0.
int sequencePositionOf(const SharedState& st, int fieldNumber);
// Appends candidate row `row` at fieldCount + 1; false when it is already in the sequence, the
// row does not exist or the sequence is full.
bool appendToSequence(SharedState& st, int row);
// Puts candidate row `row` at position s (1..fieldCount), the later positions moving down.
void insertIntoSequence(SharedState& st, int row, int s);
// Removes position s (1..fieldCount), the later positions moving up.
void removeFromSequence(SharedState& st, int s);
// An empty sequence takes every row in row order, up to maxFields positions.
void takeAllRows(SharedState& st);
// Computed rows that are not in the sequence.
std::vector<int> unselectedComputedRows(const SharedState& st);
// Adjusts the formulas of every computed row after an insertion at, or removal of, position p.
void renumberFormulas(SharedState& st, int position, bool inserted);
// The computed-row index j (1-based within computedFields) of candidate row r.
inline int computedIndex(const SharedState& st, int row) { return row - st.view.candidateCount; }

}  // namespace lister
