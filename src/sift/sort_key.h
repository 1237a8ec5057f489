// The sort key of a record: one portion per sort key, concatenated, so that comparing two keys
// byte by byte (unsigned) gives the order the operator asked for.
//
//   numeric field   the value formatted as a number of width length + 3, right-aligned; a
//                   negative value has its "-" replaced by code 31 and the digits after it
//                   complemented (d -> 9 - d), so that larger magnitudes sort first among the
//                   negatives and every negative sorts before every positive
//   date key        (key length 8 or 10 on a value of that length with "-" or "/" at 3 and 6)
//                   two blanks, year, month, day; a date beginning "MM" stands for today
//   other field     the key's characters start..start+length-1, blank-padded to the field's
//                   length
//
// Each portion is exactly as long as its field (numeric: + 3), which is how the key length was
// computed when the keys were chosen.  The key map is applied to a portion before a descending
// portion has every byte c replaced by 255 - c, so mapping never undoes the inversion.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/key_map.h"

namespace lister {

struct SortKeyPart {
  std::string_view value;  // the field's current value
  int fieldLength = 0;     // the field's length
  bool numeric = false;    // a numeric field (two-character format of a whole-field letter)
  int decimals = 0;        // decimals of a numeric field
  int start = 1;           // first character of the key inside the value
  int keyLength = 0;       // the key's own length
  bool descending = false;
};

// The length of a portion: the field's length, plus 3 for a numeric field.
int sortKeyPortionLength(const SortKeyPart& part);

// Appends the portion of `part` to `key`.  `today` is the date "MM/DD/YYYY" used for date
// values beginning "MM".
void appendSortKeyPortion(std::string& key, const SortKeyPart& part, std::string_view today,
                          const KeyMap& map);

}  // namespace lister

namespace lister {

struct SharedState;

// The sort keys of a report, decided once for a sort: the field of every row of sortKeys up to
// the first whose item is 0, how its portion is made, and the key map (with a descending
// portion's inversion) as one table of codes.  The field formats and lengths and the keys do
// not change while the records are read; only the values do.
class SortKeyMaker {
 public:
  // `map` is the key map of the state (keyMapFrom, keyMapTo).
  SortKeyMaker(const SharedState& state, std::string_view today, const KeyMap& map);
  // Appends to `key` the sort key of the current record (fieldValue of `state`).
  void append(std::string& key, const SharedState& state);

 private:
  struct Key {
    int item = 0;
    SortKeyPart part;  // all but the value
    std::array<char, 256> codes;
    bool translates = false;  // some code differs from its character
  };
  std::vector<Key> keys_;
  size_t length_ = 0;  // the portions' lengths together
  std::string today_;
  std::string scratch_;  // a number as it is placed
};

}  // namespace lister
