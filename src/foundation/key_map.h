// The key map of the screen settings (keyMapFrom, keyMapTo): a character found in `from`
// becomes the one at the same place in `to` (the first place it is found at; a place beyond
// the end of `to` leaves it as it is).  Typed answers, query operands, sort keys and break keys
// all go through it.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace lister {

struct SharedState;

// The map as a table.
class KeyMap {
 public:
  KeyMap(std::string_view from = {}, std::string_view to = {});
  explicit KeyMap(const SharedState& state);

  char operator()(char c) const { return table_[static_cast<unsigned char>(c)]; }
  bool changes(char c) const { return (*this)(c) != c; }
  // Some character becomes another.
  bool changesAny() const { return changesAny_; }
  void apply(std::string& text) const {
    if (!changesAny_) return;
    for (char& c : text) c = (*this)(c);
  }

 private:
  std::array<char, 256> table_;
  bool changesAny_ = false;
};

}  // namespace lister
