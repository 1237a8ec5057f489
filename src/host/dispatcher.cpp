#include "host/dispatcher.h"

#include <stdexcept>

#include "foundation/status_codes.h"

namespace lister {

void runUntilHost(ProgramName first, SharedState& state, Console& console, Environment& env,
                  const ProgramSet& programs) {
  ProgramName next = first;
  while (next != ProgramName::ShellMnu) {
    const ProgramRunner* runner = nullptr;
    switch (next) {
      case ProgramName::ListHome:
        runner = &programs.listHome;
        break;
      case ProgramName::ListAsk:
        runner = &programs.listAsk;
        break;
      case ProgramName::ListSift:
        runner = &programs.listSift;
        break;
      case ProgramName::ListPrnt:
        runner = &programs.listPrnt;
        break;
      case ProgramName::Layouter:
        runner = &programs.layouter;
        break;
      case ProgramName::ShellMnu:
        break;
    }
    if (!runner || !*runner)
      throw std::logic_error("no program installed for " + std::string(programFileName(next)));
    next = (*runner)(state, console, env);
  }
}

void enterSubsystem(int hostFunction, SharedState& state, Console& console, Environment& env,
                    const ProgramSet& programs) {
  state.handover.statusCode = statuscode::kNormal;
  state.hostFunction() = hostFunction;
  // The subsystem works under the host's access name; file maintenance (14) goes straight to
  // the relationship check, which looks the screens up under this name.
  state.handover.currentAccess = state.handover.hostAccessName;
  // No procedure is running yet: one left by F3 during its report would otherwise send every
  // later choice straight back to the host.
  state.procedureRunState() = 0;
  state.handover.lastExitKey = 0;
  runUntilHost(ProgramName::ListHome, state, console, env, programs);
}

}  // namespace lister
