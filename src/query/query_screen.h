// The query screen: one line of conditions, checked and compiled into the shared state block.
#pragma once

#include "foundation/program_context.h"
#include "query/ask_screen.h"

namespace lister {

// Runs the query prompt until a query is accepted or emptied (Done), or the prompt is left with
// F2 (Restart) or F3 (Leave).
AskExit runQueryScreen(ProgramContext& ctx);

}  // namespace lister
