#include "foundation/start_up.h"

namespace lister {

StartUp startProgram(SharedState& state) {
  auto& h = state.handover;
  StartUp start;
  // 1.
  start.incomingCode = h.statusCode;
  // 2.
  if (h.dataPrefix.find(h.dataDirectory) == std::string::npos) {
    h.dataPrefix += h.dataDirectory;
    h.programPrefix += h.dataDirectory;
  }
  // 3.
  start.screenAdmName = h.dataPrefix + "SCREEN.ADM";
  start.formAdmName = h.dataPrefix + "FORM.ADM";
  // 4. The program decides by start.skipJob() and the remembered code.
  return start;
}

ProgramName handOver(SharedState& state, ProgramName next, std::int32_t statusCode) {
  state.handover.statusCode = statusCode;
  return next;
}

}  // namespace lister
