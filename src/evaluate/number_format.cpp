#include "evaluate/number_format.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/basic_num.h"

namespace lister {

namespace {

bool holdsAsterisk(std::string_view text) { return text.find('*') != std::string_view::npos; }

std::string asterisks(int width) {
  return std::string(static_cast<size_t>(std::max(width, 0)), '*');
}

// Digits are kept without leading or trailing zeros (the exponent takes the trailing ones).
void trimZeros(DecimalDigits& d) {
  const size_t last = d.digits.find_last_not_of('0');
  if (last == std::string::npos) {
    d = DecimalDigits{};
    return;
  }
  d.exponent += static_cast<int>(d.digits.size() - 1 - last);
  d.digits.resize(last + 1);
  d.digits.erase(0, d.digits.find_first_not_of('0'));
}

// Adds 1 to a string of digits.
void increment(std::string& digits) {
  size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i == 0)
    digits.insert(0, 1, '1');
  else
    ++digits[i - 1];
}

// Rounds to `significant` digits, halves to the even neighbour.
void roundDigits(DecimalDigits& d, size_t significant) {
  if (d.digits.size() <= significant) return;
  const char next = d.digits[significant];
  const bool beyondHalf = d.digits.find_first_not_of('0', significant + 1) != std::string::npos;
  const bool odd = (d.digits[significant - 1] - '0') % 2 == 1;
  const bool up = next > '5' || (next == '5' && (beyondHalf || odd));
  d.exponent += static_cast<int>(d.digits.size() - significant);
  d.digits.resize(significant);
  if (up) increment(d.digits);
  trimZeros(d);
}

// The digits before the point of |d| ("" below 1).
std::string wholeDigits(const DecimalDigits& d) {
  const long lead = static_cast<long>(d.digits.size()) + d.exponent;
  if (d.exponent >= 0) return d.digits + std::string(static_cast<size_t>(d.exponent), '0');
  return lead > 0 ? d.digits.substr(0, static_cast<size_t>(lead)) : std::string();
}

// The digit of |d| at the place 10^place.
char digitAt(const DecimalDigits& d, long place) {
  const long i = static_cast<long>(d.digits.size()) - 1 + d.exponent - place;
  return i >= 0 && i < static_cast<long>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0';
}

// The first `count` digits after the point of |d|, cut.
std::string fractionDigits(const DecimalDigits& d, int count) {
  std::string out;
  out.reserve(static_cast<size_t>(count));
  for (int k = 1; k <= count; ++k) out += digitAt(d, -k);
  return out;
}

std::string printedDigits(DecimalDigits d) {
  if (d.isZero()) return " 0";
  roundDigits(d, 16);
  std::string out = d.negative ? "-" : " ";
  const int n = static_cast<int>(d.digits.size());
  const int e = n - 1 + d.exponent;  // the place of the first digit
  if (e >= -5 && e < 16) {
    if (e >= 0) {
      std::string whole = d.digits.substr(0, static_cast<size_t>(std::min(n, e + 1)));
      whole.resize(static_cast<size_t>(e + 1), '0');
      out += whole;
      if (n > e + 1) out += "." + d.digits.substr(static_cast<size_t>(e + 1));
    } else {
      out += "." + std::string(static_cast<size_t>(-e - 1), '0') + d.digits;
    }
    return out;
  }
  out += d.digits.substr(0, 1);
  if (n > 1) out += "." + d.digits.substr(1);
  return out + fmt::format("D{}{:02}", e < 0 ? '-' : '+', std::abs(e));
}

void padLeft(std::string& text, int width) {
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
}

// A value with decimals placed in fieldWidth columns: the whole part ("0" when empty) with its
// sign, the point and the fraction, padded to end at the width's last column less the
// decimals; the whole part alone when the decimals do not fit; true when not even that fits
// (numberText then carries the value).
bool placeFixed(bool negative, std::string_view whole, std::string_view fraction,
                std::string& numberText, int fieldWidth) {
  const int decimals = static_cast<int>(fraction.size());
  if (whole.empty()) whole = "0";
  const int wholeLength = static_cast<int>(whole.size()) + (negative ? 1 : 0);
  // The columns of the whole part with its sign and leading blanks, and whether the point and
  // fraction follow.
  int wholeWidth = fieldWidth - decimals - 1;
  bool withFraction = true;
  bool tooWide = false;
  if (wholeWidth < wholeLength) {
    withFraction = fieldWidth < wholeLength;
    tooWide = withFraction;
    wholeWidth = tooWide ? wholeLength + (negative ? 0 : 1) : fieldWidth;
  }
  const auto pad = static_cast<size_t>(wholeWidth - wholeLength);
  numberText.resize(pad + static_cast<size_t>(wholeLength) +
                    (withFraction ? static_cast<size_t>(decimals) + 1 : 0));
  char* out = numberText.data();
  std::memset(out, ' ', pad);
  out += pad;
  if (negative) *out++ = '-';
  out = std::copy(whole.begin(), whole.end(), out);
  if (withFraction) {
    *out++ = '.';
    std::copy(fraction.begin(), fraction.end(), out);
  }
  return tooWide;
}

bool formatDigits(const DecimalDigits& x, std::string& numberText, int fieldWidth, int decimals) {
  if (decimals <= 0) {
    DecimalDigits whole{x.negative, wholeDigits(x), 0};
    if (x.negative && x.exponent < 0) increment(whole.digits);  // the whole part rounds down
    trimZeros(whole);
    numberText = printedDigits(std::move(whole));
    const int length = static_cast<int>(numberText.size());
    if (length <= fieldWidth) {
      padLeft(numberText, fieldWidth);
      return false;
    }
    if (length == fieldWidth + 1 && numberText[0] == ' ') {
      numberText.erase(0, 1);
      return false;
    }
    return true;
  }

  return placeFixed(x.negative, wholeDigits(x), fractionDigits(x, decimals), numberText,
                    fieldWidth);
}

// The sign and the digits before the point that a number without an exponent is placed with:
// the digits without leading zeros (empty below 1), and no sign for a zero.
struct PlacedWhole {
  bool negative;
  std::string_view whole;
};
PlacedWhole placedWhole(const ValDigits& v) {
  std::string_view whole = v.whole;
  whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
  const bool zero = whole.empty() && v.fraction.find_first_not_of('0') == std::string_view::npos;
  return {v.negative && !zero, whole};
}

// A number without an exponent placed with decimals straight from its text: its sign (none
// for zero), the digits before the point without leading zeros and the first `decimals` digits
// after it.  Nothing for a text with an exponent, which goes through DecimalDigits.
std::optional<bool> placeFixedText(std::string& numberText, int fieldWidth, int decimals) {
  const ValDigits v = scanVal(numberText);
  if (!v.exponent.empty()) return std::nullopt;
  const auto [negative, whole] = placedWhole(v);
  // The digits are taken out of numberText, which the placing overwrites.
  const auto count = static_cast<size_t>(std::max(decimals, 0));
  char local[128];
  std::string spilled;
  char* digits = local;
  if (whole.size() + count > sizeof local) {
    spilled.resize(whole.size() + count);
    digits = spilled.data();
  }
  char* fraction = std::copy(whole.begin(), whole.end(), digits);
  const size_t taken = std::min(count, v.fraction.size());
  std::copy_n(v.fraction.begin(), taken, fraction);
  std::fill(fraction + taken, fraction + count, '0');
  return placeFixed(negative, std::string_view(digits, whole.size()),
                    std::string_view(fraction, count), numberText, fieldWidth);
}

// Writes a plain number (plainDigits) over the blanks out[0, fieldWidth) as formatNumber
// places it and groupThousands groups it, when it is placed without rounding or exponent: with
// decimals the whole part ("0" when empty) ends where the point and the decimals (cut, or
// filled with zeros) leave room; a whole number (no digits after the point, at most 16
// digits) ends at the width.  The blanks in front give room to the currency letter first,
// then to all separators or none.  False, with nothing written, for a number that needs the
// general steps.
bool writePlainColumn(char* out, const ValDigits& v, int fieldWidth, int decimals, char currency) {
  auto [negative, whole] = placedWhole(v);
  if (whole.empty()) whole = "0";
  const long wholeLength = static_cast<long>(whole.size()) + (negative ? 1 : 0);
  long room = fieldWidth;
  std::string_view fraction;
  const size_t places = static_cast<size_t>(std::max(decimals, 0));
  if (decimals > 0) {
    fraction = v.fraction.substr(0, std::min(places, v.fraction.size()));
    room -= decimals + 1;
  } else if (!v.fraction.empty() || whole.size() > 16) {
    return false;
  }
  if (room < wholeLength) return false;
  size_t blanks = static_cast<size_t>(room - wholeLength);
  const bool letter = currency != '\0' && blanks > 0;
  if (letter) --blanks;
  size_t separators = (whole.size() - 1) / 3;
  if (blanks < separators) separators = 0;
  blanks -= separators;
  // A digit at a time: the few digits of a column cost less so than a call to copy them.
  out += blanks;
  if (letter) *out++ = currency;
  if (negative) *out++ = '-';
  // The digits before the first separator, then each group of three behind its separator.
  size_t group = whole.size() - 3 * separators;
  for (char digit : whole) {
    if (group == 0) {
      *out++ = ',';
      group = 3;
    }
    --group;
    *out++ = digit;
  }
  if (places > 0) {
    *out++ = '.';
    for (size_t k = 0; k < places; ++k) *out++ = k < fraction.size() ? fraction[k] : '0';
  }
  return true;
}

std::string exponentDigits(const DecimalDigits& x, int fieldWidth) {
  // The place above the first digit: |x| lies in [10^(lead-1), 10^lead).
  const long lead = static_cast<long>(x.digits.size()) + x.exponent;
  const bool aboveLow = !x.isZero() && (lead > -9 || (lead == -9 && x.digits != "1"));
  const bool small = aboveLow && lead <= 9;  // 1E-10 < |x| < 1E9
  const long lowest = small ? -9 : -38;
  const long highest = small ? 9 : 38;
  const long g = x.isZero() ? lowest : std::max(lowest, lead);  // the least g with 10^g > |x|
  const int width = std::max(fieldWidth, 0);
  if (g > highest) return asterisks(width);  // 1E38 and above
  const std::string exponent = fmt::format("E{}{}", g >= 0 ? '+' : '-', std::abs(g));
  const std::string sign = x.negative ? "-" : "";
  const int fixedLength = static_cast<int>(exponent.size() + sign.size());
  if (fixedLength + 2 <= width) {
    std::string text = sign + ".";
    for (int k = 1; k <= width - fixedLength - 1; ++k) text += digitAt(x, g - k);
    return text + exponent;
  }
  if (fixedLength <= width) return sign + exponent;
  return asterisks(width);
}

}  // namespace

