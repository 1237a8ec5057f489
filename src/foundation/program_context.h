// What every shared operation works on: the shared state block, the console, the environment
// (drives, clock, printers) and the few values that belong to the running program rather than to
// the block.  A program builds one context from what its constructor receives and passes it to
// every operation of src/foundation:
//
//   ListAsk::ListAsk(SharedState& s, Console& c, Environment& e) : ctx_{s, c, e} {}
//   ...  clearMessageArea(ctx_);  drawDefaultFrame(ctx_);  editField(ctx_, field);
//
// Because a program object is made afresh at every hand-over, the program values below start
// afresh too, exactly as in a newly started program.
#pragma once

#include "foundation/shared_state.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/screen.h"

namespace lister {

// The frame mode without the top border and the side bars above the message area.
inline constexpr int kFrameOpenTop = 2;

struct ProgramContext {
  ProgramContext(SharedState& s, Console& c, Environment& e) : state(s), console(c), env(e) {}

  SharedState& state;
  Console& console;
  Environment& env;

  // One-shot frame mode of the next drawFrame (2 = no top border and no upper side bars);
  // drawFrame resets it to 0.
  int frameMode = 0;

  Screen& screen() { return console.screen(); }
};

}  // namespace lister
