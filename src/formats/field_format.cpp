/*
 * Expands run-length coded masks and recognises numeric formats; both rest on coversWholeField,
 * which looks at the second character of the format.
 */
#include "formats/field_format.h"

#include <algorithm>

namespace lister {

static bool coversWholeField(std::string_view format, std::string_view wholeFieldFormatChars) {
  return format.size() >= 2 && wholeFieldFormatChars.find(format[1]) != std::string_view::npos;
}

std::string expandFieldFormat(std::string_view format, int length,
                              std::string_view wholeFieldFormatChars) {
  const bool whole = coversWholeField(format, wholeFieldFormatChars);
  std::string mask;
  for (size_t j = 0; j + 1 < format.size() && mask.size() < kMaxExpandedFormat; j += 2) {
    // A count character with code 40 repeats its mask character 40 - 35 = 5 times. For a
    // whole-field format the count character is ignored and length is used instead.
    const int count =
        whole ? length : static_cast<int>(static_cast<unsigned char>(format[j])) - kFormatCountBase;
    const size_t room = kMaxExpandedFormat - mask.size();
    mask.append(std::min(static_cast<size_t>(std::max(count, 0)), room), format[j + 1]);
  }
  return mask;
}

bool isNumericFormat(std::string_view format, std::string_view wholeFieldFormatChars) {
  return format.size() == 2 && coversWholeField(format, wholeFieldFormatChars);
}

}  // namespace lister
