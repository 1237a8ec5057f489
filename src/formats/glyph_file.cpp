/*
 * Looks up, cuts and builds fixed-size glyph pictures. The number from glyphRecordFor selects the
 * bytes glyphRecord cuts from the file, and glyphRow cuts those into rows; short data reads as
 * blanks, while serialiseGlyphFile throws on a wrong shape.
 */
#include "formats/glyph_file.h"

#include <fmt/format.h>

#include "formats/byte_codec.h"
#include "formats/format_error.h"

namespace lister {

int glyphRecordFor(char c, std::string_view keyMapTo) {
  if (c == '0') return kZeroGlyphRecord;
  const size_t at = keyMapTo.find(c);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string glyphRow(std::string_view record, int row, int glyphWidth) {
  const size_t width = static_cast<size_t>(std::max(glyphWidth, 0));
  // Row 3 at width 5 starts at offset 10; a row below 1 reads as row 1.
  const size_t offset = static_cast<size_t>(std::max(row - 1, 0)) * width;
  return padTo(offset < record.size() ? record.substr(offset, width) : "", width);
}

std::string serialiseGlyphFile(const std::vector<std::vector<std::string>>& pictures, int glyphRows,
                               int glyphWidth) {
  std::string file;
  for (size_t n = 0; n < pictures.size(); ++n) {
    const auto& picture = pictures[n];
    if (static_cast<int>(picture.size()) != glyphRows)
      throw FormatError(
          fmt::format("glyph {}: {} rows, the file holds {}", n + 1, picture.size(), glyphRows));
    for (const std::string& row : picture) {
      if (static_cast<int>(row.size()) != glyphWidth)
        throw FormatError(fmt::format("glyph {}: a row of {} characters, the file holds {}", n + 1,
                                      row.size(), glyphWidth));
      // Nothing separates rows or records, so one wrong size would shift every later glyph.
      file += row;
    }
  }
  return file;
}

std::string glyphRecord(std::string_view file, int n, int glyphRows, int glyphWidth) {
  const size_t size = static_cast<size_t>(std::max(glyphRows * glyphWidth, 0));
  const size_t offset = static_cast<size_t>(std::max(n - 1, 0)) * size;
  // Without the n >= 1 test, the clamp above would give record 0, a character with no picture, the
  // first glyph.
  return padTo(n >= 1 && offset < file.size() ? file.substr(offset, size) : "", size);
}

}  // namespace lister
