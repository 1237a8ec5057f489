// Test support for every program's tests: a shared state block with the values of a standard
// configuration (80 x 25, message rows 22..24, key bar 25, capital key map, double-line frame),
// a script console fed with a key script, an environment, and the program context over them.
//
//   ConsoleFixture f("AB{Enter}");
//   f.state.handover.statusCode = 6;
//   int code = editField(f.ctx, field);
//   EXPECT_EQ(f.row(22), "ENTER =>...");
//
// row() gives a screen row as CP437 bytes with trailing blanks removed; cell() one cell with
// its colours.
#pragma once

#include <string>
#include <string_view>

#include "foundation/program_context.h"
#include "foundation/shared_state.h"
#include "platform/environment.h"
#include "platform/script_console.h"

namespace lister::testing {

inline SharedState standardState() {
  SharedState s;  // 80 x 25, message rows 22..24, key bar 25 are the block's own defaults
  s.applyStandardHostValues();
  s.handover.currentAccess = "ADM1";
  s.handover.statusCode = 6;
  s.sizeTables();
  return s;
}

// Sets option `number` of the option table.
inline void setOption(SharedState& s, int number, std::string code, std::string text,
                      bool enabled = true) {
  s.options.optionTable.at(1, number) = std::move(code);
  s.options.optionTable.at(2, number) = std::move(text);
  s.options.optionTable.at(3, number) = enabled ? "Y" : "N";
}

struct ConsoleFixture {
  explicit ConsoleFixture(std::string_view keys = "", SharedState initial = standardState())
      : state(std::move(initial)), console(keys), ctx(state, console, env) {}

  // Row r as bytes, trailing blanks removed.
  std::string row(int r) const {
    std::string bytes = console.screen().rowBytes(r);
    bytes.erase(bytes.find_last_not_of(' ') + 1);
    return bytes;
  }
  // Columns first..last of row r as bytes.
  std::string at(int r, int first, int last) const {
    return console.screen().bytesAt(r, first, last);
  }
  const Cell& cell(int r, int c) const { return console.screen().cell(r, c); }
  Screen& screen() { return console.screen(); }

  SharedState state;
  ScriptConsole console;
  Environment env;
  ProgramContext ctx;
};

}  // namespace lister::testing
