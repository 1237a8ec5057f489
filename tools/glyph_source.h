// Glyph files from their text source: a block per character, a line "== C" and then glyphRows
// lines of glyphWidth characters, in record order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lister {

struct GlyphSource {
  int rows = 0;
  int width = 0;
  std::string characters;                          // in record order
  std::vector<std::vector<std::string>> pictures;  // one per character
};

// Lines starting with "#" outside a picture are comments.  std::runtime_error for pictures of
// different shapes.
GlyphSource parseGlyphSource(std::string_view text);

}  // namespace lister
