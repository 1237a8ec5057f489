// The console a program talks to: the cell screen plus a keyboard.  Backends: the terminal
// (ncursesw) and the key script (tests and automation).
#pragma once

#include <stdexcept>
#include <string>

#include "platform/screen.h"

namespace lister {

class Console {
 public:
  explicit Console(int rows = 25, int cols = 80) : screen_(rows, cols) {}
  virtual ~Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  // Brings the display up to date, then waits for one key (a key string, see keys.h).
  virtual std::string waitKey() = 0;
  // The next waiting key, or "" when none waits.  Never blocks.
  virtual std::string pollKey() = 0;
  // Discards the keys waiting in the keyboard buffer.
  virtual void flushKeys() = 0;
  // Brings the display up to date without waiting.
  virtual void present() {}
  // Brings the display up to date while the program waits for something other than a key (a
  // file another operator holds); the script backend logs that screen too.
  virtual void presentWhileBusy() { present(); }
  virtual void beep() { screen_.beep(); }

 protected:
  Screen screen_;
};

// Thrown by the script backend when a program waits for a key and the script has none left.
class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

// Thrown by a console when the operator ends the whole program from it (the terminal too small
// to show the screens: F3 or Ctrl-C).  `status` is the exit status the program ends with.
class ConsoleClosed : public std::runtime_error {
 public:
  explicit ConsoleClosed(int status)
      : std::runtime_error("the console was closed"), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

}  // namespace lister
