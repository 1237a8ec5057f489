// Every #include of src/ points down the layers: platform, formats, the foundation's state, then
// the foundation's dialogues and evaluate beside each other, the programs (menu, query, sift,
// output, none including another), host.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/temp_dir.h"

namespace lister {
namespace {

namespace fs = std::filesystem;

// The files of src/foundation that form its state part; every other file there is a dialogue.
const std::set<std::string> kFoundationState = {
    "shared_state", "state_file",   "state_members",  "start_up",    "program",
    "table",        "status_codes", "key_codes",      "usage_codes", "query_tokens",
    "report_codes", "help_topics",  "option_numbers", "table_slots", "key_map",
};

// The layer of a file: its folder, with src/foundation split into "state" and "dialogues".
std::string layerOf(const std::string& folder, const std::string& stem) {
  if (folder != "foundation") return folder;
  return kFoundationState.count(stem) ? "state" : "dialogues";
}

// What each layer may include besides itself.  evaluate/ sits on the state alone, so that it
// links no console code; a program includes no other program.
const std::map<std::string, std::set<std::string>> kBelow = {
    {"platform", {}},
    {"formats", {"platform"}},
    {"state", {"platform", "formats"}},
    {"dialogues", {"platform", "formats", "state"}},
    {"evaluate", {"platform", "formats", "state"}},
    {"menu", {"platform", "formats", "state", "dialogues"}},
    {"query", {"platform", "formats", "state", "dialogues"}},
    {"sift", {"platform", "formats", "state", "dialogues", "evaluate"}},
    {"output", {"platform", "formats", "state", "dialogues", "evaluate"}},
    {"host",
     {"platform", "formats", "state", "dialogues", "evaluate", "menu", "query", "sift", "output"}},
};

// The folder and file stem of a line `#include "folder/stem.h"`; nothing for any other line.
std::optional<std::pair<std::string, std::string>> includedFile(std::string_view line) {
  const auto skipBlanks = [&] {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  };
  skipBlanks();
  if (!line.starts_with('#')) return std::nullopt;
  line.remove_prefix(1);
  skipBlanks();
  if (!line.starts_with("include")) return std::nullopt;
  line.remove_prefix(7);
  skipBlanks();
  if (!line.starts_with('"')) return std::nullopt;
  line.remove_prefix(1);
  const size_t slash = line.find('/'), dot = line.find('.'), quote = line.find('"');
  if (slash == std::string_view::npos || dot == std::string_view::npos || dot < slash ||
      quote < dot)
    return std::nullopt;
  return std::pair{std::string(line.substr(0, slash)),
                   std::string(line.substr(slash + 1, dot - slash - 1))};
}

// One include of a file under a src/ tree: the including file's folder, stem and path inside the
// tree, and the included file's folder and stem.
struct Include {
  std::string folder, stem, name, otherFolder, otherStem;
};

// Every `#include "folder/stem.h"` of the files under `root`, and the files of folders no layer
// names (as includes of "").
std::vector<Include> includesOf(const fs::path& root) {
  std::vector<Include> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const fs::path rel = fs::relative(entry.path(), root);
    const std::string folder = rel.begin()->string();
    const std::string stem = entry.path().stem().string();
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line))
      if (const auto included = includedFile(line))
        found.push_back({folder, stem, rel.generic_string(), included->first, included->second});
  }
  return found;
}

struct Violation {
  std::string file, included;
};

// The includes under `root` (a src/ tree) that run upwards or across program folders, and the
// includes of folders no layer names.
std::vector<Violation> checkTree(const fs::path& root) {
  std::vector<Violation> found;
  for (const Include& i : includesOf(root)) {
    const std::string self = layerOf(i.folder, i.stem);
    const auto allowed = kBelow.find(self);
    if (allowed == kBelow.end()) {
      found.push_back({i.name, "(a folder of no layer)"});
      continue;
    }
    const std::string other = layerOf(i.otherFolder, i.otherStem);
    if (other != self && !allowed->second.count(other))
      found.push_back({i.name, i.otherFolder + "/" + i.otherStem});
  }
  return found;
}

