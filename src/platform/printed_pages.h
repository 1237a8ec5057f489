// What a printer of the period puts on paper for a byte stream: the characters of every page
// at their positions, with the pitch each was printed in.  A device that draws pages itself (the
// PDF printer) lays them out from this.
//
// Positions are in columns of normal (pica) characters from the left edge, lines from 0 at the
// top of the page.  The bytes a printer acts on:
//
//   13 CR              back to column 0
//   10 LF              next line, column 0; ends one-line double width (14)
//   12 FF              next page
//    8 BS              back one character
//   14 SO / 20 DC4     double width on for the line / off      (common set)
//   15 SI / 18 DC2     condensed on / off                      (common set)
//   31 / 29 / 30       double width on / condensed on / both off  (the OKI set)
//   32..255            a character (32 prints nothing but moves on)
//
// Every other byte below 32, and 127, is taken without effect.  Double width doubles the
// advance; condensed divides it by 1.65 (about 16.5 characters to the inch at 10).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace lister {

struct PrintedChar {
  double column = 0;  // left edge, in normal columns
  double width = 1;   // advance, in normal columns: 1, 2, 1/1.65 or 2/1.65
  std::uint8_t byte = 0;
};

struct PrintedLine {
  std::vector<PrintedChar> chars;  // in the order printed; blanks are not kept
};

struct PrintedPage {
  std::vector<PrintedLine> lines;  // lines[i] is line i from the top, up to the last one printed
  // Right edge of the widest line, in normal columns.
  double width() const;
};

// Interprets a whole job, handing each page to `take` as it is finished (the page is only valid
// during the call).  With `formLength` > 0 the paper is continuous forms of that many lines:
// after the last line of a form the next one starts by itself.  A page counts when something
// was printed or fed on it, or a form feed ended it, so a job ending in a form feed (or exactly
// at the end of a form) has no empty page after it.
void forEachPrintedPage(std::string_view bytes, int formLength,
                        const std::function<void(const PrintedPage&)>& take);

}  // namespace lister
