// The sort screen: items named by number become sort keys, ascending or descending, over the
// whole item or a part of it, and keys can be marked as break fields.
#pragma once

#include "foundation/program_context.h"
#include "query/ask_screen.h"

namespace lister {

// Runs the sort screen until it is finished (Done), or left with F2 (Restart) or F3 (Leave).
// The keys are finished on every way out.
AskExit runSortScreen(ProgramContext& ctx);

}  // namespace lister
