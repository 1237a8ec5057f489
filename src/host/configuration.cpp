/*
 * Builds the state block and the environment a run starts with, from a TOML text laid over
 * built-in defaults. loadConfiguration is the full path: it resets the state, reads the file and
 * hands its text to applyConfiguration, which stores [capacities] and [screen], sizes the tables,
 * stores the other sections and ends with the limit checks. Plain settings go through one table of
 * setters, found by section and key; settings with a shape or target of their own have separate
 * functions or branches. A refused value throws ConfigurationError, and settings stored before it
 * stay in the state.
 */
#include "host/configuration.h"

#include <fmt/format.h>
#include <toml++/toml.h>

#include <functional>
#include <map>

#include "platform/cp437.h"
#include "platform/file_ops.h"
#include "platform/printer.h"

namespace lister {

namespace {

// The include supplies a string literal of TOML text with an [options] table. applyDefaults passes
// it through applyOptions, so the built-in options obey the same rules as those of a user's file.
constexpr const char* kDefaultOptions =
#include "default_options.inc"
    ;

// One configurable member: how a TOML value is stored into the state block.
using Setter = std::function<void(const toml::node&, SharedState&)>;

// Being noreturn is what lets asInt, asReal and asText end on a call to it without returning a
// value.
[[noreturn]] void refuse(const std::string& what) { throw ConfigurationError(what); }

std::string keyPath(std::string_view section, std::string_view key) {
  return fmt::format("[{}] {}", section, key);
}

std::int32_t asInt(const toml::node& node, const std::string& where) {
  if (auto v = node.value<std::int64_t>()) {
    // TOML integers have 64 bits and the state block's have 32. The range is tested before the
    // cast, so 3000000000 is refused instead of being stored as another number.
    if (*v < INT32_MIN || *v > INT32_MAX) refuse(where + ": number out of range");
    return static_cast<std::int32_t>(*v);
  }
  refuse(where + ": expected a whole number");
}

// Takes a whole number too, so 1 reads as 1.0.
double asReal(const toml::node& node, const std::string& where) {
  if (auto v = node.value<double>()) return *v;
  refuse(where + ": expected a number");
}

// TOML text is UTF-8, while the state block holds one byte per character in CP437. A frame
// character such as ─ takes three bytes in the file and becomes the single byte C4 hex.
std::string asText(const toml::node& node, const std::string& where) {
  if (auto v = node.value<std::string>()) return utf8ToCp437(*v);
  refuse(where + ": expected a text in quotes");
}

// The setter keeps its own copies of `where` and `get`, since it lives on in the static table long
// after this call. `get` must return a reference: with a plain value the assignment would change a
// copy and the setting would be lost.
template <typename Get>
Setter integer(std::string where, Get get) {
  return [where, get](const toml::node& n, SharedState& s) { get(s) = asInt(n, where); };
}
template <typename Get>
Setter text(std::string where, Get get) {
  return [where, get](const toml::node& n, SharedState& s) { get(s) = asText(n, where); };
}
template <typename Get>
Setter real(std::string where, Get get) {
  // The cast goes to the type of the member that `get` names, so one template serves members of
  // different floating-point types.
  return [where, get](const toml::node& n, SharedState& s) {
    get(s) = static_cast<std::remove_reference_t<decltype(get(s))>>(asReal(n, where));
  };
}

// A list of values into a 1-based table, at most the table's size; `as` reads one value.
template <typename Get, typename As>
Setter list(std::string where, const char* expected, Get get, As as) {
  return [where, expected, get, as](const toml::node& n, SharedState& s) {
    const toml::array* a = n.as_array();
    if (!a) refuse(fmt::format("{}: expected a list of {}", where, expected));
    auto& table = get(s);
    // The length is tested before the first store, so a list that is too long changes nothing.
    if (static_cast<int>(a->size()) > table.size())
      refuse(fmt::format("{}: at most {} entries", where, table.size()));
    // TOML arrays count from 0, the tables from 1. A shorter list leaves the remaining entries
    // alone: a printerDevice list of one text replaces printer 1 and keeps the defaults of
    // printers 2 and 3.
    for (size_t i = 0; i < a->size(); ++i) table.at(static_cast<int>(i) + 1) = as((*a)[i], where);
  };
}
template <typename Get>
Setter textList(std::string where, Get get) {
  return list(std::move(where), "texts", get, asText);
}
template <typename Get>
Setter intList(std::string where, Get get) {
  return list(std::move(where), "numbers", get, asInt);
}

// multiIndicator: "MULTI" for a host whose files may need more than one diskette, "" (the
// default) for one that never asks.
Setter multiIndicator() {
  // Needs a setter of its own because the text is checked and replaced: "MULTI" and the value of
  // kMultiIndicator are both stored as kMultiIndicator, so the state holds either that one form or
  // an empty text.
  return [](const toml::node& n, SharedState& s) {
    const std::string where = "[host] multiIndicator";
    const std::string value = asText(n, where);
    if (value.empty()) {
      s.multi.multiIndicator.clear();
    } else if (value == "MULTI" || value == kMultiIndicator) {
      s.multi.multiIndicator = std::string(kMultiIndicator);
    } else {
      refuse(where + ": expected \"MULTI\" or \"\"");
    }
  };
}

// printerEncoding: per printer the encoding of its bytes, as printerEncodingNamed reads it.
Setter printerEncodings() {
  return list(
      "[printers] printerEncoding", "texts",
      [](SharedState & s) -> auto& { return s.printer.printerEncoding; },
      [](const toml::node& n, const std::string& where) {
        const std::string value = asText(n, where);
        // The lookup serves only as a test here; what goes into the table is the name itself.
        if (!printerEncodingNamed(value))
          refuse(
              fmt::format("{}: expected \"{}\" or \"{}\"", where, kCp437Encoding, kUtf8Encoding));
        return value;
      });
}

using Section = std::map<std::string, Setter, std::less<>>;

// The member's name doubles as the TOML key through #name, so renaming a member of the state block
// also renames the setting in users' configuration files. `group` is the part of the state that
// holds the member and may differ from the section.
#define LISTER_INT(section, group, name)                                                       \
  {                                                                                            \
#name, integer(                                                                            \
               keyPath(section, #name), [](SharedState & s) -> auto& { return s.group.name; }) \
  }
#define LISTER_TEXT(section, group, name)                                                      \
  {                                                                                            \
#name, text(                                                                               \
               keyPath(section, #name), [](SharedState & s) -> auto& { return s.group.name; }) \
  }

// The setters by section and key, built once on the first call. A section need not match one part
// of the state: [screen] also fills members of options, view and formula. Entries written out in
// full have a setter of another kind or reach their value through an accessor function. [options],
// [drives], helpLayout, helpIndex and pipeWaitSeconds are missing here because applyConfiguration
// handles them by name.
const std::map<std::string, Section, std::less<>>& sections() {
  static const std::map<std::string, Section, std::less<>> table = {
      {"paths",
       {LISTER_TEXT("paths", handover, dataPrefix), LISTER_TEXT("paths", handover, programPrefix),
        LISTER_TEXT("paths", handover, dataDirectory),
        LISTER_TEXT("paths", handover, driveOverride)}},
      {"host",
       {LISTER_TEXT("host", handover, hostAccessName),
        LISTER_TEXT("host", screen, configRecord),
        {"hostFunction",
         integer(
             "[host] hostFunction", [](SharedState & s) -> auto& { return s.hostFunction(); })},
        {"accessLevel",
         integer(
             "[host] accessLevel", [](SharedState & s) -> auto& { return s.accessLevel(); })},
        {"multiIndicator", multiIndicator()},
        {"hostControl", intList(
                            "[host] hostControl",
                            [](SharedState & s) -> auto& { return s.handover.hostControl; })}}},
      {"screen",
       {LISTER_INT("screen", screen, screenWidth),
        LISTER_INT("screen", screen, leftColumn),
        LISTER_INT("screen", screen, areaWidth),
        LISTER_INT("screen", screen, messageRow),
        LISTER_INT("screen", screen, lastRow),
        LISTER_INT("screen", screen, keyBarRow),
        LISTER_INT("screen", screen, cursorStopLine),
        LISTER_INT("screen", screen, maxCharCode),
        LISTER_TEXT("screen", screen, keyMapFrom),
        LISTER_TEXT("screen", screen, keyMapTo),
        LISTER_TEXT("screen", screen, frameHorizontal),
        LISTER_TEXT("screen", screen, frameVertical),
        LISTER_TEXT("screen", screen, frameTopLeft),
        LISTER_TEXT("screen", screen, frameTopRight),
        LISTER_TEXT("screen", screen, frameBottomLeft),
        LISTER_TEXT("screen", screen, frameBottomRight),
        LISTER_INT("screen", screen, defaultFrameMode),
        LISTER_TEXT("screen", screen, lastDriveLetter),
        LISTER_TEXT("screen", screen, diskPrompt),
        LISTER_TEXT("screen", screen, wholeFieldFormatChars),
        LISTER_INT("screen", options, wideNumberEntry),
        LISTER_INT("screen", view, viewRowCapacity),
        LISTER_TEXT("screen", formula, formulaOperators)}},
      {"capacities",
       {LISTER_INT("capacities", capacity, maxFields),
        LISTER_INT("capacities", capacity, maxBreakFields),
        LISTER_INT("capacities", capacity, setCapacity),
        LISTER_INT("capacities", capacity, maxQueryConditions),
        LISTER_INT("capacities", capacity, maxComputedFields),
        LISTER_INT("capacities", capacity, blockEntries),
        LISTER_INT("capacities", capacity, sortPageEntries),
        LISTER_INT("capacities", capacity, screenKeyLength),
        {"numericTolerance", real(
                                 "[capacities] numericTolerance", [](SharedState & s) -> auto& {
                                   return s.capacity.numericTolerance;
                                 })},
        LISTER_INT("capacities", capacity, listCapacity),
        LISTER_INT("capacities", capacity, maxProcedureSteps),
        LISTER_INT("capacities", capacity, maxRelationLines),
        LISTER_INT("capacities", capacity, maxFormulaGroups),
        LISTER_INT("capacities", capacity, maxGroupTokens)}},
      {"printers",
       {{"printerDevice", textList(
                              "[printers] printerDevice",
                              [](SharedState & s) -> auto& { return s.printer.printerDevice; })},
        {"printerEncoding", printerEncodings()},
        LISTER_TEXT("printers", printer, printerType),
        LISTER_INT("printers", printer, linesPerPage),
        LISTER_INT("printers", printer, glyphRows),
        LISTER_INT("printers", printer, glyphWidth),
        LISTER_INT("printers", printer, bigCharLimit)}},
      {"help",
       {LISTER_TEXT("help", help, helpFileName), LISTER_INT("help", help, helpRecordLength),
        LISTER_INT("help", help, helpIdField), LISTER_TEXT("help", help, helpFileTag),
        LISTER_INT("help", help, helpTopicCount)}},
  };
  return table;
}

#undef LISTER_INT
#undef LISTER_TEXT

// Overlays single options: a number that is not named keeps what it had, so a user's file needs to
// list only the options it changes.
void applyOptions(const toml::table& options, SharedState& state) {
  for (auto&& [key, node] : options) {
    std::string where = fmt::format("[options] {}", key.str());
    int number = 0;
    try {
      size_t used = 0;
      number = std::stoi(std::string(key.str()), &used);
      // stoi stops at the first character that is not a digit, so "12x" would pass as 12.
      // Comparing the characters used (2) with the key's length (3) catches this, and the throw
      // lands in the handler below, as does a number too large for an int.
      if (used != key.str().size()) throw std::invalid_argument("");
    } catch (const std::exception&) {
      refuse(where + ": an option is named by its number");
    }
    if (number < 1 || number > SharedState::kOptionNumbers)
      refuse(fmt::format("{}: option numbers are 1..{}", where, SharedState::kOptionNumbers));
    const toml::array* a = node.as_array();
    if (!a || a->size() < 2 || a->size() > 3) refuse(where + ": expected [code, text, enabled]");
    auto& t = state.options.optionTable;
    // The first index is the slot: 1, 2 and 3 are kCode, kText and kEnabled of optionslot.
    t.at(1, number) = asText((*a)[0], where);
    t.at(2, number) = asText((*a)[1], where);
    // Without a third entry the option is offered.
    std::string enabled = a->size() == 3 ? asText((*a)[2], where) : "Y";
    if (auto b = (*a)[a->size() - 1].value<bool>()) enabled = *b ? "Y" : "N";
    t.at(3, number) = enabled;
  }
}

// helpLayout: a list of [row, column, length, offset, start] per display field.
void applyHelpLayout(const toml::node& node, SharedState& state) {
  const toml::array* rows = node.as_array();
  if (!rows) refuse("[help] helpLayout: expected a list of [row, column, length, offset, start]");
  auto& layout = state.help.helpLayout;
  // Replaces the whole layout rather than overlaying it: the table gets one row per entry of the
  // list. The five values land in columns 1 to 5, the order of the helpslot constants.
  layout.resize(static_cast<int>(rows->size()), SharedState::kHelpLayoutValues);
  for (size_t r = 0; r < rows->size(); ++r) {
    const toml::array* v = (*rows)[r].as_array();
    if (!v || v->size() != SharedState::kHelpLayoutValues)
      refuse("[help] helpLayout: every entry is [row, column, length, offset, start]");
    for (size_t c = 0; c < v->size(); ++c)
      layout.at(static_cast<int>(r) + 1, static_cast<int>(c) + 1) =
          asInt((*v)[c], "[help] helpLayout");
  }
}

// helpIndex: a list of [topic id, record number], ascending by topic id.
void applyHelpIndex(const toml::node& node, SharedState& state) {
  const toml::array* rows = node.as_array();
  if (!rows) refuse("[help] helpIndex: expected a list of [topic id, record]");
  auto& h = state.help;
  int n = static_cast<int>(rows->size());
  // Both tables get the same length, because an id and its record number are paired by their
  // position.
  h.helpIndexIds.resize(n);
  h.helpIndexRecords.resize(n);
  for (int i = 1; i <= n; ++i) {
    const toml::array* v = (*rows)[static_cast<size_t>(i - 1)].as_array();
    if (!v || v->size() != 2) refuse("[help] helpIndex: every entry is [topic id, record]");
    h.helpIndexIds.at(i) = asText((*v)[0], "[help] helpIndex");
    h.helpIndexRecords.at(i) = asInt((*v)[1], "[help] helpIndex");
    // Each id is compared with the one before it, so A1, A3, A2 is refused at the third entry.
    // Equal neighbours pass.
    if (i > 1 && h.helpIndexIds.at(i) < h.helpIndexIds.at(i - 1))
      refuse("[help] helpIndex: topic ids must be in ascending order");
  }
  // Set only after all entries have passed, so a refused list does not change the size.
  h.helpIndexSize = n;
}

// Drives belong to the environment, not to the state block, which is why they cannot go through a
// Setter.
void applyDrives(const toml::table& drives, const std::filesystem::path& baseDir,
                 Environment& env) {
  for (auto&& [key, node] : drives) {
    std::string letter(key.str());
    // isalpha is undefined for negative char values, hence the cast.
    if (letter.size() != 1 || !std::isalpha(static_cast<unsigned char>(letter[0])))
      refuse(fmt::format("[drives] {}: a drive is named by one letter", letter));
    // Read directly and not with asText, because the path goes to the file system and must not be
    // turned into CP437.
    auto dir = node.value<std::string>();
    if (!dir) refuse(fmt::format("[drives] {}: expected a directory in quotes", letter));
    // A relative directory counts from baseDir; an absolute one replaces it, as the path operator
    // / does.
    std::filesystem::path p = baseDir / *dir;
    if (!std::filesystem::is_directory(p))
      refuse(fmt::format("[drives] {}: {} is not a directory", letter, p.string()));
    env.drives.set(letter[0], std::filesystem::weakly_canonical(p));
  }
}

}  // namespace

// Discards everything the state held, so it has to run before any setting of a file is stored. The
// environment is not reset here.
void applyDefaults(SharedState& state) {
  state = SharedState{};
  state.applyStandardHostValues();
  state.screen.diskPrompt = " ";
  state.accessLevel() = 4;
  state.printer.printerDevice.at(1) = "file:PRINTER1.TXT";
  state.printer.printerDevice.at(2) = "file:PRINTER2.TXT";
  state.printer.printerDevice.at(3) = "file:PRINTER3.TXT";
  for (int p = 1; p <= state.printer.printerEncoding.size(); ++p)
    state.printer.printerEncoding.at(p) = std::string(kCp437Encoding);
  // Sizing comes before the options for the same reason as in applyConfiguration: table entries
  // are stored only once the tables have their size.
  state.sizeTables();
  auto options = toml::parse(kDefaultOptions);
  applyOptions(*options["options"].as_table(), state);
}

// Lays the text over the state as it stands, so settings that are not named keep their values. The
// state should have been through applyDefaults first.
void applyConfiguration(std::string_view text, const std::filesystem::path& baseDir,
                        SharedState& state, Environment& env) {
  toml::table doc;
  try {
    doc = toml::parse(text);
  } catch (const toml::parse_error& e) {
    refuse(fmt::format("line {}: {}", e.source().begin.line, e.description()));
  }
  env.baseDir = baseDir;
  // Capacities first: the tables are sized from them before any table entry is set.
  for (const char* first : {"capacities", "screen"}) {
    // A missing section is skipped. One that is not a table, such as "screen = 5", is passed over
    // here as well and refused by the loop over all sections below.
    if (const toml::table* t = doc[first].as_table()) {
      const Section& section = sections().at(first);
      for (auto&& [key, node] : *t) {
        auto it = section.find(key.str());
        if (it == section.end()) refuse(fmt::format("[{}] {}: unknown setting", first, key.str()));
        it->second(node, state);
      }
    }
  }
  state.sizeTables();
  // toml++ walks a table in the order of its keys, not in the order of the file, so no setting may
  // depend on another one being written above it.
  for (auto&& [name, node] : doc) {
    std::string section(name.str());
    const toml::table* t = node.as_table();
    if (!t) refuse(fmt::format("{}: expected a [section]", section));
    // Both were stored before the tables were sized; storing them again would come too late for
    // that.
    if (section == "capacities" || section == "screen") continue;
    if (section == "drives") {
      applyDrives(*t, baseDir, env);
      continue;
    }
    if (section == "options") {
      applyOptions(*t, state);
      continue;
    }
    auto known = sections().find(section);
    if (known == sections().end()) refuse(fmt::format("[{}]: unknown section", section));
    for (auto&& [key, value] : *t) {
      if (section == "help" && key.str() == "helpLayout") {
        applyHelpLayout(value, state);
        continue;
      }
      if (section == "help" && key.str() == "helpIndex") {
        applyHelpIndex(value, state);
        continue;
      }
      // Goes to the environment, which a Setter cannot reach, so it is caught before the lookup.
      // Both ends of the range are allowed, and 0 gives a wait of zero seconds.
      if (section == "printers" && key.str() == "pipeWaitSeconds") {
        const std::int32_t seconds = asInt(value, "[printers] pipeWaitSeconds");
        if (seconds < 0 || seconds > 3600)
          refuse(fmt::format("[printers] pipeWaitSeconds = {}: 0..3600 seconds", seconds));
        env.pipeWait = std::chrono::seconds(seconds);
        continue;
      }
      auto it = known->second.find(key.str());
      if (it == known->second.end())
        refuse(fmt::format("[{}] {}: unknown setting", section, key.str()));
      it->second(value, state);
    }
  }
  // Runs last so that it judges the final mix of defaults and file settings, including pairs of
  // values of which the file may have changed only one.
  checkCapacities(state);
}

// Throws ConfigurationError if the file cannot be read or holds a refused setting. By then the
// state has already been reset to the defaults.
void loadConfiguration(const std::filesystem::path& file, SharedState& state, Environment& env) {
  applyDefaults(state);
  std::string text;
  try {
    text = readWholeFile(file);
  } catch (const std::exception&) {
    refuse(fmt::format("{}: cannot read the configuration file", file.string()));
  }
  try {
    // Relative drive directories count from the configuration file's own directory. A bare file
    // name has an empty parent path, so "." takes its place.
    applyConfiguration(text, file.parent_path().empty() ? "." : file.parent_path(), state, env);
  } catch (const ConfigurationError& e) {
    // Puts the file's name in front, since applyConfiguration sees only text: "lister.toml:
    // [options] 12x: an option is named by its number".
    refuse(fmt::format("{}: {}", file.string(), e.what()));
  }
}

void checkCapacities(const SharedState& state) {
  const auto& c = state.capacity;
  // Both limits are allowed values.
  auto within = [](const char* name, std::int32_t v, std::int32_t lo, std::int32_t hi) {
    if (v < lo || v > hi)
      refuse(fmt::format("[capacities] {} = {}: must be {}..{}", name, v, lo, hi));
  };
  within("maxFields", c.maxFields, 60, 85);
  within("maxBreakFields", c.maxBreakFields, 1, 5);
  within("setCapacity", c.setCapacity, 1, 5);
  within("maxQueryConditions", c.maxQueryConditions, 1, 10);
  within("sortPageEntries", c.sortPageEntries, 2, 100);
  within("listCapacity", c.listCapacity, 1, 99);
  // A relationship line fills bytes 1..198 of one relation-index record of 2 x blockEntries.
  within("blockEntries", c.blockEntries, 99, 16383);
  within("maxComputedFields", c.maxComputedFields, 0, 30);
  // The limits are equal, so the setting exists but 8 is its one accepted value.
  within("maxRelationLines", c.maxRelationLines, 8, 8);
  const auto& s = state.screen;
  within("screenWidth", s.screenWidth, 80, 255);
  // The lengths compared are those of the converted CP437 texts, so an accented letter counts as
  // one.
  if (s.keyMapFrom.size() != s.keyMapTo.size())
    refuse("[screen] keyMapFrom and keyMapTo must have the same length");
  // The first test keeps at least one row below the message row: with lastRow 24, messageRow 23
  // passes (25 > 25 is false) and 24 is refused (26 > 25). The key bar may share the message row
  // but not lie above it.
  if (s.messageRow + 2 > s.lastRow + 1 || s.keyBarRow < s.messageRow)
    refuse("[screen] messageRow, lastRow and keyBarRow do not fit together");
  if (s.wholeFieldFormatChars.size() < 2)
    refuse("[screen] wholeFieldFormatChars needs at least two format letters");
}

}  // namespace lister
