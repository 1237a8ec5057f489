#include "platform/basic_num.h"

#include <cctype>
#include <cmath>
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

double basicVal(std::string_view text) {
  // Leading blanks are skipped; then the number runs up to the first character that cannot
  // continue it (a blank inside a number ends it: "1 2" reads as 1).
  std::string number;
  size_t i = 0;
  auto digitsInto = [&](std::string& into) {
    bool any = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      into += text[i++];
      any = true;
    }
    return any;
  };
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool mantissa = digitsInto(number);
  if (i < text.size() && text[i] == '.') {
    ++i;
    number += '.';
    mantissa = digitsInto(number) || mantissa;
  }
  if (!mantissa) return 0;
  if (i < text.size() && std::string_view("EeDd").find(text[i]) != std::string_view::npos) {
    ++i;
    std::string exponent = "e";
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent += text[i++];
    if (digitsInto(exponent)) number += exponent;
  }
  double v = std::strtod(number.c_str(), nullptr);
  if (std::isinf(v)) v = std::copysign(std::numeric_limits<double>::max(), v);
  return v;
}

int cintRound(double value) {
  double r = std::nearbyint(value);  // the default rounding mode: halves to even
  if (!(r >= -32768.0 && r <= 32767.0))
    throw std::overflow_error("overflow converting " + basicStr(value) + " to an integer");
  return static_cast<int>(r);
}

}  // namespace lister
