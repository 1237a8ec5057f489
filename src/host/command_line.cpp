/*
 * Turns argv into a ParsedCommandLine: either a filled CommandLine, or a status in exitNow, which
 * the caller must look at before using the line. CLI11 checks the single options and writes them
 * into the result or into locals. After the parse the locals are copied over where their option
 * was given, and the subcommand's data becomes the job. The rules that span several options come
 * last. Help and version text go to stdout, error messages to stderr.
 */
#include "host/command_line.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace lister {

namespace {

// The exit statuses are spelled out by hand: 0, 1, 3, 64, 70 and 78 repeat the kExit constants of
// command_line.h, so a changed constant needs this text changed as well.
constexpr const char* kDescription =
    "lister - list reports, form reports and data extracts from fixed-length data files.\n"
    "\n"
    "Interactive:  lister --config FILE      (the sample: ./run.sh)\n"
    "Headless:     lister --config FILE --keys SCRIPT --screen-out FILE\n"
    "Unattended:   lister --config FILE run PROCEDURE\n"
    "              lister --config FILE report VIEW [--table NAME] [--printer N] [--copies N]\n"
    "              (progress on stderr; a question the run would ask ends it)\n"
    "\n"
    "Key scripts: characters stand for themselves; {F1}..{F10} {Enter} {Esc} {Bksp} {Tab}\n"
    "{Up} {Down} {Left} {Right} {Home} {End} {PgUp} {PgDn} {Ins} {Del} {Alt-F4} {Alt-1}..{Alt-8}\n"
    "{Alt-S} {Space} name keys; {{ is a brace; {Poll} marks a key pressed during a long run.\n"
    "\n"
    "Exit status: 0 back at the host menu, or the unattended run completed; 1 a step of an\n"
    "unattended run failed (the steps are listed); 3 the run stopped at a question: the key\n"
    "script ran out (screen dumped) or an unattended run would have to ask (the question is\n"
    "named); 64 bad arguments; 70 internal error; 78 bad configuration; 130 ended with Ctrl-C\n"
    "on the TERMINAL TOO SMALL screen (F3 there ends with 0).\n";

}  // namespace

ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine result;
  CommandLine& line = result.line;
  CLI::App app{kDescription, "lister"};
  app.set_version_flag("--version", std::string("lister ") + LISTER_VERSION,
                       "print the version and end");
  // Must come before the subcommands are added, because a CLI11 subcommand takes this setting from
  // its parent when it is created. It lets the general options follow the subcommand, as in
  // "lister run CUSTRUN --config FILE".
  app.fallthrough();
  app.add_option("--config", line.configFile, "configuration file (TOML)");
  app.add_option("--data", line.dataDirectory, "data directory, used as drives A: and B:");
  std::string keysFile, keysText;
  auto* keysOpt = app.add_option("--keys", keysFile, "key script file (headless run)");
  auto* keysTextOpt = app.add_option("--keys-text", keysText, "key script text (headless run)");
  keysOpt->excludes(keysTextOpt);
  app.add_option("--screen-out", line.screenOut, "write the last screen as text to FILE");
  app.add_option("--screen-log", line.screenLog, "write every screen at every key wait to FILE");
  // Held in a local because 0 is a valid choice (the menu): only the option's count tells
  // "--host-function 0" from no option at all.
  int hostFunction = 0;
  auto* hostOpt = app.add_option("--host-function", hostFunction,
                                 "start with host function N (0 menu, 12 ad hoc, 13 procedure, "
                                 "14 maintenance) and end on the return to the host");
  app.add_option("--today", line.today, "today's date, MM/DD/YYYY");
  app.add_option("--state", line.stateFile,
                 "saved state block to start on; written back at the end");
  app.add_option("--start", line.startProgram,
                 "program to start on the state: LISTHOME, LISTASK, LISTSIFT or LISTPRNT")
      ->check(CLI::IsMember({"LISTHOME", "LISTASK", "LISTSIFT", "LISTPRNT"}, CLI::ignore_case));

  UnattendedJob procedure, report;
  auto* run = app.add_subcommand("run", "run a report procedure by name, without dialogue");
  run->add_option("PROCEDURE", procedure.name, "the procedure, drive optional (B:CUSTRUN)")
      ->required();
  auto* rep =
      app.add_subcommand("report", "print a view with a saved selection table, without dialogue");
  rep->add_option("VIEW", report.name, "the report view, drive optional (B:ORDDETL)")->required();
  rep->add_option("--table", report.table,
                  "the selection table (default: the table named like the view)");
  int printer = 0;
  auto* printerOpt = rep->add_option("--printer", printer, "printer 1 to 3 (default: printer 1)")
                         ->check(CLI::Range(1, 3));
  rep->add_option("--copies", report.copies, "copies 1 to 99 (default 1)")
      ->check(CLI::Range(1, 99));
  // No subcommand means an interactive or headless run; run and report cannot be combined.
  app.require_subcommand(0, 1);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // Help and version requests arrive as exceptions derived from ParseError, so their handlers
    // must stay ahead of the general one, or --help would end with status 64.
    std::cout << app.help();
    result.exitNow = 0;
    return result;
  } catch (const CLI::CallForVersion& e) {
    std::cout << e.what() << "\n";
    result.exitNow = 0;
    return result;
  } catch (const CLI::ParseError& e) {
    std::cerr << "lister: " << e.what() << " (lister --help shows the options)\n";
    result.exitNow = kExitUsage;
    return result;
  }
  // The optionals stay empty unless the option was typed. headless() tests just that, so these
  // lines must run before the checks below.
  if (keysOpt->count()) line.keysFile = keysFile;
  if (keysTextOpt->count()) line.keysText = keysText;
  if (hostOpt->count()) line.hostFunction = hostFunction;
  if (run->parsed()) {
    procedure.kind = UnattendedJob::Kind::Procedure;
    line.job = procedure;
  } else if (rep->parsed()) {
    report.kind = UnattendedJob::Kind::Report;
    if (printerOpt->count()) report.printer = printer;
    line.job = report;
  }
  // A job runs without dialogue, so options that drive or record one are refused: "run CUSTRUN
  // --screen-log OUT" ends with status 64. --config, --data and --today stay allowed.
  if (line.job && (line.headless() || hostOpt->count() || !line.startProgram.empty() ||
                   !line.stateFile.empty() || !line.screenOut.empty() || !line.screenLog.empty())) {
    std::cerr << "lister: run and report take no key script, screen files, --state, "
                 "--host-function or --start\n";
    result.exitNow = kExitUsage;
    return result;
  }
  // A start program runs on a saved state, so it has no meaning without one.
  if (!line.startProgram.empty() && line.stateFile.empty()) {
    std::cerr << "lister: --start needs --state\n";
    result.exitNow = kExitUsage;
  }
  return result;
}

}  // namespace lister
