// Numbers in columns of fixed width: how many decimals a numeric field shows, how a value is
// placed in its width, the exponent form used when it does not fit, thousands separators with
// the currency letter, and the plain decimal text of a value.  The same rules serve report
// columns, totals, form items and numeric sort keys, so every place shows a value alike.
#pragma once

#include <string>
#include <string_view>

#include "evaluate/decimal_number.h"
#include "platform/basic_num.h"

namespace lister {

// The decimals of a numeric field from its fieldFormat (count character CHR$(35 + d), then the
// format letter) and its length: 0 for the whole-number letter (the second character of
// wholeFieldFormatChars); d when the length exceeds d; otherwise 2 - which is every computed
// field, whose count character holds its length instead.
int fieldDecimals(std::string_view format, int length, std::string_view wholeFieldFormatChars);

// The printed form of a value: "-" or a blank (the sign position), then its digits rounded to
// at most 16 significant digits, no leading zero before the point, no trailing zeros, no point
// for a whole number; magnitudes below 1E-5 or from 1E16 up as a mantissa and exponent
// ("1.5D+16").  The form the programs print numbers in, here for exact decimal values.
std::string printedNumber(const Decimal& value);

// Places the value of numberText right-aligned in exactly fieldWidth columns: a whole number
// for decimals <= 0, otherwise cut (not rounded) to `decimals` digits after the point, or the
// whole part alone when the decimals do not fit.  The digits are those of the text itself,
// however many it has, so "4.35" shows as 4.35.  Returns true when the value does not fit
// (the caller then uses exponentForm; numberText still carries the value).  A text holding
// "*" is left as it is.
bool formatNumber(std::string& numberText, int fieldWidth, int decimals);
// The same for a decimal value, placed into numberText.  A value that is not finite does not
// fit.
bool formatNumber(const Decimal& value, std::string& numberText, int fieldWidth, int decimals);

// The value of numberText as .ddd, "E" and a signed exponent in exactly fieldWidth columns,
// the digits cut; "E" and the exponent alone when no digit fits; fieldWidth asterisks when not
// even that fits, and for magnitudes from 1E38 up.  A text holding "*" is left as it is.
void exponentForm(std::string& numberText, int fieldWidth);
// The exponent form of a decimal value; asterisks for one that is not finite.
std::string exponentForm(const Decimal& value, int fieldWidth);

// Inserts thousands separators into a formatted number without changing its length, using its
// leading blanks; a format letter at position 3 or later of wholeFieldFormatChars (a currency
// letter such as "$") is written directly in front of the sign or first digit.  Separators are
// inserted only when all of them fit.  Texts with "*" or an exponent are left as they are.
void groupThousands(std::string& numberText, std::string_view format,
                    std::string_view wholeFieldFormatChars);

// The currency letter of a format for groupThousands: its format letter when that stands at
// position 3 or later of wholeFieldFormatChars, otherwise 0.
char currencyLetter(std::string_view format, std::string_view wholeFieldFormatChars);
// groupThousands with the currency letter already decided (0 for none).
void groupThousands(std::string& numberText, char currency);

// numberText as a column shows it, in place: placed by formatNumber, then in exponent form when
// it does not fit, otherwise grouped with the currency letter (0 for none).
void placeNumber(std::string& numberText, int fieldWidth, int decimals, char currency);
// Puts numberText as placeNumber shows it into line in place of the fieldWidth blanks from
// `at`, which line holds, and returns its length.  `plain` is the plain number the caller has
// read of numberText (plainDigits) or null; a plain number is written straight into line, any
// other text goes through placeNumber in scratch.
size_t putColumnNumber(std::string& line, size_t at, std::string_view numberText,
                       const ValDigits* plain, int fieldWidth, int decimals, char currency,
                       std::string& scratch);

// The printed form of x as plain decimals without the leading blank of a non-negative value:
// 12.5, .25, -.75, 1234, 0.000001234.  A value that is not a finite number gives "*".
std::string plainNumberText(const Decimal& x);

}  // namespace lister
