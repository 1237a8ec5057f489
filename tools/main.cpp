// lister-tool: the host's writers.
//   lister-tool make-sample DIR
//   lister-tool import-csv CSV DATADIR NAME [--fields FILE] [--secondary CAPTION]
//                          [--title TEXT] [--access NAME] [--right AL|UP|BR]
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
#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "platform/temp_files.h"
#include "tools/data_file_writer.h"
#include "tools/glyph_source.h"
#include "tools/help_source.h"
#include "tools/source_writers.h"
#include "tools/sample_database.h"
#include "tools/staging_folder.h"

namespace {

using namespace lister;

constexpr int kUsage = 64, kDataError = 65, kIoError = 74;

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const char* const kUsageText =
    "usage: lister-tool make-sample DIR\n"
    "       lister-tool import-csv CSV DATADIR NAME [--fields FILE] [--secondary CAPTION]\n"
    "                              [--title TEXT] [--access NAME] [--right AL|UP|BR]\n"
    "       lister-tool write-help SOURCE FILE\n"
    "       lister-tool write-glyphs SOURCE FILE\n"
    "       lister-tool write-relations DATADIR MASTER SOURCE [--block-entries N]\n"
    "       lister-tool write-form DATADIR NAME SOURCE [--access NAME]\n"
    "       lister-tool write-procedure DATADIR NAME SOURCE [--access NAME] [--title TEXT]\n"
    "       lister-tool --help | --version\n"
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
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path installed = self.parent_path().parent_path() / LISTER_SAMPLE_INSTALL_DIR;
    if (std::filesystem::is_directory(installed, ec)) return installed;
  }
  return LISTER_SAMPLE_DIR;
}

// Positional arguments and --name value options.
struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;
};

Arguments split(int argc, char** argv, const std::vector<std::string>& known) {
  Arguments a;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--", 0) == 0) {
      if (std::find(known.begin(), known.end(), arg) == known.end())
        throw UsageError("unknown option " + arg);
      if (i + 1 >= argc) throw UsageError(arg + " needs a value");
      a.options[arg] = argv[++i];
    } else {
      a.positional.push_back(arg);
    }
  }
  return a;
}

// A dictionary name: 1 to 8 letters or digits.
std::string dictionaryName(const std::string& name) {
  if (name.empty() || name.size() > 8)
    throw UsageError("160-NAME NOT VALID: " + name + " (1 to 8 letters or digits)");
  std::string upper;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)))
      throw UsageError("160-NAME NOT VALID: " + name + " (1 to 8 letters or digits)");
    upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return upper;
}

// The access name an entry is registered for: --access, ADM1 when not given.
std::string accessName(const Arguments& a) {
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
    if (n.empty() || n.size() > 5 || n.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(n) < 99 || std::stoi(n) > 16383)
      throw UsageError("--block-entries is a number from 99 to 16383");
    blockEntries = std::stoi(n);
  }
  fmt::print("{}\n", writeRelations(a.positional[0], master, readWholeFile(a.positional[2]),
                                     blockEntries));
  return 0;
}

int writeFormVerb(const Arguments& a) {
  if (a.positional.size() != 3) throw UsageError("write-form needs DATADIR NAME SOURCE");
  const std::string name = dictionaryName(a.positional[1]);
  const std::string access = accessName(a);
  fmt::print("{}\n", writeForm(a.positional[0], name, readWholeFile(a.positional[2]), access));
  return 0;
}

int writeProcedureVerb(const Arguments& a) {
  if (a.positional.size() != 3) throw UsageError("write-procedure needs DATADIR NAME SOURCE");
  const std::string name = dictionaryName(a.positional[1]);
  const std::string access = accessName(a);
  const std::string title =
      a.options.count("--title") ? a.options.at("--title") : name + " PROCEDURE";
  if (title.size() > kAdminDescriptorWidth) throw UsageError("--title is at most 40 characters");
  fmt::print("{}\n", writeProcedure(a.positional[0], name, readWholeFile(a.positional[2]),
                                     access, title));
  return 0;
}

