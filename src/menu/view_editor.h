// The view definition screen: the candidate rows fourteen to a page, the sequence numbers of
// the fields chosen, and the commands insert, remove, computed field, go to, descriptor and
// finish.  Finishing builds the field table from the sequence.
#pragma once

#include "foundation/dialogue.h"
#include "foundation/help_topics.h"
#include "foundation/option_numbers.h"
#include "foundation/program_context.h"
#include "menu/home_values.h"

namespace lister {

// The commands of the definition screen; a typed number that is no command adds that field.
inline constexpr int kViewDefinitionOptions[] = {
    opt::kInsert, opt::kRemove, opt::kComputedField, opt::kList, opt::kDescriptor, opt::kFinish};
inline constexpr MenuTable kViewDefinitionMenu{kViewDefinitionOptions, helptopic::kViewFields, 1};

enum class DefineEnd { Finished, Abandoned };

DefineEnd defineView(ProgramContext& ctx, HomeValues& values);

}  // namespace lister
