// The relationship check of a multi-file view as the main menu program runs it: the relation
// index and SCREEN.ADM are read, the lines are checked, every message is shown and acknowledged,
// and the results are left in the shared state block for the view definition and LISTSIFT.
#pragma once

#include "foundation/program_context.h"
#include "menu/home_values.h"

namespace lister {

// Checks the relation index of controlFileName; values.menuOption 1 = for building the index.
// relationCount > 0: usable; -1: not usable.  An automatic rebuild request raises hostFunction
// by 100 and leaves relationCount as it was.
void checkRelationships(ProgramContext& ctx, HomeValues& values);

// After a successful check: relationFiles, relationFileCount and relationFileOrigin.
void listRelationFiles(ProgramContext& ctx);

// Asks whether to go on with an outdated relation index (message 118).
Flow warnOutdatedIndex(ProgramContext& ctx, HomeValues& values);

}  // namespace lister
