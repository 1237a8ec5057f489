// lister-tool: the host's writers.
//   lister-tool make-sample DIR
//   lister-tool import-csv CSV DIR NAME [options]   (see kUsageText)
//   lister-tool export-csv DIR NAME [FILE]
//   lister-tool export-json DIR NAME [FILE]
//   lister-tool write-help SOURCE FILE
//   lister-tool write-glyphs SOURCE FILE
//   lister-tool write-relations DATADIR MASTER SOURCE [--block-entries N]
//   lister-tool write-form DATADIR NAME SOURCE [--access NAME]
//   lister-tool write-procedure DATADIR NAME SOURCE [--access NAME] [--title TEXT]
//   lister-tool --version
// Exit status: 0 done, 64 bad arguments, 65 bad input data, 74 a file could not be written.
#include <fmt/format.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "formats/format_error.h"
#include "formats/glyph_file.h"
#include "host/configuration.h"
#include "platform/cp437.h"
#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "platform/temp_files.h"
#include "tools/csv_import.h"
#include "tools/data_export.h"
#include "tools/data_file_writer.h"
#include "tools/glyph_source.h"
#include "tools/help_source.h"
#include "tools/sample_database.h"
#include "tools/source_writers.h"
#include "tools/staging_folder.h"

namespace {

using namespace lister;

// The values are those of sysexits.h. A missing input file counts as kDataError, not as kIoError.
constexpr int kUsage = 64, kDataError = 65, kIoError = 74;

// For wrong arguments alone: main answers it with the whole usage text, which would bury a message
// about bad data.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Goes to the standard output for --help and to the standard error after a UsageError. The limits
// it quotes are checked in the functions below and have to be changed together with it.
const char* const kUsageText =
    "usage: lister-tool make-sample DIR\n"
    "       lister-tool import-csv CSV DIR NAME [--fields FILE] [--secondary CAPTION]\n"
    "                              [--title TEXT] [--access NAME] [--right AL|UP|BR]\n"
    "                              [--view NAME] [--encoding utf-8|latin1|cp437]\n"
    "                              [--replace-unmappable] [--delimiter C] [--quote C]\n"
    "                              [--cut] [--replace] [--max-errors N]\n"
    "       lister-tool export-csv DIR NAME [FILE]\n"
    "       lister-tool export-json DIR NAME [FILE]\n"
    "       lister-tool write-help SOURCE FILE\n"
    "       lister-tool write-glyphs SOURCE FILE\n"
    "       lister-tool write-relations DATADIR MASTER SOURCE [--block-entries N]\n"
    "       lister-tool write-form DATADIR NAME SOURCE [--access NAME]\n"
    "       lister-tool write-procedure DATADIR NAME SOURCE [--access NAME] [--title TEXT]\n"
    "       lister-tool --help | --version\n"
    "\n"
    "DIR is a database folder (its lister.toml names the data drive), a data directory (it\n"
    "holds SCREEN.ADM), or a new or empty folder, which gets a minimal lister.toml with\n"
    "drive A = prog and drive B = data.\n"
    "  import-csv writes NAME.DAT, NAME.SCR, NAME.IND/.CTL, the report view NAMEV (all fields),\n"
    "    NAME.CTR (built) and their SCREEN.ADM entries. The first CSV row holds the captions;\n"
    "    a column is a number when every non-blank cell is one, a date when every non-blank\n"
    "    cell is MM/DD/YYYY or YYYY-MM-DD, text otherwise. The first column is the key when its\n"
    "    values are all different, else a ROW NO key is added. Any error refuses the whole\n"
    "    file, every error listed with its line; an existing name needs --replace.\n"
    "  --fields FILE gives the screen instead, one data field a line:\n"
    "    CAPTION|LENGTH|FORMAT|KEY|FLAGS|SPECIFICATION   LENGTH 0 = a caption only; FORMAT e.g.\n"
    "                                 #I whole number, %Q two decimals, %N$L%N$L'N a date;\n"
    "                                 KEY = place in the record key (0 none); FLAGS any of H\n"
    "                                 hidden, B bright, W write, F full, D auto dup\n"
    "  export-csv / export-json write a data file with its screen (NAME.SCR, NAME.DAT) as\n"
    "    UTF-8, to FILE or the standard output.\n"
    "\n"
    "Sources are text, one item a line, values separated by \"|\"; blank lines and lines\n"
    "starting with \"#\" are skipped. Names are 1 to 8 letters or digits, with an optional\n"
    "drive (B: when none is given).\n"
    "  relations (MASTER.CTR, header and lines; the report menu builds the tuples):\n"
    "    ADDS|RELATES TO|TYPE[|DUP]   files as MASTER or MASTER/SCREEN, RELATES TO separated\n"
    "                                 by blanks, TYPE 1 to 7\n"
    "  form (NAME.FRM and its FORM.ADM entry):\n"
    "    SCREEN|VIEW   DESCRIPTOR|TEXT   HEADER, DETAIL or TOTALS starts a section\n"
    "    LABEL|ROW|COLUMN|FIELD CAPTION|LENGTH|STYLE   style 0/1 normal, 2 double,\n"
    "                                 3 condensed, 4 large letters\n"
    "  procedure (NAME.PRC and its SCREEN.ADM entry):\n"
    "    SCREEN OR VIEW|SELECTION TABLE|OUTPUT LETTERS|MODE   MODE VIEW, BUILD, MASTER or\n"
    "                                 ALTERNATE; all steps on views or all on screens\n"
    "\n"
    "Exit status: 0 done; 64 bad arguments; 65 bad input data (a source, CSV or field file\n"
    "that cannot be used, or a file that is missing); 74 a file could not be read or written.\n";

// The source of the sample database: installed beside the program (PREFIX/share/lister/sample
// for PREFIX/bin/lister-tool), else the one of the source tree it was built from.
std::filesystem::path sampleSource() {
  // The overloads with an error code do not throw, so a system without /proc falls through to the
  // source tree's sample.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path installed =
        self.parent_path().parent_path() / LISTER_SAMPLE_INSTALL_DIR;
    // A program run from its build folder has no installed sample beside it; that is no error
    // either.
    if (std::filesystem::is_directory(installed, ec)) return installed;
  }
  return LISTER_SAMPLE_DIR;
}

