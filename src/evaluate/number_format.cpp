#include "evaluate/number_format.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/basic_num.h"

namespace lister {

namespace {

bool holdsAsterisk(std::string_view text) { return text.find('*') != std::string_view::npos; }

// Values below this magnitude are rounded to 15 significant digits before they are cut, which
// removes the binary artefacts of decimal fractions; above it a double has no digits to spare
// and is taken as it is.
constexpr double kRoundingLimit = 1e15;

// The digits of a (>= 0) before the point and the first `count` digits after it, cut.
void splitDigits(double a, int count, std::string& whole, std::string& fraction) {
  fraction.clear();
  if (a < kRoundingLimit) {
    // 15 significant digits "d.dddddddddddddde+XX" placed around the point by the exponent.
    const std::string text = fmt::format("{:.14e}", a);
    const size_t e = text.find('e');
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    const int exponent = std::atoi(text.c_str() + e + 1);
    if (exponent >= 0) {
      const size_t wholeCount = static_cast<size_t>(exponent) + 1;
      if (digits.size() < wholeCount) digits.append(wholeCount - digits.size(), '0');
      whole = digits.substr(0, wholeCount);
      fraction = digits.substr(wholeCount);
    } else {
      whole = "0";
      fraction = std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
  } else {
    const double w = std::floor(a);
    whole = fmt::format("{:.0f}", w);
    // Doubles this large have at most a few binary fraction digits, all exact in decimal.
    const std::string rest = fmt::format("{:.12f}", a - w);
    fraction = rest.substr(2);
  }
  if (fraction.size() > static_cast<size_t>(count)) fraction.resize(static_cast<size_t>(count));
  fraction.append(static_cast<size_t>(count) - fraction.size(), '0');
  const size_t nonZero = whole.find_first_not_of('0');
  whole = nonZero == std::string::npos ? "0" : whole.substr(nonZero);
}

// The digits of a plain decimal text (no exponent, at most 15 significant digits, the whole
// part below 1E15, at most 22 decimals) as splitDigits gives them for its value: such a text
// is the 15-digit rounding of the double it reads as, so its own digits are the answer.
bool plainDigits(const ValDigits& v, int count, std::string& whole, std::string& fraction) {
  if (!v.exponent.empty() || v.fraction.size() > 22) return false;
  std::string_view w = v.whole;
  while (!w.empty() && w.front() == '0') w.remove_prefix(1);
  std::string_view f = v.fraction;
  while (!f.empty() && f.back() == '0') f.remove_suffix(1);
  std::string_view significant = f;
  if (w.empty())
    while (!significant.empty() && significant.front() == '0') significant.remove_prefix(1);
  if (w.size() >= 16 || w.size() + significant.size() > 15) return false;
  whole.assign(w.empty() ? std::string_view("0") : w);
  fraction.assign(v.fraction.substr(0, static_cast<size_t>(count)));
  fraction.append(static_cast<size_t>(count) - fraction.size(), '0');
  return true;
}

void padLeft(std::string& text, int width) {
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
}

// 10^g for g = -38..38, read from decimal literals so that every power is the nearest double.
const std::array<double, 77>& powersOfTen() {
  static const std::array<double, 77> powers = [] {
    std::array<double, 77> p{};
    for (int g = -38; g <= 38; ++g)
      p[static_cast<size_t>(g + 38)] = std::strtod(fmt::format("1e{}", g).c_str(), nullptr);
    return p;
  }();
  return powers;
}

// The decimal digits of m (>= 0) from the place of 10^(g-1) downwards, `count` of them, cut.
std::string mantissaDigits(double m, int g, int count) {
  const std::string fixed = fmt::format("{:.80f}", m);
  const size_t point = fixed.find('.');
  const std::string digits = fixed.substr(0, point) + fixed.substr(point + 1);
  // digits[i] holds the place 10^(point - 1 - i).
  std::string out;
  out.reserve(static_cast<size_t>(count));
  for (int k = 1; k <= count; ++k) {
    const long i = static_cast<long>(point) - g + k - 1;
    out += i >= 0 && i < static_cast<long>(digits.size()) ? digits[static_cast<size_t>(i)] : '0';
  }
  return out;
}

}  // namespace

double roundToSignificantDigits(double x) {
  if (x == 0 || !std::isfinite(x) || std::fabs(x) >= kRoundingLimit) return x;
  return std::strtod(fmt::format("{:.14e}", x).c_str(), nullptr);
}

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

bool formatNumber(std::string& numberText, int fieldWidth, int decimals) {
  if (holdsAsterisk(numberText)) return false;
  const ValDigits v = scanVal(numberText);
  std::string whole, fraction;
  const bool plain = plainDigits(v, std::max(decimals, 0), whole, fraction);
  const double x = plain ? valOf(v) : roundToSignificantDigits(valOf(v));
  if (!std::isfinite(x)) return true;

  if (decimals <= 0) {
    numberText = basicStr(std::floor(x));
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

  if (!plain) splitDigits(std::fabs(x), decimals, whole, fraction);
  if (x < 0) whole.insert(0, 1, '-');
  const int wholeLength = static_cast<int>(whole.size());
  if (fieldWidth - decimals - 1 >= wholeLength) {
    numberText = whole;
    padLeft(numberText, fieldWidth - decimals - 1);
    numberText += '.';
    numberText += fraction;
    return false;
  }
  if (fieldWidth >= wholeLength) {
    numberText = whole;
    padLeft(numberText, fieldWidth);
    return false;
  }
  numberText = (x < 0 ? "" : " ") + whole + "." + fraction;
  return true;
}

void exponentForm(std::string& numberText, int fieldWidth) {
  if (holdsAsterisk(numberText)) return;
  const double x = basicVal(numberText);
  const double m = std::fabs(x);
  const bool small = m > 1e-10 && m < 1e9;
  const int lowest = small ? -9 : -38;
  const int highest = small ? 9 : 38;
  int g = lowest;
  while (g <= highest && !(powersOfTen()[static_cast<size_t>(g + 38)] > m)) ++g;
  const int width = std::max(fieldWidth, 0);
  if (g > highest) {  // 1E38 and above, or not a number
    numberText.assign(static_cast<size_t>(width), '*');
    return;
  }
  const std::string exponent = fmt::format("E{}{}", g >= 0 ? '+' : '-', std::abs(g));
  const std::string sign = x < 0 ? "-" : "";
  const int fixedLength = static_cast<int>(exponent.size() + sign.size());
  if (fixedLength + 2 <= width) {
    numberText = sign + "." + mantissaDigits(m, g, width - fixedLength - 1) + exponent;
  } else if (fixedLength <= width) {
    numberText = sign + exponent;
  } else {
    numberText.assign(static_cast<size_t>(width), '*');
  }
}

void groupThousands(std::string& numberText, std::string_view format,
                    std::string_view wholeFieldFormatChars) {
  if (numberText.find_first_of("*ED") != std::string::npos) return;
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
  const size_t letterPosition =
      format.size() >= 2 ? wholeFieldFormatChars.find(format[1]) : std::string_view::npos;
  if (letterPosition != std::string_view::npos && letterPosition + 1 >= 3) {
    numberText[static_cast<size_t>(b - 1)] = format[1];
    l = 1;
    b -= 1;
    if (b == 0) return;
  }
  const int d = e - b - s - l;
  const int c = (d - 1) / 3;
  if (c < 1 || b < c) return;

  std::string grouped(numberText.size(), ' ');
  for (size_t i = static_cast<size_t>(e); i < numberText.size(); ++i) grouped[i] = numberText[i];
  for (int k = 1; k <= c; ++k) {
    for (int j = 0; j < 3; ++j)
      grouped[static_cast<size_t>(e - 4 * k + 1 + j)] =
          numberText[static_cast<size_t>(e - 3 * k + j)];
    grouped[static_cast<size_t>(e - 4 * k)] = ',';
  }
  // The letter, the sign and the leading digits move left over the first c blanks.
  for (int p = c + 1; p <= e - 3 * c; ++p)
    grouped[static_cast<size_t>(p - c - 1)] = numberText[static_cast<size_t>(p - 1)];
  numberText = std::move(grouped);
}

std::string plainNumberText(double x) {
  if (!std::isfinite(x)) return "*";
  std::string printed = basicStr(x);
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
