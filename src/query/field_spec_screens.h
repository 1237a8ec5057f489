// The field specification screen (print length, decimal point, column header, report title),
// the totals and averages screen, and the report style menu.
#pragma once

#include "foundation/program_context.h"
#include "query/ask_screen.h"

namespace lister {

AskExit runFieldSpecifications(ProgramContext& ctx);
AskExit runTotals(ProgramContext& ctx);
// Sets the report style (attribute 16 of the report slot); F-keys just return.
void runReportStyleMenu(ProgramContext& ctx);

}  // namespace lister
