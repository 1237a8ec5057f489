// The start-up every program runs first, and the hand-over to the next program.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/program.h"
#include "foundation/shared_state.h"

namespace lister {

// What startProgram leaves to the program that runs it.
struct StartUp {
  std::int32_t incomingCode = 0;  // statusCode as the previous program left it
  std::string screenAdmName;      // dataPrefix + "SCREEN.ADM"
  std::string formAdmName;        // dataPrefix + "FORM.ADM"
  // A negative incoming code: the program takes its exit path without starting a job.
  bool skipJob() const { return incomingCode <= -1; }
};

// Remembers the incoming code, completes dataPrefix and programPrefix with dataDirectory (once:
// not when dataPrefix already contains it) and forms the names of the administration files.
StartUp startProgram(SharedState& state);

// Hands over to `next` with statusCode `statusCode`, leaving every other member as it is; the
// program returns the result from run() and the dispatcher starts `next`.  (Returns to
// LISTHOME also set lastExitKey, which the caller does right before.)
ProgramName handOver(SharedState& state, ProgramName next, std::int32_t statusCode);

}  // namespace lister
