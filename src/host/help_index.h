// The help index the host loads into the state block: topic id and record of every page of the
// help file, in ascending order of topic id.
#pragma once

#include <string_view>

#include "foundation/shared_state.h"
#include "platform/environment.h"

namespace lister {

// Builds the index from the pages of the help file when the configuration gave none: every
// record's topic id field (display field `helpIdField`) names its page.  Records without an id
// are skipped; of two pages with the same id the first counts.  `helpFileTag` becomes the
// highest id.  A help file that cannot be read leaves help unavailable (`helpTopicCount` 0).
void buildHelpIndex(SharedState& state, const Environment& env);

// The same from the bytes of a help file (records of `helpRecordLength` bytes).
void buildHelpIndexFrom(std::string_view fileBytes, SharedState& state);

}  // namespace lister
