// The console for tests and automation: keys come from a key script, the screen stays in
// memory and can be read as text.
//
// Script syntax: characters stand for themselves; {Name} names a key: {F1}..{F10}, {Enter},
// {Esc}, {Bksp}, {Tab}, {Space}, {Up}, {Down}, {Left}, {Right}, {Home}, {End}, {PgUp}, {PgDn},
// {Ins}, {Del}, {Alt-F4}, {Alt-1}..{Alt-8}, {Alt-A}..{Alt-Z}; "{{" is a literal "{".  White
// space between tokens is ignored (use {Space} for a blank).  {Poll} marks the key after it as
// pressed while a long run is busy: it is what the next pollKey() sees.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace lister {

struct ScriptKey {
  std::string key;      // a key string (keys.h)
  bool polled = false;  // written after {Poll}
  bool operator==(const ScriptKey&) const = default;
};

// Parses a key script; an unknown {Name} or an unclosed "{" throws std::invalid_argument
// naming the token.
std::vector<ScriptKey> parseKeyScript(std::string_view script);

struct ScriptOptions {
  int rows = 25;
  int cols = 80;
  // When set: at every waitKey() the line "=== key N" (N = keys consumed so far) and then the
  // screen text; at every presentWhileBusy() the line "=== wait N" and the screen text.
  std::ostream* screenLog = nullptr;
};

class ScriptConsole : public Console {
 public:
  explicit ScriptConsole(std::string_view script, ScriptOptions options = {});

  // The next key of the script (a {Poll} key too, when it comes first); ScriptExhausted when
  // none is left.
  std::string waitKey() override;
  // The next key when it is a {Poll} key, else "" (nothing is consumed).
  std::string pollKey() override;
  void presentWhileBusy() override;
  // Script keys are typed after the prompt appears, so nothing is discarded.
  void flushKeys() override {}

  int keysConsumed() const { return static_cast<int>(next_); }
  int keysLeft() const { return static_cast<int>(keys_.size() - next_); }

 private:
  std::vector<ScriptKey> keys_;
  size_t next_ = 0;
  std::ostream* log_;
};

}  // namespace lister