// The include cycles between the modules of one folder (a module is a header and its source
// file), each as "folder: a -> b -> a".
std::vector<std::string> moduleCycles(const fs::path& root) {
  std::map<std::string, std::map<std::string, std::set<std::string>>> uses;  // folder, module
  for (const Include& i : includesOf(root))
    if (i.otherFolder == i.folder && i.otherStem != i.stem)
      uses[i.folder][i.stem].insert(i.otherStem);

  std::vector<std::string> cycles;
  for (const auto& [folder, graph] : uses) {
    std::set<std::string> done;
    std::vector<std::string> path;  // the modules being followed, outermost first
    const auto follow = [&](const auto& self, const std::string& module) -> void {
      const auto onPath = std::find(path.begin(), path.end(), module);
      if (onPath != path.end()) {
        std::string text = folder + ":";
        for (auto m = onPath; m != path.end(); ++m) text += " " + *m + " ->";
        cycles.push_back(text + " " + module);
        return;
      }
      if (!done.insert(module).second) return;
      path.push_back(module);
      if (const auto next = graph.find(module); next != graph.end())
        for (const std::string& other : next->second) self(self, other);
      path.pop_back();
    };
    for (const auto& entry : graph) follow(follow, entry.first);
  }
  return cycles;
}

TEST(IncludeOrder, EveryIncludePointsDownTheLayers) {
  for (const Violation& v : checkTree(fs::path(LISTER_SOURCE_DIR) / "src"))
    ADD_FAILURE() << v.file << " includes " << v.included;
}

// The cycles that stand in the lower layers (a header's pair including a header that includes
// it back).  Any other cycle fails, and so does one of these once it has been broken, so that
// the list only shrinks.
const std::set<std::string> kStandingCycles = {
    "foundation: dialogue -> help_viewer -> dialogue",
    "foundation: dialogue -> help_viewer -> messages -> dialogue",
    "platform: dos_path -> file_ops -> temp_files -> dos_path",
    "platform: file_ops -> temp_files -> file_ops",
    "platform: printer -> pdf_printer -> printer",
};

TEST(IncludeOrder, NoTwoModulesOfAFolderIncludeEachOther) {
  std::set<std::string> standing;
  for (const std::string& cycle : moduleCycles(fs::path(LISTER_SOURCE_DIR) / "src")) {
    if (kStandingCycles.count(cycle))
      standing.insert(cycle);
    else
      ADD_FAILURE() << "include cycle " << cycle;
  }
  for (const std::string& cycle : kStandingCycles)
    if (!standing.count(cycle))
      ADD_FAILURE() << "no longer a cycle, take it off the list: " << cycle;
}

TEST(IncludeOrder, ModuleCyclesAreFoundThroughHeadersAndSourceFiles) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // path, text
    std::vector<std::string> cycles;
  };
  const std::vector<Case> cases = {
      {"a chain, each source file with its own header",
       {{"output/a.h", "#include \"output/b.h\"\n"},
        {"output/a.cpp", "#include \"output/a.h\"\n"},
        {"output/b.cpp", "#include \"output/b.h\"\n#include \"output/c.h\"\n"},
        {"output/c.h", "#include <string>\n"}},
       {}},
      {"a source file including the module whose header includes its own",
       {{"output/viewer.h", "#pragma once\n"},
        {"output/viewer.cpp", "#include \"output/device.h\"\n"},
        {"output/device.h", "#pragma once\n"},
        {"output/device.cpp", "  # include \"output/viewer.h\"\n"}},
       {"output: device -> viewer -> device"}},
      {"three modules in a ring, beside the same names in another folder",
       {{"menu/a.h", "#include \"menu/b.h\"\n"},
        {"menu/b.cpp", "#include \"menu/c.h\"\n"},
        {"menu/c.cpp", "#include \"menu/a.h\"\n"},
        {"query/a.cpp", "#include \"menu/b.h\"\n"}},
       {"menu: a -> b -> c -> a"}},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    for (const auto& [path, text] : c.files) dir.writeFile(path, text);
    EXPECT_EQ(moduleCycles(dir.path()), c.cycles) << c.what;
  }
}

}  // namespace
}  // namespace lister
