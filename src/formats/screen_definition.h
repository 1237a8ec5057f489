// Screen definitions NAME.SCR (host screens and report views): a sequential text file holding
// one item per two CR/LF lines, in item order; the item number (1-based, captions included) is
// the field number that views, queries and forms refer to.
//
//   LINE  VALUE  DESCRIPTION                          (attribute number in the field table)
//      A      1  row                                  (1)
//      A      2  column                               (2)
//      A      3  length, 0 = caption only             (3)
//      A      4  position in the data record, 1-based (5)
//      A      5  writeFlag, 2 = yes                   (6)
//      A      6  intensity, 2 bright, 3 hidden        (7)
//      A      7  foreground 1..8                      (8)
//      A      8  background                           (9)
//      A      9  fullFlag, 1 = yes                    (10)
//      A     10  keyPosition, 0 = not a key field     (11)
//      A     11  autoDup                              (12)
//      A     12  fileNumber, 0 in files               (13)
//      A     13  stored, unused                       (14)
//      A     14  stored, unused                       (15)
//      A     15  computedFlag, 0 in files             (16)
//      A     16  usageCode, 0 in files                (17)
//      A     17  fieldCaption (string)
//      B      1  fieldFormat (string, run-length coded mask)
//      B      2  fieldHeader (string: value specification, or a formula)
//      B      3  fieldSource (string: the .SCR a view field comes from)
//
// Attribute 4, the caption length, is not stored.  Integers are written without blanks, strings
// in double quotes, values separated by commas.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace lister {

constexpr int kScreenLineAValues = 17;
constexpr int kScreenLineBValues = 3;
constexpr int kFieldAttributes = 17;
constexpr int kCaptionLengthAttribute = 4;

struct ScreenItem {
  // Line A's sixteen integers in file order: attributes 1, 2, 3, 5 .. 17.
  std::array<int, 16> values{};
  std::string caption;
  std::string format;
  std::string header;
  std::string source;

  // Attribute n = 1..17 of the field table (4 = the caption's length).
  int attribute(int n) const;
  void setAttribute(int n, int value);  // n = 1..17 except 4

  int row() const { return attribute(1); }
  int column() const { return attribute(2); }
  int length() const { return attribute(3); }
  int position() const { return attribute(5); }
  int intensity() const { return attribute(7); }
  int keyPosition() const { return attribute(11); }
  bool isCaption() const { return length() == 0; }
  bool isHidden() const { return intensity() == 3; }

  bool operator==(const ScreenItem&) const = default;
};

// Parses a whole screen definition.  FormatError for a line count that is not even, a line A
// without 16 integers and a caption, a line B without three strings, a number outside the
// 16-bit range, or a negative length.
std::vector<ScreenItem> parseScreenDefinition(std::string_view bytes);

// Writes the items as the host stores a screen: every attribute as given.
std::string serialiseScreenDefinition(const std::vector<ScreenItem>& items);
// Writes the items as a report view definition: line A holds row, column, length, position,
// 0, 0, foreground, background, then eight zeros and the caption; writeFlag, intensity and
// attributes 10 to 17 are always stored as 0 in a view.
std::string serialiseViewDefinition(const std::vector<ScreenItem>& items);

// The value specification of a data field prepared for use: in every range (a value followed by
// "-" and an upper value, each `length` characters long) a "*" of the lower value becomes a
// blank and a "*" of the upper value the character maxCharCode.  Values not in a range are left
// as they are.
std::string prepareValueSpecification(std::string_view header, int length, int maxCharCode);

}  // namespace lister
