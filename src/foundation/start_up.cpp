#include "foundation/start_up.h"

namespace lister {

StartUp startProgram(SharedState& state) {
  auto& h = state.handover;
  StartUp start;
  // The code the program was handed over with.
  start.incomingCode = h.statusCode;
  // The data directory joins the drive prefixes once.
  if (h.dataPrefix.find(h.dataDirectory) == std::string::npos) {
    h.dataPrefix += h.dataDirectory;
    h.programPrefix += h.dataDirectory;
  }
  // The administration files of the data prefix.
  start.screenAdmName = h.dataPrefix + "SCREEN.ADM";
  start.formAdmName = h.dataPrefix + "FORM.ADM";
  // The program decides by start.skipJob() and the remembered code.
  return start;
}

ProgramName handOver(SharedState& state, ProgramName next, std::int32_t statusCode) {
  state.handover.statusCode = statusCode;
  return next;
}

}  // namespace lister
