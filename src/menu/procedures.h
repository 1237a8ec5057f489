// Report procedures: a stored list of report steps (NAME.PRC) that the main menu program runs
// one after another without dialogue, each step handed to the other programs in turn.  The
// procedure's state is only what the shared state block keeps: procedureRunState,
// procedureStep, procedureStepCount, the step tables and stepFailed.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/palette.h"
#include "foundation/program_context.h"
#include "menu/home_values.h"

namespace lister {

// Reads the procedure of the chosen entry into the step tables (messages 121 and 122).
void readProcedure(ProgramContext& ctx, HomeValues& values);

// Makes the current step's screen or view the current one, passing over steps whose screen
// cannot be used.  False when no step is left (the failed steps have been reported).
bool prepareStep(ProgramContext& ctx, HomeValues& values);

// Lists the steps that could not run, if any.
void reportFailedSteps(ProgramContext& ctx);

// The line that lists failed step k ("VIEW B:ORDDETL   USING TABLE=... IN PROCEDURE ... IS
// INCORRECT") as pieces, each with its colours.
std::vector<std::pair<std::string, colour::Pair>> failedStepPieces(const SharedState& st, int k);

}  // namespace lister