int importCsv(const Arguments& a) {
  if (a.positional.size() != 3) throw UsageError("import-csv needs CSV DATADIR NAME");
  const std::filesystem::path dir = a.positional[1];
  const std::string name = dictionaryName(a.positional[2]);
  const std::string right = a.options.count("--right") ? a.options.at("--right") : "AL";
  if (right != "AL" && right != "UP" && right != "BR") throw UsageError("--right is AL, UP or BR");
  const std::string access = accessName(a);
  std::vector<CsvRow> rows = parseCsv(readWholeFile(a.positional[0]));
  const std::vector<FieldSpec> fields = a.options.count("--fields")
                                            ? parseFieldSpecs(readWholeFile(a.options.at("--fields")))
                                            : inferFieldSpecs(rows);
  if (!rows.empty()) rows.erase(rows.begin());
  DataFileOptions options;
  options.title = a.options.count("--title") ? a.options.at("--title") : name;
  if (a.options.count("--secondary")) options.secondaryKey = a.options.at("--secondary");
  const DataFileSet set = buildDataFileSet(fields, rows, options);
  // The files take their places only when all of them are written.
  removeOrphanTemporaries(dir);
  StagingFolder staging(dir / name);
  writeDataFiles(staging.path(), name, set);
  staging.moveInto(dir);
  int keyLength = 0;
  for (const ScreenItem& item : set.items)
    if (item.caption == set.keyCaption) keyLength = item.length();
  appendAdminEntries(dir / "SCREEN.ADM",
                     {AdminEntry{"B:" + name, "B:" + name, access, right,
                                 set.keyCaption.substr(0, 12), keyLength, name + " DATA FILE"}},
                     false);
  fmt::print("{}: {} records of {} bytes, key of {} bytes\n", name, set.records.size(),
             set.records.empty() ? 0 : set.records.front().size(), keyLength);
  return 0;
}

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
    if (dir.filename().empty()) dir = dir.parent_path();
    removeOrphanTemporaries(dir.parent_path());
    StagingFolder staging(dir);
    makeSample(staging.path(), sampleSource());
    staging.moveInto(dir);
    return 0;
  }
  if (verb == "import-csv")
    return importCsv(split(argc, argv, {"--fields", "--secondary", "--title", "--access", "--right"}));
  if (verb == "write-help") {
    const Arguments a = split(argc, argv, {});
    if (a.positional.size() != 2) throw UsageError("write-help needs SOURCE FILE");
    writeFileAtomic(a.positional[1],
                    buildHelpFileFromSource(parseHelpSource(readWholeFile(a.positional[0]))));
    return 0;
  }
  if (verb == "write-glyphs") {
    const Arguments a = split(argc, argv, {});
    if (a.positional.size() != 2) throw UsageError("write-glyphs needs SOURCE FILE");
    const GlyphSource g = parseGlyphSource(readWholeFile(a.positional[0]));
    writeFileAtomic(a.positional[1], serialiseGlyphFile(g.pictures, g.rows, g.width));
    fmt::print("{} glyphs of {} rows and {} columns\n", g.pictures.size(), g.rows, g.width);
    return 0;
  }
  if (verb == "write-relations") return writeRelationsVerb(split(argc, argv, {"--block-entries"}));
  if (verb == "write-form") return writeFormVerb(split(argc, argv, {"--access"}));
  if (verb == "write-procedure") return writeProcedureVerb(split(argc, argv, {"--access", "--title"}));
  throw UsageError("unknown verb " + verb);
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file-size limit fails as a full disk does instead of ending the tool.
  ::signal(SIGXFSZ, SIG_IGN);
  try {
    return run(argc, argv);
  } catch (const UsageError& e) {
    fmt::print(stderr, "lister-tool: {}\n{}", e.what(), kUsageText);
    return kUsage;
  } catch (const FileError& e) {
    fmt::print(stderr, "lister-tool: {}\n", e.what());
    return e.kind() == FileError::Kind::NotFound ? kDataError : kIoError;
  } catch (const std::exception& e) {
    fmt::print(stderr, "lister-tool: {}\n", e.what());
    return kDataError;
  }
}
