/*
 * Starts from a table mapping each byte to itself, then overlays the pairs, noting whether
 * anything changed.
 */
#include "foundation/key_map.h"

#include "foundation/shared_state.h"

namespace lister {

KeyMap::KeyMap(std::string_view from, std::string_view to) {
  for (int c = 0; c < 256; ++c) table_[static_cast<size_t>(c)] = static_cast<char>(c);
  std::array<bool, 256> seen{};
  for (size_t i = 0; i < from.size(); ++i) {
    const auto c = static_cast<unsigned char>(from[i]);
    // The first place wins: from "AA" to "XY" turns A into X, not Y.
    if (seen[c]) continue;
    seen[c] = true;
    if (i < to.size()) table_[c] = to[i];
  }
  for (int c = 0; c < 256; ++c)
    if (table_[static_cast<size_t>(c)] != static_cast<char>(c)) changesAny_ = true;
}

KeyMap::KeyMap(const SharedState& state) : KeyMap(state.screen.keyMapFrom, state.screen.keyMapTo) {}

}  // namespace lister
