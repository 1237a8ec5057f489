// Every #include of src/ points down the layers: platform, formats, the foundation's state, then
// the foundation's dialogues and evaluate beside each other, the programs (menu, query, sift,
// output, none including another), host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lister {
namespace {

namespace fs = std::filesystem;

// The files of src/foundation that form its state part; every other file there is a dialogue.
const std::set<std::string> kFoundationState = {
    "shared_state", "state_file",   "state_members",  "start_up",    "program",
    "table",        "status_codes", "key_codes",      "usage_codes", "query_tokens",
    "report_codes", "help_topics",  "option_numbers", "table_slots",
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

struct Violation {
  std::string file, included;
};

// Checks every file under `root` (a src/ tree) and returns the includes that run upwards or
// across program folders, and the includes of folders no layer names.
std::vector<Violation> checkTree(const fs::path& root) {
  std::vector<Violation> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const fs::path rel = fs::relative(entry.path(), root);
    const std::string folder = rel.begin()->string();
    const std::string name = rel.generic_string();
    const std::string self = layerOf(folder, entry.path().stem().string());
    const auto allowed = kBelow.find(self);
    if (allowed == kBelow.end()) {
      found.push_back({name, "(a folder of no layer)"});
      continue;
    }
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      const auto included = includedFile(line);
      if (!included) continue;
      const auto& [otherFolder, otherStem] = *included;
      const std::string other = layerOf(otherFolder, otherStem);
      if (other != self && !allowed->second.count(other))
        found.push_back({name, otherFolder + "/" + otherStem});
    }
  }
  return found;
}

TEST(IncludeOrder, EveryIncludePointsDownTheLayers) {
  for (const Violation& v : checkTree(fs::path(LISTER_SOURCE_DIR) / "src"))
    ADD_FAILURE() << v.file << " includes " << v.included;
}

}  // namespace
}  // namespace lister
