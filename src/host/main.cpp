// lister: the standalone host of the report subsystem.
#include <fmt/format.h>
#include <signal.h>

#include <iostream>
#include <memory>
#include <optional>

#include "foundation/state_file.h"
#include "host/command_line.h"
#include "host/configuration.h"
#include "host/dispatcher.h"
#include "host/help_index.h"
#include "host/host_menus.h"
#include "host/output_stream.h"
#include "host/unattended_run.h"
#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "platform/script_console.h"
#include "platform/temp_files.h"
#include "platform/terminal_console.h"

namespace lister {
namespace {

ProgramName programNamed(std::string name) {
  for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (ProgramName p :
       {ProgramName::ListHome, ProgramName::ListAsk, ProgramName::ListSift, ProgramName::ListPrnt})
    if (programFileName(p) == name) return p;
  return ProgramName::ListHome;
}

// Writes text to path when one is given; false when it could not be written.
bool writeText(const std::string& path, const std::string& text) {
  if (path.empty()) return true;
  try {
    writeOutputFile(path, text);
    return true;
  } catch (const FileError&) {
    return false;
  }
}

// Runs the host: the host menu, or one host function, or one program on a saved state.
void runHost(const CommandLine& line, SharedState& state, Console& console, Environment& env) {
  ProgramSet programs = standardPrograms();
  if (!line.startProgram.empty()) {
    runUntilHost(programNamed(line.startProgram), state, console, env, programs);
    return;
  }
  if (line.hostFunction) {
    enterSubsystem(*line.hostFunction, state, console, env, programs);
    return;
  }
  for (;;) {
    HostChoice choice = showHostMenu(state, console);
    if (choice == HostChoice::End) break;
    enterSubsystem(hostFunctionOf(choice), state, console, env, programs);
  }
}

// The configuration, the date, the state file and the clean-up of killed runs, as the command
// line gives them; an exit status when the run cannot start.
std::optional<int> prepareRun(const CommandLine& line, SharedState& state, Environment& env) {
  try {
    if (!line.configFile.empty()) {
      loadConfiguration(line.configFile, state, env);
    } else if (!line.dataDirectory.empty()) {
      applyDefaults(state);
      applyConfiguration("[drives]\nA = \".\"\nB = \".\"\n", line.dataDirectory, state, env);
    } else {
      std::cerr << "lister: give --config FILE or --data DIR (lister --help shows the options)\n";
      return kExitUsage;
    }
  } catch (const ConfigurationError& e) {
    std::cerr << "lister: bad configuration: " << e.what() << "\n";
    return kExitConfig;
  }
  // A write past the file-size limit fails as a full disk does instead of ending the run.
  ::signal(SIGXFSZ, SIG_IGN);
  // What killed runs left half-written never becomes a file.
  removeOrphanTemporaries(env.drives);
  buildHelpIndex(state, env);
  if (!line.today.empty()) {
    auto today = parseDate(line.today);
    if (!today) {
      std::cerr << "lister: --today " << line.today << ": expected a date MM/DD/YYYY\n";
      return kExitUsage;
    }
    env.clock.setToday(*today);
  }
  if (!line.stateFile.empty() && !line.startProgram.empty()) {
    try {
      state = loadStateFile(line.stateFile);
    } catch (const std::exception& e) {
      std::cerr << "lister: --state " << line.stateFile << ": " << e.what() << "\n";
      return kExitUsage;
    }
  }
  return std::nullopt;
}

// The console the run is driven from: the key script (with its screen log) when one is given,
// the terminal otherwise; an exit status when it cannot be had.
std::optional<int> openConsole(const CommandLine& line, const SharedState& state,
                               std::unique_ptr<Console>& console,
                               std::optional<OutputStream>& screenLog) {
  const int rows = state.screen.keyBarRow > 25 ? state.screen.keyBarRow : 25;
  const int cols = state.screen.screenWidth;
  if (!line.headless()) {
    try {
      console = std::make_unique<TerminalConsole>(rows, cols);
    } catch (const std::exception& e) {
      std::cerr << "lister: cannot use this terminal: " << e.what()
                << " (a key script runs without one: --keys)\n";
      return kExitUsage;
    }
    return std::nullopt;
  }
  std::string script;
  if (line.keysFile) {
    try {
      script = readWholeFile(*line.keysFile);
    } catch (const std::exception& e) {
      std::cerr << "lister: --keys " << *line.keysFile << ": cannot read the key script\n";
      return kExitUsage;
    }
  } else {
    script = *line.keysText;
  }
  ScriptOptions options{rows, cols, nullptr};
  if (!line.screenLog.empty()) {
    try {
      screenLog.emplace(line.screenLog);
    } catch (const FileError&) {
      std::cerr << "lister: --screen-log " << line.screenLog << ": cannot write the file\n";
      return kExitUsage;
    }
    options.screenLog = &screenLog->stream();
  }
  try {
    console = std::make_unique<ScriptConsole>(script, options);
  } catch (const std::invalid_argument& e) {
    std::cerr << "lister: key script: " << e.what() << "\n";
    return kExitUsage;
  }
  return std::nullopt;
}

// The host on the console until it ends; the exit status and the last screen.
int runOnConsole(const CommandLine& line, SharedState& state, std::unique_ptr<Console>& console,
                 Environment& env, std::string& screenText) {
  int status = kExitOk;
  try {
    runHost(line, state, *console, env);
  } catch (const ScriptExhausted&) {
    status = kExitStoppedAtQuestion;
  } catch (const ConsoleClosed& closed) {
    status = closed.status();
    console.reset();  // gives the terminal back
  } catch (const std::exception& e) {
    status = kExitInternal;
    screenText = console->screen().text();
    console.reset();  // gives the terminal back before the message
    std::cerr << "lister: internal error: " << e.what() << "; the screen:\n" << screenText;
  }
  if (console) screenText = console->screen().text();
  if (status == kExitStoppedAtQuestion) {
    auto* script = dynamic_cast<ScriptConsole*>(console.get());
    std::cerr << fmt::format("lister: key script exhausted after {} keys; the screen:\n",
                             script ? script->keysConsumed() : 0)
              << screenText;
  }
  return status;
}

// The screen log, the last screen and the state block written where the command line asks;
// a run that was ending well ends as an internal error when one of them cannot be written.
int writeRunFiles(const CommandLine& line, const SharedState& state,
                  std::optional<OutputStream>& screenLog, const std::string& screenText,
                  int status) {
  if (screenLog) {
    try {
      screenLog->commit();
    } catch (const FileError&) {
      std::cerr << "lister: cannot write the screens to " << line.screenLog << "\n";
      if (status == kExitOk) status = kExitInternal;
    }
  }
  if (!writeText(line.screenOut, screenText)) {
    std::cerr << "lister: cannot write the screen to " << line.screenOut << "\n";
    if (status == kExitOk) status = kExitInternal;
  }
  if (!line.stateFile.empty()) {
    try {
      saveStateFile(line.stateFile, state);
    } catch (const std::exception& e) {
      std::cerr << "lister: cannot write the state to " << line.stateFile << ": " << e.what()
                << "\n";
      if (status == kExitOk) status = kExitInternal;
    }
  }
  return status;
}

int run(int argc, char** argv) {
  ParsedCommandLine parsed = parseCommandLine(argc, argv);
  if (parsed.exitNow) return *parsed.exitNow;
  const CommandLine& line = parsed.line;

  SharedState state;
  Environment env;
  if (auto refused = prepareRun(line, state, env)) return *refused;
  if (line.job) {
    try {
      return runUnattended(*line.job, state, env, standardPrograms(), std::cerr);
    } catch (const std::exception& e) {
      std::cerr << "lister: internal error: " << e.what() << "\n";
      return kExitInternal;
    }
  }
  std::unique_ptr<Console> console;
  std::optional<OutputStream> screenLog;
  if (auto refused = openConsole(line, state, console, screenLog)) return *refused;
  std::string screenText;
  const int status = runOnConsole(line, state, console, env, screenText);
  return writeRunFiles(line, state, screenLog, screenText, status);
}

}  // namespace
}  // namespace lister

int main(int argc, char** argv) { return lister::run(argc, argv); }
