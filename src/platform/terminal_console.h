// The console on a real terminal (ncursesw).  The cell grid is drawn with CP437 glyphs for all
// 256 bytes and text-mode colours; only changed cells are redrawn.  Terminal keys are decoded
// through terminfo into key strings (keys.h).  The terminal is restored when the console is
// destroyed, at exit and on fatal signals.
#pragma once

#include <chrono>
#include <string>

#include "platform/console.h"

namespace lister {

class TerminalConsole : public Console {
 public:
  // Exit statuses when the program is ended from the "TERMINAL TOO SMALL" screen (ConsoleClosed):
  // F3 ends it normally, Ctrl-C as an interrupt does.
  static constexpr int kExitF3 = 0, kExitInterrupted = 130;

  // Starts curses.  Throws std::runtime_error when stdin/stdout is not a usable terminal.
  explicit TerminalConsole(int rows = 25, int cols = 80);
  ~TerminalConsole() override;

  std::string waitKey() override;
  std::string pollKey() override;
  void flushKeys() override;
  void present() override;
  void beep() override;

 private:
  // A decoded key, or "" for input that is no key of ours (resize, unknown sequences).
  std::string readKey(bool block);
  std::string keyWhileTooSmall(const std::string& key);
  void redrawAll();
  int pairOf(int fg, int bg) const;
  bool tooSmall_ = false;
  int colourCount_ = 8;
  bool sixteen_ = false;  // 16 foreground colours; else 8 with bold for the bright ones
  int lastCursorMode_ = -1;
  int maxCursorStop_ = 0;
  std::chrono::steady_clock::time_point lastPresent_{};
  std::chrono::steady_clock::time_point lastPoll_{};
};

}  // namespace lister
