// The host's program dispatcher: runs the programs of the subsystem one after another in this
// one process, as each hands over to the next, until one hands back to the host menu.
#pragma once

#include <functional>

#include "foundation/program.h"
#include "foundation/shared_state.h"
#include "platform/console.h"
#include "platform/environment.h"

namespace lister {

using ProgramRunner = std::function<ProgramName(SharedState&, Console&, Environment&)>;

// The programs the dispatcher can start.  Each call builds a fresh program object, so a
// program's own variables start afresh at every hand-over.
struct ProgramSet {
  ProgramRunner listHome, listAsk, listSift, listPrnt, layouter;
};

// The four programs of the subsystem and the designer stand-in.
ProgramSet standardPrograms();

// Runs `first` and every program it hands over to, until a hand-over to SHELLMNU.
void runUntilHost(ProgramName first, SharedState& state, Console& console, Environment& env,
                  const ProgramSet& programs);

// Enters the subsystem for one host function: statusCode 6, hostFunction set, no procedure
// running and no exit key, LISTHOME first.
void enterSubsystem(int hostFunction, SharedState& state, Console& console, Environment& env,
                    const ProgramSet& programs);

}  // namespace lister
