// The host programs this subsystem hands over to, as this installation stands in for them: a
// small host menu (SHELLMNU) and a note in place of the view designer (LAYOUTER).
#pragma once

#include "foundation/program.h"
#include "foundation/shared_state.h"
#include "platform/console.h"
#include "platform/environment.h"

namespace lister {

// The host menu's choices.
enum class HostChoice { Reports, AdHoc, Procedure, Maintenance, End };

// Host function of a menu choice: 0 report main menu, 12 ad hoc report, 13 report procedure,
// 14 file maintenance.
int hostFunctionOf(HostChoice choice);

// Draws the host menu and reads a choice (1-5, or F3 / Esc for End).
HostChoice showHostMenu(SharedState& state, Console& console);

// The designer stand-in: a note that the designer is not part of this installation, then back
// to LISTHOME as the host would return from it (statusCode 6; hostFunction stays raised by 10,
// which LISTHOME lowers again).
ProgramName runLayouter(SharedState& state, Console& console, Environment& env);

}  // namespace lister
