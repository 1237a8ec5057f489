// The command line of the standalone host.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lister {

// An unattended run named on the command line: `lister run PROCEDURE` or
// `lister report VIEW [--table NAME] [--printer N] [--copies N]`.
struct UnattendedJob {
  enum class Kind { Procedure, Report };
  Kind kind = Kind::Procedure;
  std::string name;            // the procedure or the view, with an optional drive ("B:CUSTRUN")
  std::string table;           // report: the selection table; "" = the one named like the view
  std::optional<int> printer;  // report: printer 1..3; none = the current printer
  int copies = 1;              // report: copies 1..99
};

struct CommandLine {
  std::string configFile;     // --config: the TOML configuration
  std::string dataDirectory;  // --data: a directory used as drive B: (and A:) without a file
  std::optional<std::string> keysFile;  // --keys: a key script file
  std::optional<std::string> keysText;  // --keys-text: a key script given inline
  std::string screenOut;                // --screen-out: the last screen as text when the run ends
  std::string screenLog;                // --screen-log: every screen at every key wait
  std::optional<int> hostFunction;      // --host-function: start the subsystem with this function
  std::string today;                    // --today MM/DD/YYYY
  std::string stateFile;                // --state: start on (and end with) a saved state block
  std::string startProgram;             // --start: the program to start on the saved state
  std::optional<UnattendedJob> job;     // run / report: an unattended run, no dialogue
  bool headless() const { return keysFile || keysText; }
};

// The exit statuses of lister.
constexpr int kExitOk = 0, kExitStepFailed = 1, kExitStoppedAtQuestion = 3, kExitUsage = 64,
              kExitInternal = 70, kExitConfig = 78;

// Parses argv.  On --help or --version, prints them and sets `exitNow` with status 0; on bad
// arguments, prints one clear line to stderr and sets `exitNow` with status 64.
struct ParsedCommandLine {
  CommandLine line;
  std::optional<int> exitNow;
};
ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

}  // namespace lister