// Positional arguments and --name value options.
struct Arguments {
  // Without the options and their values, in the order given; the verbs check how many there are.
  std::vector<std::string> positional;
  // Keyed with the leading dashes. When an option is repeated, the last value stands.
  std::map<std::string, std::string> options;
};

// `known` options take a value, `flags` stand alone (kept with the value "1").
Arguments split(int argc, char** argv, const std::vector<std::string>& known,
                const std::vector<std::string>& flags = {}) {
  Arguments a;
  // Starts behind the program name and the verb.
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // Options may stand before, between or after the positional arguments. A path that itself
    // starts with "--" has to be written as "./--name".
    if (arg.rfind("--", 0) == 0) {
      if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
        a.options[arg] = "1";
        continue;
      }
      // Each verb passes its own list, so an option that belongs to another verb is refused
      // instead of ignored.
      if (std::find(known.begin(), known.end(), arg) == known.end())
        throw UsageError("unknown option " + arg);
      if (i + 1 >= argc) throw UsageError(arg + " needs a value");
      // The next argument is taken as it is, even when it looks like an option: "--title --cut"
      // sets the title to "--cut".
      a.options[arg] = argv[++i];
    } else {
      a.positional.push_back(arg);
    }
  }
  return a;
}

// A dictionary name: 1 to 8 letters or digits.
std::string dictionaryName(const std::string& name) {
  // The length is checked in bytes and a drive such as "B:" is not accepted here, since the colon
  // fails the letter test below.
  if (name.empty() || name.size() > 8)
    throw UsageError("160-NAME NOT VALID: " + name + " (1 to 8 letters or digits)");
  std::string upper;
  for (char c : name) {
    // The cast is needed because isalnum and toupper are undefined for negative char values, which
    // bytes above 127 can be. "cust1" comes back as "CUST1".
    if (!std::isalnum(static_cast<unsigned char>(c)))
      throw UsageError("160-NAME NOT VALID: " + name + " (1 to 8 letters or digits)");
    upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return upper;
}

// The access name an entry is registered for: --access, ADM1 when not given.
std::string accessName(const Arguments& a) {
  // An explicitly empty --access does not fall back to ADM1; it is refused by the length check.
  const std::string access = a.options.count("--access") ? a.options.at("--access") : "ADM1";
  if (access.empty() || access.size() > 4) throw UsageError("--access is 1 to 4 characters");
  return access;
}

int writeRelationsVerb(const Arguments& a) {
  if (a.positional.size() != 3) throw UsageError("write-relations needs DATADIR MASTER SOURCE");
  const std::string master = dictionaryName(a.positional[1]);
  int blockEntries = 128;
  if (a.options.count("--block-entries")) {
    const std::string& n = a.options.at("--block-entries");
    // The order of the tests matters: five digits at most and nothing but digits, so that
    // std::stoi can neither overflow nor throw. The bounds 99 and 16383 are themselves allowed.
    if (n.empty() || n.size() > 5 || n.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(n) < 99 || std::stoi(n) > 16383)
      throw UsageError("--block-entries is a number from 99 to 16383");
    blockEntries = std::stoi(n);
  }
  // The source is read before writeRelations is called, so a missing source ends the verb before
  // that call.
  fmt::print("{}\n",
             writeRelations(a.positional[0], master, readWholeFile(a.positional[2]), blockEntries));
  return 0;
}

int writeFormVerb(const Arguments& a) {
  if (a.positional.size() != 3) throw UsageError("write-form needs DATADIR NAME SOURCE");
  // Name and access are checked before the source is read, so a wrong argument is reported as such
  // even if the file is missing too.
  const std::string name = dictionaryName(a.positional[1]);
  const std::string access = accessName(a);
  fmt::print("{}\n", writeForm(a.positional[0], name, readWholeFile(a.positional[2]), access));
  return 0;
}

int writeProcedureVerb(const Arguments& a) {
  if (a.positional.size() != 3) throw UsageError("write-procedure needs DATADIR NAME SOURCE");
  const std::string name = dictionaryName(a.positional[1]);
  const std::string access = accessName(a);
  // The default is at most 8 + 10 characters, well within the descriptor width checked next.
  const std::string title =
      a.options.count("--title") ? a.options.at("--title") : name + " PROCEDURE";
  if (title.size() > kAdminDescriptorWidth) throw UsageError("--title is at most 40 characters");
  fmt::print("{}\n",
             writeProcedure(a.positional[0], name, readWholeFile(a.positional[2]), access, title));
  return 0;
}

// A database folder (lister.toml), a data directory (SCREEN.ADM), or a new one when `create`.
struct Database {
  // Where the data and its administration file lie, with the capacities of a configured database.
  // openDatabase fills in what it knows and leaves the other members at their defaults.
  ImportTarget target;
  std::string accessName = "ADM1";
  // Tells importCsv that the folder's contents are its own to remove when the import fails.
  bool created = false;
};

// A format string: "{}" receives the access name, and a literal brace added to this text would
// have to be doubled.
constexpr const char* kNewConfiguration =
    "# A database made by lister-tool import-csv: drive A holds the programs' files, drive B\n"
    "# the data.\n"
    "[drives]\nA = \"prog\"\nB = \"data\"\n\n"
    "[host]\nhostAccessName = \"{}\"\n\n"
    "[printers]\n"
    "# Reports printed to these files are read on this machine, so they are written as UTF-8;\n"
    "# a printer that takes the code page's bytes wants \"cp437\".\n"
    "printerDevice = [\"file:PRINTER1.TXT\", \"file:PRINTER2.TXT\", \"file:PRINTER3.TXT\"]\n"
    "printerEncoding = [\"utf-8\", \"utf-8\", \"utf-8\"]\n";

// Tries three cases in a fixed order: a configuration, then a bare data directory, then a new
// folder. A folder with both lister.toml and SCREEN.ADM is therefore opened through its
// configuration.
Database openDatabase(const std::filesystem::path& dir, bool create, const std::string& access) {
  Database db;
  if (fileExists(dir / "lister.toml")) {
    SharedState state;
    Environment env;
    loadConfiguration(dir / "lister.toml", state, env);
    const std::string& prefix = state.handover.dataPrefix;
    // The prefix starts with the drive letter; at() throws on an empty prefix where [] would read
    // past the text.
    db.target.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(prefix.at(0))));
    // SCREEN.ADM lies in dataPrefix, the data files in the drive's dataDirectory.
    db.target.adminFile = env.drives.resolveOrThrow(prefix + "SCREEN.ADM");
    // Drives resolve file names, not folders, so a dummy name "X" is added and parent_path takes
    // it off again.
    db.target.dataDir =
        env.drives
            .resolveOrThrow(std::string{db.target.drive, ':'} + state.handover.dataDirectory + "X")
            .parent_path();
    // The capacities come from the configuration, so that the files written fit the programs that
    // use the same one.
    db.target.blockEntries = state.capacity.blockEntries;
    db.target.maxFields = state.capacity.maxFields;
    db.target.wholeFieldFormatChars = state.screen.wholeFieldFormatChars;
    db.accessName = state.handover.hostAccessName;
    return db;
  }
  if (fileExists(dir / "SCREEN.ADM")) {
    // No configuration to read: apart from the directory, the target and the access name ADM1 stay
    // at their defaults.
    db.target.dataDir = dir;
    return db;
  }
  // The directory test comes before is_empty, which would otherwise look at a plain file's size.
  // An existing file is thus never taken for a new folder.
  const bool empty = !std::filesystem::exists(dir) ||
                     (std::filesystem::is_directory(dir) && std::filesystem::is_empty(dir));
  // Without `create` a missing or empty folder is refused as well, so an export cannot leave a new
  // database behind.
  if (!create || !empty)
    throw UsageError(dir.string() + " is no database: it holds neither lister.toml nor SCREEN.ADM" +
                     (create ? " and is not empty" : ""));
  // Creates dir itself too when it is missing, which the write of lister.toml below depends on.
  std::filesystem::create_directories(dir / "prog");
  std::filesystem::create_directories(dir / "data");
  writeFileAtomic(dir / "lister.toml", fmt::format(fmt::runtime(kNewConfiguration), access));
  db.target.dataDir = dir / "data";
  db.accessName = access;
  db.created = true;
  return db;
}

