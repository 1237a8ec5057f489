// The lists of the main menu program: the numbered selection menu of the screens, views or
// procedures registered for the current access name, the printed list of existing names, and
// the list of view names shown while a view is being named.
#pragma once

#include "foundation/program_context.h"
#include "menu/home_values.h"

namespace lister {

// listMode 1 or 3: fills nameList; listMode 2: prints the names of the existing views instead.
void collectEntries(ProgramContext& ctx);

// Shows nameList as a numbered menu and takes the choice (values.listResult, chosenEntry,
// chosenRecord, screenFileName, viewKind and the data file names; a procedure is read).
void chooseFromList(ProgramContext& ctx, HomeValues& values);

// Prints the names of the views of the current access name.
void listViewNames(ProgramContext& ctx);

}  // namespace lister
