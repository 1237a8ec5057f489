// Numbers in the printed form the programs were written against (8-byte reals).
#pragma once

#include <string>
#include <string_view>

namespace lister {

// STR$: "-" or a blank (the sign position), then the shortest digits that give the value back,
// at most 16 significant digits; no leading zero before the point (".5"), no trailing zeros, no
// point for a whole number.  Magnitudes below 1E-5 or from 1E16 up are written as a mantissa
// and exponent ("1.5D+16", "-2.5D-07").  Infinities print as the largest finite value of their
// sign and NaN as 0, so a stray division never puts garbage into a report.
std::string basicStr(double value);
// PRINT of a number: basicStr plus a trailing blank.
std::string basicPrint(double value);
// VAL: leading blanks skipped, an optional sign, digits, an optional point, an optional
// exponent (E or D, optional sign, digits); reading stops at the first character that cannot
// continue the number, so a blank inside a number ends it ("1 2" reads as 1).  No digits
// read as 0.  A value beyond the range of a double gives the largest value of its sign.
double basicVal(std::string_view text);
// The number VAL reads at the start of a text, in its parts: digits before and after the point
// (views into the text) and the exponent's sign and digits (empty when the text has none, also
// for an "E" without digits, which VAL ignores).  No digits at all means the value 0.
struct ValDigits {
  bool negative = false;
  std::string_view whole, fraction, exponent;
  bool any() const { return !whole.empty() || !fraction.empty(); }
};
ValDigits scanVal(std::string_view text);
// The digits of a plain number text - blanks, an optional sign, digits with an optional point
// (one digit at least), blanks - as scanVal reads them; false for any other text.
bool plainDigits(std::string_view text, ValDigits& digits);
// The value of a scanned number, exactly as basicVal gives it.
double valOf(const ValDigits& digits);
// CINT: the nearest whole number, halves to the even neighbour.  Outside -32768..32767 throws
// std::overflow_error.
int cintRound(double value);

}  // namespace lister