// An option given with an empty value returns that empty value, not the default.
std::string option(const Arguments& a, const std::string& name, const std::string& otherwise) {
  return a.options.count(name) ? a.options.at(name) : otherwise;
}

char singleCharacter(const Arguments& a, const std::string& name, char otherwise) {
  if (!a.options.count(name)) return otherwise;
  std::string v = a.options.at(name);
  // The shell passes \t as two characters, so it and the word tab are both turned into a real tab.
  if (v == "\\t" || v == "tab") v = "\t";
  // The size is in bytes: a character that takes several bytes in UTF-8 is refused. Line ends are
  // refused because they separate the rows.
  if (v.size() != 1 || v[0] == '\n' || v[0] == '\r') throw UsageError(name + " is one character");
  return v[0];
}

// Same test order as for --block-entries: the digit and length checks protect std::stoi. Both
// limits are included, and a missing option returns the default without a range check.
int wholeNumber(const Arguments& a, const std::string& name, int otherwise, int lo, int hi) {
  if (!a.options.count(name)) return otherwise;
  const std::string& v = a.options.at(name);
  if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(v) < lo || std::stoi(v) > hi)
    throw UsageError(fmt::format("{} is a number from {} to {}", name, lo, hi));
  return std::stoi(v);
}

// Arguments are checked first, then the input files are read, and only then is the database opened
// or made. Keep that order: openDatabase can write to the disk.
int importCsv(const Arguments& a, const char* program) {
  if (a.positional.size() != 3) throw UsageError("import-csv needs CSV DIR NAME");
  ImportRequest request;
  request.name = dictionaryName(a.positional[2]);
  request.viewName = a.options.count("--view") ? dictionaryName(a.options.at("--view"))
                                               : reportViewName(request.name);
  // Data file and view both get an entry in SCREEN.ADM, so they cannot share a name.
  if (request.viewName == request.name) throw UsageError("--view names another entry than NAME");
  request.right = option(a, "--right", "AL");
  if (request.right != "AL" && request.right != "UP" && request.right != "BR")
    throw UsageError("--right is AL, UP or BR");
  request.title = option(a, "--title", request.name);
  if (request.title.size() > kAdminDescriptorWidth)
    throw UsageError("--title is at most 40 characters");
  // Command-line text is taken as UTF-8 and turned into the code page here; --encoding is about
  // reading the CSV and has no effect on it.
  request.title = utf8ToCp437(request.title);
  request.secondaryKey = utf8ToCp437(option(a, "--secondary", ""));
  const std::string encoding = option(a, "--encoding", "utf-8");
  if (encoding == "utf-8" || encoding == "utf8")
    request.read.encoding = TextEncoding::Utf8;
  else if (encoding == "latin1" || encoding == "iso-8859-1")
    request.read.encoding = TextEncoding::Latin1;
  else if (encoding == "cp437")
    request.read.encoding = TextEncoding::Cp437;
  else
    throw UsageError("--encoding is utf-8, latin1 or cp437");
  request.read.replaceUnmappable = a.options.count("--replace-unmappable") > 0;
  request.read.dialect.delimiter = singleCharacter(a, "--delimiter", ',');
  request.read.dialect.quote = singleCharacter(a, "--quote", '"');
  // With one character for both, the start of a quoted value could not be told from the end of a
  // cell.
  if (request.read.dialect.quote == request.read.dialect.delimiter)
    throw UsageError("--quote and --delimiter are different characters");
  request.cut = a.options.count("--cut") > 0;
  request.replace = a.options.count("--replace") > 0;
  request.errorLimit = wholeNumber(a, "--max-errors", 20, 1, 10000);
  // A field file that cannot be read ends the import here, before a folder is made. Without the
  // option fieldsSource is left untouched.
  if (a.options.count("--fields")) request.fieldsSource = readWholeFile(a.options.at("--fields"));
  // Nothing is read or made before the CSV can be read.
  const std::string csv = readWholeFile(a.positional[0]);
  // Kept empty when not given, to tell the two cases apart: a new database then gets ADM1, while a
  // configured one uses its own hostAccessName. A given --access wins in both.
  const std::string accessGiven = option(a, "--access", "");
  const std::filesystem::path dir = a.positional[1];
  Database db = openDatabase(dir, true, accessGiven.empty() ? "ADM1" : accessGiven);
  request.access = accessGiven.empty() ? db.accessName : accessName(a);
  try {
    // importCsvFile runs once, before the first line is printed, so a refused import prints none
    // of its report.
    for (const std::string& line : importCsvFile(csv, request, db.target)) fmt::print("{}\n", line);
  } catch (...) {
    // A refused import leaves no new database behind either.
    if (db.created)
      for (const char* made : {"lister.toml", "prog", "data"})
        std::filesystem::remove_all(dir / made);
    // Passed on unchanged, because main picks the exit status from the exception's type. The
    // clean-up removes just the three names openDatabase makes and leaves dir itself.
    throw;
  }
  // The hint names the lister program in the folder the tool was called from; when the tool was
  // found through PATH, argv[0] has no folder and plain "lister" is shown.
  if (db.created)
    fmt::print("{}: a new database; start it with: {} --config {}\n", dir.string(),
               (std::filesystem::path(program).parent_path() / "lister").string(),
               (dir / "lister.toml").string());
  fmt::print("Report on it: 1. REPORT MAIN MENU, 2. UPDATE AND RUN REPORT, view {}\n",
             request.viewName);
  return 0;
}

