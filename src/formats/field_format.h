// The run-length coded format masks of screen items: pairs of a count character (count = its
// code - 35) and a mask character.  When the second character is one of wholeFieldFormatChars
// the mask character covers the whole field.
#pragma once

#include <string>
#include <string_view>

namespace lister {

constexpr int kFormatCountBase = 35;
constexpr size_t kMaxExpandedFormat = 80;

// The per-character mask of a field of `length` characters, at most 80 characters.  Only
// complete pairs are expanded: an unpaired last character of a format of odd length is dropped.
// A count character below code 35 counts as 0.
std::string expandFieldFormat(std::string_view format, int length,
                              std::string_view wholeFieldFormatChars);
// A numeric item's format: exactly two characters, the second one of wholeFieldFormatChars.
bool isNumericFormat(std::string_view format, std::string_view wholeFieldFormatChars);

}  // namespace lister
