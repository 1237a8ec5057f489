// Report procedures NAME.PRC from a text source, one step a line, in running order:
//   SCREEN OR VIEW|SELECTION TABLE|OUTPUT LETTERS|MODE
// MODE is VIEW (a step on a report view), BUILD (a view step whose relation index is built
// first), MASTER (a step on a master screen) or ALTERNATE (on an alternate screen); the steps of
// one procedure are all on views or all on screens.  The table may be empty; names may carry a
// drive, B: by default.
#pragma once

#include <string_view>
#include <vector>

#include "formats/procedure_file.h"

namespace lister {

// Steps a procedure runs in the configuration the writers assume; later lines are not read.
constexpr int kMaxProcedureSteps = 20;

// std::runtime_error naming the line for a malformed line, an unknown mode, a step of the other
// kind than the first, more than maxSteps steps, or no steps.
std::vector<ProcedureStep> parseProcedureSource(std::string_view text, int maxSteps);

}  // namespace lister