int fieldDecimals(std::string_view format, int length, std::string_view wholeFieldFormatChars) {
  int decimals = 2;
  if (format.size() >= 2 && wholeFieldFormatChars.size() >= 2 &&
      format[1] == wholeFieldFormatChars[1])
    return 0;
  if (format.empty()) return decimals;
  const int d = static_cast<unsigned char>(format[0]) - 35;
  if (length > d) decimals = d;
  return decimals;
}

std::string printedNumber(const Decimal& value) {
  return value.isFinite() ? printedDigits(value.digits()) : " 0";
}

bool formatNumber(std::string& numberText, int fieldWidth, int decimals) {
  if (holdsAsterisk(numberText)) return false;
  if (decimals > 0)
    if (const std::optional<bool> tooWide = placeFixedText(numberText, fieldWidth, decimals))
      return *tooWide;
  return formatDigits(DecimalDigits::ofText(numberText), numberText, fieldWidth, decimals);
}

bool formatNumber(const Decimal& value, std::string& numberText, int fieldWidth, int decimals) {
  if (!value.isFinite()) {
    numberText = asterisks(fieldWidth);
    return true;
  }
  return formatDigits(value.digits(), numberText, fieldWidth, decimals);
}

void exponentForm(std::string& numberText, int fieldWidth) {
  if (holdsAsterisk(numberText)) return;
  numberText = exponentDigits(DecimalDigits::ofText(numberText), fieldWidth);
}

