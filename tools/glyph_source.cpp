/*
 * Collects the picture blocks of a glyph source and then checks them against the shape of the
 * first one, which sets rows and width for the whole file.
 */
#include "tools/glyph_source.h"

#include <fmt/format.h>

#include <stdexcept>

#include "formats/value_line.h"

namespace lister {

GlyphSource parseGlyphSource(std::string_view text) {
  GlyphSource g;
  for (std::string_view line : splitTextLines(text)) {
    // Exactly four characters, so "== =" starts a glyph while "== AB" is a picture row.
    if (line.substr(0, 3) == "== " && line.size() == 4) {
      g.characters += line[3];
      g.pictures.emplace_back();
      continue;
    }
    if (g.pictures.empty()) {
      if (line.empty() || line[0] == '#') continue;
      throw std::runtime_error("glyph source: a picture line before the first character");
    }
    // Inside a picture blank lines and "#" are rows too, so a blank line between blocks makes the
    // shape check fail.
    g.pictures.back().emplace_back(line);
  }
  if (g.pictures.empty()) throw std::runtime_error("glyph source: no characters");
  g.rows = static_cast<int>(g.pictures.front().size());
  // A first picture without rows gives width 0, which the loop refuses.
  g.width = g.rows > 0 ? static_cast<int>(g.pictures.front().front().size()) : 0;
  for (size_t i = 0; i < g.pictures.size(); ++i) {
    bool ok = static_cast<int>(g.pictures[i].size()) == g.rows;
    for (const std::string& row : g.pictures[i]) ok = ok && static_cast<int>(row.size()) == g.width;
    if (!ok || g.width == 0)
      throw std::runtime_error(
          fmt::format("glyph source: the picture of \"{}\" is not {} rows "
                      "of {} characters",
                      g.characters[i], g.rows, g.width));
  }
  return g;
}

}  // namespace lister
