// The glyph file LETTERS.LOG of large letters: a random file of records of glyphWidth x
// glyphRows characters; record n holds one character's picture as glyphRows rows of glyphWidth
// characters, row r starting at character (r - 1) x glyphWidth + 1.  The character at position n
// of keyMapTo uses record n; the digit "0" uses record 36; every other character prints as
// blanks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lister {

constexpr int kZeroGlyphRecord = 36;

// The record of character c, or 0 when it has no picture.
int glyphRecordFor(char c, std::string_view keyMapTo);
// Row r (1..glyphRows) of a glyph record; missing bytes read as blanks.
std::string glyphRow(std::string_view record, int row, int glyphWidth);
// The glyph file from pictures (each glyphRows rows of glyphWidth characters, record n from
// pictures[n - 1]).  FormatError for a picture of another shape.
std::string serialiseGlyphFile(const std::vector<std::vector<std::string>>& pictures, int glyphRows,
                               int glyphWidth);
// Record n of a glyph file's bytes (blanks where the file is short).
std::string glyphRecord(std::string_view file, int n, int glyphRows, int glyphWidth);

}  // namespace lister
