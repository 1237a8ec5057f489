// Unattended runs from the shell: a report procedure, or a view with a saved selection table,
// run by name without an operator.  The host makes the choice the selection menu would have
// made and enters the subsystem with the host function whose choice stands (13 after a return
// from the designer, 23); the report procedure machinery of the main menu program then runs the
// steps through LISTASK, LISTSIFT and LISTPRNT as it does from "5. EXECUTE REPORT PROCEDURE".
// No key is ever waited for: pages shown on the screen are paged on, and any other wait (a
// question, a message to acknowledge) ends the run with that line.
#pragma once

#include <ostream>

#include "foundation/shared_state.h"
#include "host/command_line.h"
#include "host/dispatcher.h"
#include "platform/environment.h"

namespace lister {

// Runs the job on the configured state and returns the exit status: kExitOk, kExitStepFailed
// (the failed steps are listed on `progress`), or kExitStoppedAtQuestion (the question is named).
// Progress lines go to `progress`: what runs, where the output goes, what failed.
int runUnattended(const UnattendedJob& job, SharedState& state, Environment& env,
                  const ProgramSet& programs, std::ostream& progress);

}  // namespace lister
