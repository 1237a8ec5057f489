// Context help (F4) and the notepad (Alt-F4) of every dialogue screen.
//
// Help pages live in the host's help file (helpFileName, opened by the path rule: drive and
// colon, dataDirectory, the rest of the name), one page per record of helpRecordLength bytes; the
// host's index maps topic ids ("2.03.3", "0.00.1" = contents) to records.  Callers offer F4 only
// while helpTopicCount is above 0 and redraw their own screen after showHelp returns.
#pragma once

#include <string_view>

#include "foundation/program_context.h"

namespace lister {

// Shows the page of topic `topicId` and lets the user browse (next, previous, the page shown
// before, another topic by id) until the user leaves.  A missing or unreadable help file, an
// unknown topic or a record out of range end the help silently.
void showHelp(ProgramContext& ctx, std::string_view topicId);

// Shows the three notepad lines and lets the user edit them; the lines stay in the shared state
// across hand-overs.
void takeNotes(ProgramContext& ctx);

// Shows the three notepad lines on the message rows without editing.
void showNotes(ProgramContext& ctx);

}  // namespace lister