std::string exponentForm(const Decimal& value, int fieldWidth) {
  return value.isFinite() ? exponentDigits(value.digits(), fieldWidth) : asterisks(fieldWidth);
}

char currencyLetter(std::string_view format, std::string_view wholeFieldFormatChars) {
  const size_t letterPosition =
      format.size() >= 2 ? wholeFieldFormatChars.find(format[1]) : std::string_view::npos;
  return letterPosition != std::string_view::npos && letterPosition + 1 >= 3 ? format[1] : '\0';
}

void groupThousands(std::string& numberText, std::string_view format,
                    std::string_view wholeFieldFormatChars) {
  groupThousands(numberText, currencyLetter(format, wholeFieldFormatChars));
}

void groupThousands(std::string& numberText, char currency) {
  if (std::any_of(numberText.begin(), numberText.end(),
                  [](char c) { return c == '*' || c == 'E' || c == 'D'; }))
    return;
  // Positions are 1-based as in the layout: e is the last character of the whole part.
  const size_t point = numberText.find('.');
  const int e = static_cast<int>(point == std::string::npos ? numberText.size() : point);
  int first = 0;
  for (int p = 1; p <= e && first == 0; ++p)
    if (numberText[static_cast<size_t>(p - 1)] != ' ') first = p;
  if (first == 0) return;
  const int s = numberText[static_cast<size_t>(first - 1)] == '-' ? 1 : 0;
  int b = first - 1;
  if (b == 0) return;
  int l = 0;
  if (currency != '\0') {
    numberText[static_cast<size_t>(b - 1)] = currency;
    l = 1;
    b -= 1;
    if (b == 0) return;
  }
  const int d = e - b - s - l;
  const int c = (d - 1) / 3;
  if (c < 1 || b < c) return;

  // The letter, the sign and the leading digits move left over the first c blanks, the groups
  // after them each behind its separator.  Every byte moves left, so the text can be rewritten
  // from its start in place.
  size_t to = 0;
  for (int p = c + 1; p <= e - 3 * c; ++p)
    numberText[to++] = numberText[static_cast<size_t>(p - 1)];
  for (int k = c; k >= 1; --k) {
    numberText[to++] = ',';
    for (int j = 0; j < 3; ++j) numberText[to++] = numberText[static_cast<size_t>(e - 3 * k + j)];
  }
}

