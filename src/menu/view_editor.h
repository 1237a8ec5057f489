// The view definition screen: the candidate rows fourteen to a page, the sequence numbers of
// the fields chosen, and the commands insert, remove, computed field, go to, descriptor and
// finish.  Finishing builds the field table from the sequence.
#pragma once

#include "foundation/program_context.h"
#include "menu/home_values.h"

namespace lister {

enum class DefineEnd { Finished, Abandoned };

DefineEnd defineView(ProgramContext& ctx, HomeValues& values);

}  // namespace lister
