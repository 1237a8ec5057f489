// A tiny program for the terminal test: draws a framed box with CP437 bytes in colours and a
// row of control-byte glyphs, then shows every key it receives as its key string.
#include <fmt/format.h>

#include <string>

#include "platform/keys.h"
#include "platform/terminal_console.h"

int main() {
  lister::TerminalConsole con(25, 80);
  lister::Screen& s = con.screen();
  s.color(14, 1);  // bright yellow on blue
  s.locate(1, 1);
  s.print("\xC9" + std::string(78, '\xCD') + "\xBB");
  s.locate(2, 1);
  s.print("\xBA");
  s.locate(2, 80);
  s.print("\xBA");
  s.locate(3, 1);
  s.print("\xC8" + std::string(78, '\xCD') + "\xBC");
  s.color(4, 7);  // red on light grey
  s.locate(2, 3);
  s.print(std::string("\x01\x07\x1b\x9b", 4));
  s.color(7, 0);
  s.locate(5, 1);
  s.print("READY");
  s.locate(6, 1);  // the keys follow one another from here, wrapping at the right edge
  for (;;) {
    std::string key = con.waitKey();
    std::string shown = lister::keys::isExtended(key)
                            ? fmt::format("0;{}", lister::keys::scanCode(key))
                            : fmt::format("{}", static_cast<unsigned char>(key[0]));
    s.print("[" + shown + "]");
  }
}
