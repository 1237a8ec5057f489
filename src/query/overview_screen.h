// The overview of the current selections: the report style, title and query, then a grid of
// the items' choices (selection, sort, break, print length, format, header, totals), a page of
// columns at a time, with the attributes of the page's first item below it.
#pragma once

#include <vector>

#include "foundation/program_context.h"
#include "query/ask_screen.h"

namespace lister {

// The items of a page of `columns` columns starting at `first`: items of length 0, and hidden
// items while hiddenItemsExcluded is set, are skipped.
std::vector<int> overviewPage(const SharedState& state, int first, int columns);

// The seven cells of one item's column, each cellWidth characters.
std::vector<std::string> overviewCells(const SharedState& state, int item, int cellWidth);

// Runs the overview until it is left: Done for its own end option and F1 (the screen image is
// drawn again), Restart for F2, Leave for F3.
AskExit runOverview(ProgramContext& ctx);

}  // namespace lister
