// The command line of the standalone host.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lister {

struct CommandLine {
  std::string configFile;            // --config: the TOML configuration
  std::string dataDirectory;         // --data: a directory used as drive B: (and A:) without a file
  std::optional<std::string> keysFile;  // --keys: a key script file
  std::optional<std::string> keysText;  // --keys-text: a key script given inline
  std::string screenOut;             // --screen-out: the last screen as text when the run ends
  std::string screenLog;             // --screen-log: every screen at every key wait
  std::optional<int> hostFunction;   // --host-function: start the subsystem with this function
  std::string today;                 // --today MM/DD/YYYY
  std::string stateFile;             // --state: start on (and end with) a saved state block
  std::string startProgram;          // --start: the program to start on the saved state
  bool headless() const { return keysFile || keysText; }
};

// Parses argv.  On --help, prints the help and sets `exitNow` with status 0; on bad arguments,
// prints one clear line to stderr and sets `exitNow` with status 64.
struct ParsedCommandLine {
  CommandLine line;
  std::optional<int> exitNow;
};
ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

}  // namespace lister
