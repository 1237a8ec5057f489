#include "platform/basic_num.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace lister {

namespace {

// Decimal digits (no trailing zeros) and exponent of a value: value = 0.d1d2... x 10^(exp+1),
// i.e. d1.d2... x 10^exp.  The fewest digits (at most 16) that read back as the same double.
struct Digits {
  std::string digits;
  int exponent = 0;
};

Digits shortestDigits(double magnitude) {
  char buf[64];
  for (int precision = 1; precision <= 16; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, magnitude);
    if (precision == 16 || std::strtod(buf, nullptr) == magnitude) break;
  }
  // buf is "d.ddddde[+-]xx" or "de[+-]xx".
  Digits d;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (std::isdigit(static_cast<unsigned char>(*p))) d.digits += *p;
  d.exponent = std::atoi(p + 1);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isSign(char c) { return c == '+' || c == '-'; }
bool isExponentMark(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// Up to 2^53 as a whole number over a power of ten up to 10^22: both are exact doubles, so the
// one rounded division is the nearest double, as strtod would read it.
constexpr std::uint64_t kMaxExactWhole = std::uint64_t{1} << 53;
constexpr size_t kMaxExactDecimals = 22;
double exactDecimal(bool negative, std::uint64_t digits, size_t decimals) {
  static constexpr double kPowers[kMaxExactDecimals + 1] = {
      1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const double magnitude = static_cast<double>(digits) / kPowers[decimals];
  return negative ? -magnitude : magnitude;
}

}  // namespace

std::string basicStr(double value) {
  if (std::isnan(value)) value = 0;
  if (std::isinf(value)) value = std::copysign(std::numeric_limits<double>::max(), value);
  std::string out = value < 0 ? "-" : " ";
  if (value == 0) return " 0";
  Digits d = shortestDigits(std::fabs(value));
  int e = d.exponent;
  if (e >= -5 && e < 16) {
    if (e >= 0) {
      std::string whole = d.digits.substr(0, std::min(d.digits.size(), static_cast<size_t>(e + 1)));
      whole.resize(static_cast<size_t>(e + 1), '0');
      out += whole;
      if (d.digits.size() > static_cast<size_t>(e + 1))
        out += "." + d.digits.substr(static_cast<size_t>(e + 1));
    } else {
      out += "." + std::string(static_cast<size_t>(-e - 1), '0') + d.digits;
    }
    return out;
  }
  out += d.digits.substr(0, 1);
  if (d.digits.size() > 1) out += "." + d.digits.substr(1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "D%c%02d", e < 0 ? '-' : '+', std::abs(e));
  return out + exp;
}

std::string basicPrint(double value) { return basicStr(value) + " "; }

namespace {

// scanVal into v, and where the number it has read ends in the text: after the exponent's
// digits, before an exponent mark without digits.
const char* scanNumber(std::string_view text, ValDigits& v) {
  // Leading blanks are skipped; then the number runs up to the first character that cannot
  // continue it (a blank inside a number ends it: "1 2" reads as 1).
  const char* p = text.data();
  const char* const end = p + text.size();
  auto run = [&] {
    const char* const from = p;
    while (p < end && isDigit(*p)) ++p;
    return std::string_view(from, static_cast<size_t>(p - from));
  };
  while (p < end && isBlank(*p)) ++p;
  v.negative = p < end && *p == '-';
  if (p < end && isSign(*p)) ++p;
  v.whole = run();
  v.fraction = {};
  if (p < end && *p == '.') {
    ++p;
    v.fraction = run();
  }
  v.exponent = {};
  if (!v.any()) {
    v.negative = false;
    return p;
  }
  if (p < end && isExponentMark(*p)) {
    const char* const numberEnd = p;
    const char* const mark = ++p;
    if (p < end && isSign(*p)) ++p;
    if (run().empty()) return numberEnd;
    v.exponent = std::string_view(mark, static_cast<size_t>(p - mark));
  }
  return p;
}

}  // namespace

ValDigits scanVal(std::string_view text) {
  ValDigits v;
  scanNumber(text, v);
  return v;
}

bool plainDigits(std::string_view text, ValDigits& digits) {
  const char* p = scanNumber(text, digits);
  const char* const end = text.data() + text.size();
  while (p < end && isBlank(*p)) ++p;
  return p == end && digits.any() && digits.exponent.empty();
}

double valOf(const ValDigits& v) {
  if (!v.any()) return 0;
  if (v.exponent.empty() && v.fraction.size() <= kMaxExactDecimals) {
    std::uint64_t m = 0;
    bool exact = true;
    for (std::string_view part : {v.whole, v.fraction})
      for (size_t i = 0; exact && i < part.size(); ++i) {
        m = m * 10 + static_cast<std::uint64_t>(part[i] - '0');
        exact = m <= kMaxExactWhole;
      }
    if (exact) return exactDecimal(v.negative, m, v.fraction.size());
  }
  std::string number = v.negative ? "-" : "";
  number += v.whole;
  number += '.';
  number += v.fraction;
  if (!v.exponent.empty()) {
    number += 'e';
    number += v.exponent;
  }
  double value = std::strtod(number.c_str(), nullptr);
  if (std::isinf(value)) value = std::copysign(std::numeric_limits<double>::max(), value);
  return value;
}

double basicVal(std::string_view text) {
  // Plain digits with an optional point, the usual field text, are read in one pass with the
  // arithmetic of valOf; anything else (an exponent mark, more digits than that arithmetic
  // holds) goes the whole way.
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end && isBlank(*p)) ++p;
  bool negative = false;
  if (p < end && isSign(*p)) negative = *p++ == '-';
  std::uint64_t m = 0;
  bool any = false;
  const auto digits = [&] {
    for (; p < end && isDigit(*p); ++p) {
      m = m * 10 + static_cast<std::uint64_t>(*p - '0');
      if (m > kMaxExactWhole) return false;
      any = true;
    }
    return true;
  };
  if (!digits()) return valOf(scanVal(text));
  size_t decimals = 0;
  if (p < end && *p == '.') {
    const char* const point = ++p;
    if (!digits()) return valOf(scanVal(text));
    decimals = static_cast<size_t>(p - point);
  }
  if (!any) return 0;
  if ((p < end && isExponentMark(*p)) || decimals > kMaxExactDecimals) return valOf(scanVal(text));
  return exactDecimal(negative, m, decimals);
}

int cintRound(double value) {
  double r = std::nearbyint(value);  // the default rounding mode: halves to even
  if (!(r >= -32768.0 && r <= 32767.0))
    throw std::overflow_error("overflow converting " + basicStr(value) + " to an integer");
  return static_cast<int>(r);
}

}  // namespace lister
