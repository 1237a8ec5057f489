// The formula checks as the main menu program runs them on the field table: while a computed
// field is typed, and the final pass that compiles every formula before the view goes to the
// query program.  Errors are shown with their example line and acknowledged.
#pragma once

#include <string>

#include "foundation/program_context.h"

namespace lister {

// The check while typing: the formula as item 1 of a field table of one item with the given
// length and format character.  False after the error has been shown.
bool checkTypedFormula(ProgramContext& ctx, const std::string& formula, int length,
                       char formatChar);

// Compiles the formula of every item that carries one; all items are checked even after an
// error.  False when any formula failed.
bool compileAllFormulas(ProgramContext& ctx);

}  // namespace lister
