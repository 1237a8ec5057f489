// Numbers in columns of fixed width: how many decimals a numeric field shows, how a value is
// placed in its width, the exponent form used when it does not fit, thousands separators with
// the currency letter, and the plain decimal text of a value.  The same rules serve report
// columns, totals, form items and numeric sort keys, so every place shows a value alike.
#pragma once

#include <string>
#include <string_view>

namespace lister {

// The decimals of a numeric field from its fieldFormat (count character CHR$(35 + d), then the
// format letter) and its length: 0 for the whole-number letter (the second character of
// wholeFieldFormatChars); d when the length exceeds d; otherwise 2 - which is every computed
// field, whose count character holds its length instead.
int fieldDecimals(std::string_view format, int length, std::string_view wholeFieldFormatChars);

// x rounded to 15 significant digits, the digits a decimal value keeps through binary
// arithmetic: 15 * 368.64 gives 5529.6 and not 5529.599999999999.  Magnitudes from 1E15 up
// have no digit to spare and come back as they are.
double roundToSignificantDigits(double x);

// Places the value of numberText right-aligned in exactly fieldWidth columns: a whole number
// for decimals <= 0, otherwise cut (not rounded) to `decimals` digits after the point, or the
// whole part alone when the decimals do not fit.  The value is first rounded to 15 significant
// digits (roundToSignificantDigits), so a stored 4.35 shows as 4.35 and not as the binary
// 4.3499...; longer values are still cut.  Returns true when the value does not fit (the caller then uses exponentForm;
// numberText still carries the value).  A text holding "*" is left as it is.
bool formatNumber(std::string& numberText, int fieldWidth, int decimals);

// The value of numberText as .ddd, "E" and a signed exponent in exactly fieldWidth columns,
// the digits cut; "E" and the exponent alone when no digit fits; fieldWidth asterisks when not
// even that fits, and for magnitudes from 1E38 up.  A text holding "*" is left as it is.
void exponentForm(std::string& numberText, int fieldWidth);

// Inserts thousands separators into a formatted number without changing its length, using its
// leading blanks; a format letter at position 3 or later of wholeFieldFormatChars (a currency
// letter such as "$") is written directly in front of the sign or first digit.  Separators are
// inserted only when all of them fit.  Texts with "*" or an exponent are left as they are.
void groupThousands(std::string& numberText, std::string_view format,
                    std::string_view wholeFieldFormatChars);

// The printed form of x as plain decimals without the leading blank of a non-negative value:
// 12.5, .25, -.75, 1234, 0.000001234.  A value that is not a finite number gives "*".
std::string plainNumberText(double x);

}  // namespace lister
