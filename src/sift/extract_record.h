// The record of a data extract: the selected items in item order, each in its print length -
// the value cut to that length, or the whole value followed by blanks when the print length is
// longer.
#pragma once

#include <string>

#include "foundation/shared_state.h"

namespace lister {

// Extract records longer than this are refused.
constexpr int kMaxExtractRecordLength = 1580;

// The sum of the print lengths of the selected items.
int extractRecordLength(const SharedState& state);

// Appends the extract record of the current field values to `out`.
void appendExtractRecord(const SharedState& state, std::string& out);

// The screen definition of the extract records: one data field per selected item, in the
// extract's order and print lengths, named by the item's caption and keeping its format (a
// computed field's numbers with two decimals, or none for "I"), laid out in columns of 18 rows.
std::string extractScreenDefinition(const SharedState& state);

}  // namespace lister
