// The save question after a view has been defined or changed, the naming of the view (old
// name, new name, the list of view names, a name already in use) and the writing of its ".SCR"
// and its SCREEN.ADM entry.
#pragma once

#include "foundation/program_context.h"
#include "menu/home_values.h"

namespace lister {

// Asks whether to save the view and saves it.  Next: go on (saved or not); BackToList; Exit.
Flow askSaveView(ProgramContext& ctx, HomeValues& values);

// Writes the view's definition and its administration entry: a new entry, or the existing one
// at chosenRecord with its copies.  False after message 60 when nothing could be stored.
bool saveView(ProgramContext& ctx, HomeValues& values, bool isNew);

}  // namespace lister