int exportVerb(const Arguments& a, ExportFormat format, const char* verb) {
  if (a.positional.size() < 2 || a.positional.size() > 3)
    throw UsageError(std::string(verb) + " needs DIR NAME [FILE]");
  // The access name is used for new databases alone, so with `false` its value has no effect here.
  const Database db = openDatabase(a.positional[0], false, "ADM1");
  const std::string name = dictionaryName(a.positional[1]);
  ExportCount count;
  const std::string text = exportDataFile(db.target.dataDir, name, format, count);
  if (a.positional.size() == 3) {
    writeFileAtomic(a.positional[2], text);
    // Reported on the standard error and after the write, so the line appears for a finished file
    // only.
    fmt::print(stderr, "{}: {} records of {} fields written to {}\n", name, count.records,
               count.fields, a.positional[2]);
  } else {
    // The text is an argument, never the format string: the braces of JSON would be read as
    // replacement fields. No count is printed here, so the output can be piped as it is.
    fmt::print("{}", text);
  }
  return 0;
}

// Picks the verb and gives split the options that verb knows. Errors leave as exceptions for main
// to turn into an exit status; a normal return is 0.
int run(int argc, char** argv) {
  if (argc < 2) throw UsageError("a verb is needed");
  const std::string verb = argv[1];
  if (verb == "--help" || verb == "-h") {
    fmt::print("{}", kUsageText);
    return 0;
  }
  if (verb == "--version") {
    fmt::print("lister-tool {}\n", LISTER_VERSION);
    return 0;
  }
  if (verb == "make-sample") {
    const Arguments a = split(argc, argv, {});
    if (a.positional.size() != 1) throw UsageError("make-sample needs DIR");
    // Made whole beside DIR first, so that a failure leaves DIR as it was.
    std::filesystem::path dir = std::filesystem::absolute(a.positional[0]).lexically_normal();
    // A trailing slash leaves an empty file name: "/tmp/db/" becomes "/tmp/db". Otherwise
    // parent_path would give the folder itself, and the clean-up below would run inside it instead
    // of beside it.
    if (dir.filename().empty()) dir = dir.parent_path();
    // Done before this run makes its own staging folder.
    removeOrphanTemporaries(dir.parent_path());
    StagingFolder staging(dir);
    makeSample(staging.path(), sampleSource());
    staging.moveInto(dir);
    return 0;
  }
  // An option that importCsv looks up must also be named here, in the first list if it takes a
  // value and in the second if it stands alone; split refuses it otherwise.
  if (verb == "import-csv")
    return importCsv(split(argc, argv,
                           {"--fields", "--secondary", "--title", "--access", "--right", "--view",
                            "--encoding", "--delimiter", "--quote", "--max-errors"},
                           {"--cut", "--replace", "--replace-unmappable"}),
                     argv[0]);
  if (verb == "export-csv")
    return exportVerb(split(argc, argv, {}), ExportFormat::Csv, "export-csv");
  if (verb == "export-json")
    return exportVerb(split(argc, argv, {}), ExportFormat::Json, "export-json");
  if (verb == "write-help") {
    const Arguments a = split(argc, argv, {});
    if (a.positional.size() != 2) throw UsageError("write-help needs SOURCE FILE");
    // The source is read, checked and built before writeFileAtomic is entered, so a bad source
    // leaves an existing FILE as it was.
    writeFileAtomic(a.positional[1],
                    buildHelpFileFromSource(parseHelpSource(readWholeFile(a.positional[0]))));
    return 0;
  }
  if (verb == "write-glyphs") {
    const Arguments a = split(argc, argv, {});
    if (a.positional.size() != 2) throw UsageError("write-glyphs needs SOURCE FILE");
    const GlyphSource g = parseGlyphSource(readWholeFile(a.positional[0]));
    // The characters are not handed over: a glyph is known by its place, so the order of the
    // source is the order of the file.
    writeFileAtomic(a.positional[1], serialiseGlyphFile(g.pictures, g.rows, g.width));
    fmt::print("{} glyphs of {} rows and {} columns\n", g.pictures.size(), g.rows, g.width);
    return 0;
  }
  if (verb == "write-relations") return writeRelationsVerb(split(argc, argv, {"--block-entries"}));
  if (verb == "write-form") return writeFormVerb(split(argc, argv, {"--access"}));
  if (verb == "write-procedure")
    return writeProcedureVerb(split(argc, argv, {"--access", "--title"}));
  // Reached when no verb matched; the comparison is exact, so "Export-CSV" ends here too.
  throw UsageError("unknown verb " + verb);
}

}  // namespace

