// Form output: the form prompt, loading a form file into the shared state block, binding its
// items to the fields of the current screen by caption, and checking that they can be printed.
#pragma once

#include <string>

#include "foundation/program_context.h"
#include "query/ask_screen.h"

namespace lister {

// Loads form file `candidate` (d:NAME.FRM).  False, with formItemCount -1, when no item could
// be read; message 31 is shown unless `silent`.  On success formFileName is the candidate.
bool loadForm(ProgramContext& ctx, const std::string& candidate, bool silent);

// The form prompt: Done when a form was loaded and accepted, TopLevel for F1 or a refused form
// (back to the main menu), Restart / Leave for F2 / F3.
AskExit askForm(ProgramContext& ctx, const std::string& formAdmName);

}  // namespace lister
