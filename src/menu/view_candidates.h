// The fields a view can use (the candidate rows, taken from the screens of the view's
// relationship files), the matching of a saved view against them, and the field table built
// from a finished sequence.
#pragma once

#include "foundation/program_context.h"
#include "menu/home_values.h"

namespace lister {

// The ".SCR" name of relationship file k, on the data drive when one is set.
std::string relationScreenName(const SharedState& st, int k);

// Builds the candidate rows; false (after message 111 or 112) when the view cannot be used.
bool collectCandidates(ProgramContext& ctx);

// Places the items of the saved view just loaded into the field table into the sequence and
// the computed rows; false (after message 115, or when no item is left) when it cannot be used.
bool loadView(ProgramContext& ctx);

// Turns the sequence into the field table, laid out for saving.
void buildFieldTable(ProgramContext& ctx);

}  // namespace lister