void placeNumber(std::string& numberText, int fieldWidth, int decimals, char currency) {
  if (formatNumber(numberText, fieldWidth, decimals))
    exponentForm(numberText, fieldWidth);
  else
    groupThousands(numberText, currency);
}

size_t putColumnNumber(std::string& line, size_t at, std::string_view numberText,
                       const ValDigits* plain, int fieldWidth, int decimals, char currency,
                       std::string& scratch) {
  const auto width = static_cast<size_t>(std::max(fieldWidth, 0));
  if (plain != nullptr &&
      writePlainColumn(line.data() + at, *plain, fieldWidth, decimals, currency))
    return width;
  scratch = numberText;
  placeNumber(scratch, fieldWidth, decimals, currency);
  line.replace(at, width, scratch);
  return scratch.size();
}

std::string plainNumberText(const Decimal& x) {
  if (!x.isFinite()) return "*";
  std::string printed = printedNumber(x);
  const size_t exponentAt = printed.find_first_of("ED");
  if (exponentAt != std::string::npos) {
    const char sign = printed[0];
    std::string mantissa = printed.substr(1, exponentAt - 1);
    const int e = std::atoi(printed.c_str() + exponentAt + 1);
    const size_t point = mantissa.find('.');
    if (point != std::string::npos) mantissa.erase(point, 1);
    std::string out(1, sign);
    if (e < 0) {
      out += "0.";
      out.append(static_cast<size_t>(-e - 1), '0');
      out += mantissa;
    } else {
      const size_t wholeCount = static_cast<size_t>(e) + 1;
      if (mantissa.size() < wholeCount) mantissa.append(wholeCount - mantissa.size(), '0');
      out += mantissa.substr(0, wholeCount);
      if (mantissa.size() > wholeCount) out += "." + mantissa.substr(wholeCount);
    }
    printed = std::move(out);
  }
  if (!printed.empty() && printed[0] == ' ') printed.erase(0, 1);
  return printed;
}

}  // namespace lister
