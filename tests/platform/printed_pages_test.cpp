/*
 * Checks how a stream of printer bytes becomes pages of placed characters. The helpers collect the
 * pages forEachPrintedPage hands out and turn each into a short string, so a case in the table is
 * just bytes, a form length and the expected strings. Two further tests look at the pages
 * themselves: their width, and the limit on their lines when the bytes are arbitrary.
 */
#include "platform/printed_pages.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace lister {
namespace {

// A page as text: one row per line, rows separated by "|"; a character is its byte, then
// "@column" when it does not stand right after the one before and "*width" when it is not of
// normal width (two decimals).
std::string show(const PrintedPage& page) {
  std::string out;
  for (size_t i = 0; i < page.lines.size(); ++i) {
    if (i > 0) out += '|';
    // The column where a character directly after the previous one would stand. In
    // "AB*2.00C*2.00D" B starts at 1 and C at 3, each two wide, so D is expected at 5 and gets no
    // "@".
    double next = 0;
    for (const PrintedChar& c : page.lines[i].chars) {
      out += static_cast<char>(c.byte);
      // Condensed widths are fractions that add up with rounding errors, hence the tolerance.
      if (std::abs(c.column - next) > 1e-9) out += fmt::format("@{:.2f}", c.column);
      if (c.width != 1) out += fmt::format("*{:.2f}", c.width);
      next = c.column + c.width;
    }
  }
  return out;
}

std::vector<PrintedPage> printedPages(std::string_view bytes, int formLength) {
  std::vector<PrintedPage> pages;
  // The page is copied, so the list does not depend on the one passed to the callback.
  forEachPrintedPage(bytes, formLength, [&](const PrintedPage& p) { pages.push_back(p); });
  return pages;
}

std::vector<std::string> show(std::string_view bytes, int formLength = 0) {
  std::vector<std::string> pages;
  for (const PrintedPage& p : printedPages(bytes, formLength)) pages.push_back(show(p));
  return pages;
}

TEST(PrintedPages, LinesPagesAndThePitchOfEveryCharacter) {
  struct Case {
    const char* what;
    std::string bytes;
    int formLength;
    std::vector<std::string> pages;
  };
  // Literals are split where the next letter would count as a hex digit. With form length 2, "A,
  // blank, B, C" fills two forms exactly: the blank line at the end of the first is not kept, and
  // the last line end opens no third page.
  const std::vector<Case> cases = {
      {"lines, blanks move on", "AB\r\n C\r\n", 0, {"AB|C@1.00"}},
      {"a form feed starts a page; none after the last", "A\r\n\fB\r\n\f", 0, {"A", "B"}},
      {"two form feeds leave a blank page", "A\f\fB", 0, {"A", "", "B"}},
      {"nothing printed, no page", "\r", 0, {}},
      {"carriage return strikes over the line", "ABC\rX", 0, {"XBC"}},
      {"backspace", "AB\bX", 0, {"AX"}},
      {"double width for the line (14, cancelled by 20)",
       "A\x0e"
       "BC\x14"
       "D",
       0,
       {"AB*2.00C*2.00D"}},
      {"14 ends with the line",
       "\x0e"
       "A\r\nB",
       0,
       {"A*2.00|B"}},
      {"condensed until 18",
       "\x0f"
       "AB\r\nC\x12"
       "D",
       0,
       {"A*0.61B*0.61|C*0.61D"}},
      {"the OKI set: 31 double, 29 condensed, 30 both off",
       "\x1f"
       "A\r\nB\x1e\x1d"
       "C\x1e"
       "D",
       0,
       {"A*2.00|B*2.00C*0.61D"}},
      {"an off-code owed to the start of the next line",
       "\x0f"
       "A\r\n\x12"
       "B",
       0,
       {"A*0.61|B"}},
      {"other control bytes take no room",
       "A\x1b\x07\x7f"
       "B",
       0,
       {"AB"}},
      {"box characters are characters", "\xc9\xcd\xbb", 0, {"\xc9\xcd\xbb"}},
      {"continuous forms: a page every form length, none empty at the end",
       "A\r\n\r\nB\r\nC\r\n",
       2,
       {"A", "B|C"}},
      {"a form feed at the top of the next form feeds nothing", "A\r\nB\r\n\fC", 2, {"A|B", "C"}},
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.bytes, c.formLength), c.pages) << c.what;
}

TEST(PrintedPages, WidthIsTheRightEdgeOfTheWidestLine) {
  const std::vector<PrintedPage> pages = printedPages(
      "ABC   \r\n\x0e"
      "AB\x14"
      "C\f",
      0);
  ASSERT_EQ(pages.size(), 1u);
  // The first line is 3 wide, as its trailing blanks print nothing; counted, they would make it 6.
  // The second is 2 + 2 + 1 = 5.
  EXPECT_DOUBLE_EQ(pages[0].width(), 5.0);
}

TEST(PrintedPages, AnyBytesGivePagesWithoutFailing) {
  std::string bytes;
  // 7919 is odd, so each run of 256 steps yields every byte value once, control codes included.
  for (int i = 0; i < 20000; ++i) bytes += static_cast<char>((i * 7919) % 256);
  for (int formLength : {0, 1, 3}) {
    const std::vector<PrintedPage> pages = printedPages(bytes, formLength);
    EXPECT_FALSE(pages.empty());
    // Without a form length only form feeds end a page, so its number of lines has no limit to
    // check.
    if (formLength == 0) continue;
    for (const PrintedPage& p : pages) EXPECT_LE(p.lines.size(), static_cast<size_t>(formLength));
  }
}

}  // namespace
}  // namespace lister
