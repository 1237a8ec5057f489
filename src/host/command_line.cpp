#include "host/command_line.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace lister {

namespace {

constexpr const char* kDescription =
    "lister - list reports, form reports and data extracts from fixed-length data files.\n"
    "\n"
    "Interactive:  lister --config FILE      (the sample: ./run.sh)\n"
    "Headless:     lister --config FILE --keys SCRIPT --screen-out FILE\n"
    "\n"
    "Key scripts: characters stand for themselves; {F1}..{F10} {Enter} {Esc} {Bksp} {Tab}\n"
    "{Up} {Down} {Left} {Right} {Home} {End} {PgUp} {PgDn} {Ins} {Del} {Alt-F4} {Alt-1}..{Alt-8}\n"
    "{Alt-S} {Space} name keys; {{ is a brace; {Poll} marks a key pressed during a long run.\n"
    "\n"
    "Exit status: 0 back at the host menu; 3 key script exhausted (screen dumped);\n"
    "64 bad arguments; 70 internal error; 78 bad configuration.\n";

}  // namespace

ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine result;
  CommandLine& line = result.line;
  CLI::App app{kDescription, "lister"};
  app.add_option("--config", line.configFile, "configuration file (TOML)");
  app.add_option("--data", line.dataDirectory, "data directory, used as drives A: and B:");
  std::string keysFile, keysText;
  auto* keysOpt = app.add_option("--keys", keysFile, "key script file (headless run)");
  auto* keysTextOpt = app.add_option("--keys-text", keysText, "key script text (headless run)");
  keysOpt->excludes(keysTextOpt);
  app.add_option("--screen-out", line.screenOut, "write the last screen as text to FILE");
  app.add_option("--screen-log", line.screenLog, "write every screen at every key wait to FILE");
  int hostFunction = 0;
  auto* hostOpt = app.add_option("--host-function", hostFunction,
                                 "start with host function N (0 menu, 12 ad hoc, 13 procedure, "
                                 "14 maintenance) and end on the return to the host");
  app.add_option("--today", line.today, "today's date, MM/DD/YYYY");
  app.add_option("--state", line.stateFile, "saved state block to start on; written back at the end");
  app.add_option("--start", line.startProgram,
                 "program to start on the state: LISTHOME, LISTASK, LISTSIFT or LISTPRNT")
      ->check(CLI::IsMember({"LISTHOME", "LISTASK", "LISTSIFT", "LISTPRNT"}, CLI::ignore_case));
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::cout << app.help();
    result.exitNow = 0;
    return result;
  } catch (const CLI::ParseError& e) {
    std::cerr << "lister: " << e.what() << " (lister --help shows the options)\n";
    result.exitNow = 64;
    return result;
  }
  if (keysOpt->count()) line.keysFile = keysFile;
  if (keysTextOpt->count()) line.keysText = keysText;
  if (hostOpt->count()) line.hostFunction = hostFunction;
  if (!line.startProgram.empty() && line.stateFile.empty()) {
    std::cerr << "lister: --start needs --state\n";
    result.exitNow = 64;
  }
  return result;
}

}  // namespace lister