// Maps exceptions to the exit status. The specific handlers must stay above std::exception, which
// would otherwise catch a UsageError first and answer 65 without the usage text.
int main(int argc, char** argv) {
  // A write past the file-size limit fails as a full disk does instead of ending the tool.
  ::signal(SIGXFSZ, SIG_IGN);
  try {
    return run(argc, argv);
  } catch (const UsageError& e) {
    fmt::print(stderr, "lister-tool: {}\n{}", e.what(), kUsageText);
    return kUsage;
  } catch (const ImportRefused& e) {
    // A refused import carries several messages, one for each problem found, and they are printed
    // on lines of their own.
    for (const std::string& m : e.messages()) fmt::print(stderr, "lister-tool: {}\n", m);
    return kDataError;
  } catch (const ConfigurationError& e) {
    fmt::print(stderr, "lister-tool: {}\n", e.what());
    return kDataError;
  } catch (const FileError& e) {
    fmt::print(stderr, "lister-tool: {}\n", e.what());
    // A file that is not there is a mistake in the input, so it gives 65; other file errors give
    // 74.
    return e.kind() == FileError::Kind::NotFound ? kDataError : kIoError;
  } catch (const std::exception& e) {
    // The source parsers' std::runtime_error ends here, hence the status for bad data.
    fmt::print(stderr, "lister-tool: {}\n", e.what());
    return kDataError;
  }
}
