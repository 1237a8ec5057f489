/*
 * Implements Decimal, a 34-digit decimal number held as the raw bits of a decimal128. Arithmetic
 * copies the bits into the library type with toDec and back with bitsOf, apart from integer
 * shortcuts for addition; parsing, rounding and digit extraction take the encoding apart with
 * decode and rebuild it with encode. Text comes in through scanVal, whose digit groups feed
 * fromDigits and DecimalDigits::ofText. power rests on all of this: whole exponents by repeated
 * squaring, others through logarithm and exponential.
 */
#include "evaluate/decimal_number.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <decimal/decimal>

#include "platform/basic_num.h"

#if !defined(__DECIMAL_BID_FORMAT__)
#error "Decimal expects the binary integer encoding of decimal128"
#endif

namespace lister {

namespace {

using u128 = unsigned __int128;
using Dec = std::decimal::decimal128;

// The decimal128 encoding used here: sign in bit 127, then either the biased exponent (14
// bits) and the coefficient (113 bits), or, when bits 126..125 are both set, a special value:
// bits 126..123 all set for infinities and NaN, otherwise a coefficient too large to be
// canonical, which counts as 0.
constexpr int kExponentBias = 6176;
// With the bias added, the exponent runs from 0 to 12287, so its top two bits are never both set,
// which is the mark of a special value.
constexpr int kMaxExponent = 6111;
constexpr int kMinExponent = -6176;
constexpr u128 kCoefficientMask = Decimal::kCoefficientMask;

// Ends at 10^38, the largest power of ten that fits in 128 bits. Code that indexes it must check
// the size first.
constexpr std::array<u128, 39> kPowersOfTen = [] {
  std::array<u128, 39> p{};
  p[0] = 1;
  for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();
constexpr u128 kLargestCoefficient = Decimal::kLargestCoefficient;
static_assert(kLargestCoefficient == kPowersOfTen[Decimal::kDigits] - 1);

// A finite value is coefficient * 10^exponent, with the sign held apart so that a zero can keep
// one.
struct Parts {
  bool negative = false;
  u128 coefficient = 0;
  int exponent = 0;
};

// Checks nothing: a coefficient or exponent out of range would spill into the neighbouring bits.
// Callers with an open range go through encodeInRange.
u128 encode(bool negative, u128 coefficient, int exponent) {
  return (u128{negative} << 127) | (static_cast<u128>(exponent + kExponentBias) << 113) |
         coefficient;
}

bool special(u128 bits) { return ((bits >> 125) & 3) == 3; }

Parts decode(u128 bits) {
  Parts p;
  p.negative = (bits >> 127) != 0;
  // Infinities and NaN come out as zero as well, so callers that must tell them apart test
  // isFinite or special first.
  if (special(bits)) return p;
  p.exponent = static_cast<int>((bits >> 113) & 0x3FFF) - kExponentBias;
  p.coefficient = bits & kCoefficientMask;
  if (p.coefficient > kLargestCoefficient) p.coefficient = 0;
  return p;
}

Dec toDec(u128 bits) {
  Dec d;
  std::memcpy(static_cast<void*>(&d), &bits, sizeof d);
  return d;
}

u128 bitsOf(Dec d) {
  u128 bits;
  std::memcpy(&bits, static_cast<const void*>(&d), sizeof bits);
  return bits;
}

int digitCount(u128 c) {
  // Zero counts as one digit.
  int n = 1;
  while (n < static_cast<int>(kPowersOfTen.size()) && c >= kPowersOfTen[static_cast<size_t>(n)])
    ++n;
  return n;
}

// A coefficient of at most 34 digits and any exponent, brought into the encodable range: a
// small coefficient takes zeros on to lower a large exponent, a tiny value loses its last
// digits; beyond the range a value becomes the largest of its sign.
u128 encodeInRange(bool negative, u128 coefficient, long exponent) {
  if (coefficient == 0) return encode(negative, 0, 0);
  // 5E6113 becomes 500E6111: the same value, with an exponent that can be encoded.
  while (exponent > kMaxExponent && coefficient <= kLargestCoefficient / 10) {
    coefficient *= 10;
    --exponent;
  }
  if (exponent > kMaxExponent) return encode(negative, kLargestCoefficient, kMaxExponent);
  while (exponent < kMinExponent && coefficient != 0) {
    // Digits are cut off here, not rounded.
    coefficient /= 10;
    ++exponent;
  }
  if (coefficient == 0) return encode(negative, 0, 0);
  return encode(negative, coefficient, static_cast<int>(exponent));
}

// The exponent text of a scanned number ("+12", "-3", "7"), held within +-limit.
long exponentValue(std::string_view text, long limit) {
  long e = 0;
  bool negative = false;
  for (char c : text) {
    if (c == '-') negative = true;
    // No more digits are added once e is over the limit, so a long exponent can't overflow. With
    // limit 6200, "99999" stops at 9999 and is then held to 6200.
    if (c >= '0' && c <= '9' && e <= limit) e = e * 10 + (c - '0');
  }
  if (e > limit) e = limit;
  return negative ? -e : e;
}

// The sum of two finite values of the same exponent and of different signs as integers, which
// is the exact sum the decimal addition gives, without its cost; false when the general
// addition is needed.
bool subtractAsIntegers(u128 a, u128 b, u128& sum) {
  constexpr u128 kExponentMask = u128{0x3FFF} << 113;
  // Equal exponents mean equal scales, so the coefficients can be subtracted as they stand: 5.00
  // and -7.25 are 500 and 725, giving 225 with the sign of the larger, -2.25.
  if (special(a) || special(b) || (a & kExponentMask) != (b & kExponentMask) ||
      (a >> 127) == (b >> 127))
    return false;
  const Parts x = decode(a), y = decode(b);
  const bool larger = x.coefficient >= y.coefficient;
  const u128 c = larger ? x.coefficient - y.coefficient : y.coefficient - x.coefficient;
  // Equal magnitudes cancel to a positive zero.
  sum = encode(c != 0 && (larger ? x.negative : y.negative), c, x.exponent);
  return true;
}

}  // namespace

DecimalDigits DecimalDigits::ofText(std::string_view text) {
  const ValDigits v = scanVal(text);
  std::string_view whole = v.whole, fraction = v.fraction;
  // The digits will be read as one integer, so each fraction digit lowers the exponent by one and
  // each trailing zero dropped raises it again. "0120.50" ends as digits 1205 with exponent -1.
  // Unlike fromDigits, nothing is rounded.
  int exponent =
      static_cast<int>(exponentValue(v.exponent, 6200)) - static_cast<int>(fraction.size());
  for (; !fraction.empty() && fraction.back() == '0'; ++exponent) fraction.remove_suffix(1);
  // Zeros at the end of the whole part may go only when no fraction digits follow: 1200 is 12 with
  // exponent 2, but 10.5 needs its zero.
  if (fraction.empty())
    for (; !whole.empty() && whole.back() == '0'; ++exponent) whole.remove_suffix(1);
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  // Leading zeros of the fraction go without touching the exponent, which already counts them:
  // 0.05 is 5 with exponent -2.
  if (whole.empty())
    while (!fraction.empty() && fraction.front() == '0') fraction.remove_prefix(1);
  if (whole.empty() && fraction.empty()) return DecimalDigits{};
  DecimalDigits d;
  d.negative = v.negative;
  d.exponent = exponent;
  d.digits.reserve(whole.size() + fraction.size());
  d.digits.append(whole);
  d.digits.append(fraction);
  return d;
}

Decimal::Decimal() : bits_(encode(false, 0, 0)) {}

Decimal::Decimal(long long whole) {
  // Adding 1 before negating keeps the smallest long long from overflowing.
  const u128 magnitude = whole < 0 ? static_cast<u128>(-(whole + 1)) + 1 : static_cast<u128>(whole);
  bits_ = encode(whole < 0, magnitude, 0);
}

Decimal Decimal::fromText(std::string_view text) { return fromDigits(scanVal(text)); }

Decimal Decimal::fromDigits(const ValDigits& v) {
  // Up to 19 digits without an exponent - any field of money - make their coefficient in one
  // machine word, every digit taken and none dropped, and an exponent within the range.
  if (v.exponent.empty() && v.whole.size() + v.fraction.size() <= 19) {
    std::uint64_t c = 0;
    for (char d : v.whole) c = c * 10 + static_cast<unsigned>(d - '0');
    for (char d : v.fraction) c = c * 10 + static_cast<unsigned>(d - '0');
    // The written scale is kept, so 12.50 is 1250 with exponent -2; a zero takes exponent 0.
    const int exponent = c == 0 ? 0 : -static_cast<int>(v.fraction.size());
    return Decimal(Bits{}, encode(v.negative, c, exponent));
  }
  u128 coefficient = 0;
  int taken = 0;
  long exponent = 0;
  int dropped = 0;
  char firstDropped = '0';
  bool sticky = false;
  // Takes the first 34 digits after any leading zeros. Later digits only scale the exponent, if
  // they are in the whole part, and leave behind what rounding needs: the first one dropped, and
  // whether a nonzero digit followed it.
  auto take = [&](std::string_view digits, bool fraction) {
    for (char c : digits) {
      if (taken == 0 && c == '0') {
        if (fraction) --exponent;
      } else if (taken < kDigits) {
        coefficient = coefficient * 10 + static_cast<unsigned>(c - '0');
        ++taken;
        if (fraction) --exponent;
      } else {
        if (!fraction) ++exponent;
        if (dropped++ == 0)
          firstDropped = c;
        else if (c != '0')
          sticky = true;
      }
    }
  };
  take(v.whole, false);
  take(v.fraction, true);
  // Rounds half to even: an exact half goes up only when the last kept digit is odd.
  if (firstDropped > '5' || (firstDropped == '5' && (sticky || (coefficient & 1) != 0))) {
    // A carry out of 34 nines gives 10^34, which divides by 10 exactly.
    if (++coefficient > kLargestCoefficient) {
      coefficient /= 10;
      ++exponent;
    }
  }
  exponent += exponentValue(v.exponent, 100000);
  return Decimal(Bits{}, encodeInRange(v.negative, coefficient, exponent));
}

Decimal Decimal::fromBinary(long double x) { return Decimal(Bits{}, bitsOf(Dec(x))); }

double Decimal::toDouble() const { return std::decimal::decimal128_to_double(toDec(bits_)); }

long double Decimal::toLongDouble() const {
  return std::decimal::decimal128_to_long_double(toDec(bits_));
}

bool Decimal::isFinite() const { return ((bits_ >> 123) & 0xF) != 0xF; }

// Compared as a number, so a zero of any sign or exponent counts.
bool Decimal::isZero() const { return toDec(bits_) == Dec(0); }

// Gives true only for a finite whole number within +-limit, and writes value only then. The limit
// must not be negative. 12.00 counts as whole: 1200 % 100 is 0, leaving 12.
bool Decimal::wholeNumber(long long limit, long long& value) const {
  if (!isFinite()) return false;
  Parts p = decode(bits_);
  u128 magnitude = p.coefficient;
  if (p.exponent < 0) {
    const int k = -p.exponent;
    // A nonzero coefficient is far below 10^39, so with this exponent it can only be a fraction.
    if (k >= static_cast<int>(kPowersOfTen.size())) {
      if (magnitude != 0) return false;
    } else {
      if (magnitude % kPowersOfTen[static_cast<size_t>(k)] != 0) return false;
      magnitude /= kPowersOfTen[static_cast<size_t>(k)];
    }
  } else if (magnitude != 0) {
    // Comparing against the divided limit comes before the multiplication, which could otherwise
    // overflow 128 bits.
    if (p.exponent > 18 ||
        magnitude > static_cast<u128>(limit) / kPowersOfTen[static_cast<size_t>(p.exponent)])
      return false;
    magnitude *= kPowersOfTen[static_cast<size_t>(p.exponent)];
  }
  if (magnitude > static_cast<u128>(limit)) return false;
  value = p.negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
  return true;
}

Decimal Decimal::operator-() const { return Decimal(Bits{}, bitsOf(-toDec(bits_))); }

Decimal Decimal::abs() const { return Decimal(Bits{}, bits_ & ~(u128{1} << 127)); }

Decimal Decimal::wholePart() const {
  if (!isFinite()) return *this;
  Parts p = decode(bits_);
  if (p.exponent >= 0) return *this;
  const int k = -p.exponent;
  u128 whole = 0, rest = p.coefficient;
  if (k < static_cast<int>(kPowersOfTen.size())) {
    whole = p.coefficient / kPowersOfTen[static_cast<size_t>(k)];
    rest = p.coefficient % kPowersOfTen[static_cast<size_t>(k)];
  }
  // Rounds down, not toward zero: -2.5 has whole 2 and rest 5, and becomes -3.
  if (p.negative && rest != 0) ++whole;
  return Decimal(Bits{}, encode(p.negative && whole != 0, whole, 0));
}

Decimal Decimal::rounded(int significant) const {
  if (!isFinite() || significant < 1 || significant >= kDigits) return *this;
  Parts p = decode(bits_);
  const int count = digitCount(p.coefficient);
  if (p.coefficient == 0 || count <= significant) return *this;
  const int k = count - significant;
  if (p.exponent + k > kMaxExponent) return *this;
  const u128 unit = kPowersOfTen[static_cast<size_t>(k)];
  u128 q = p.coefficient / unit;
  const u128 r = p.coefficient % unit;
  const u128 half = unit / 2;
  // Half to even again: to two digits, 12.5 becomes 12 and 13.5 becomes 14.
  if (r > half || (r == half && (q & 1) != 0)) ++q;
  int exponent = p.exponent + k;
  // Rounding up can add a digit: 99.6 to two digits gives q = 100, which is put back as 10 with
  // the exponent one higher.
  if (q == kPowersOfTen[static_cast<size_t>(significant)]) {
    q /= 10;
    ++exponent;
  }
  return Decimal(Bits{}, encodeInRange(p.negative, q, exponent));
}

DecimalDigits Decimal::digits() const {
  DecimalDigits d;
  if (!isFinite()) return d;
  const Parts p = decode(bits_);
  if (p.coefficient == 0) return d;
  // std::to_string takes no 128-bit integer, so the coefficient is printed in two pieces, the
  // lower one 19 digits wide.
  constexpr std::uint64_t kHalf = 10'000'000'000'000'000'000ULL;  // 10^19
  const auto high = static_cast<std::uint64_t>(p.coefficient / kHalf);
  const auto low = static_cast<std::uint64_t>(p.coefficient % kHalf);
  if (high != 0) {
    d.digits = std::to_string(high);
    const std::string lowText = std::to_string(low);
    // Zeros at the front of the lower piece must be put back, or the digits after it would move
    // up.
    d.digits.append(19 - lowText.size(), '0');
    d.digits += lowText;
  } else {
    d.digits = std::to_string(low);
  }
  const size_t last = d.digits.find_last_not_of('0');
  // Trailing zeros move into the exponent: 1250 with exponent -2 becomes 125 with exponent -1.
  d.exponent = p.exponent + static_cast<int>(d.digits.size() - 1 - last);
  d.digits.resize(last + 1);
  d.negative = p.negative;
  return d;
}

Decimal operator+(const Decimal& a, const Decimal& b) {
  u128 sum;
  // The integer shortcuts are tried first; sum is set only when one of them returns true, and
  // otherwise the library adds.
  if (Decimal::addCoefficients(a.bits_, b.bits_, sum) || subtractAsIntegers(a.bits_, b.bits_, sum))
    return Decimal(Decimal::Bits{}, sum);
  return Decimal(Decimal::Bits{}, bitsOf(toDec(a.bits_) + toDec(b.bits_)));
}
Decimal operator-(const Decimal& a, const Decimal& b) {
  return Decimal(Decimal::Bits{}, bitsOf(toDec(a.bits_) - toDec(b.bits_)));
}
Decimal operator*(const Decimal& a, const Decimal& b) {
  return Decimal(Decimal::Bits{}, bitsOf(toDec(a.bits_) * toDec(b.bits_)));
}
Decimal operator/(const Decimal& a, const Decimal& b) {
  return Decimal(Decimal::Bits{}, bitsOf(toDec(a.bits_) / toDec(b.bits_)));
}
bool operator==(const Decimal& a, const Decimal& b) { return toDec(a.bits_) == toDec(b.bits_); }
bool operator<(const Decimal& a, const Decimal& b) { return toDec(a.bits_) < toDec(b.bits_); }

namespace {

// ln 10 to 34 digits.
const Decimal& logTen() {
  static const Decimal value = Decimal::fromText("2.302585092994045684017991454684364");
  return value;
}

// 10^n exactly.
Decimal powerOfTen(long n) { return Decimal::fromText("1E" + std::to_string(n)); }

// e^z for |z| up to about 2.4: the series of z / 2^10, squared ten times (good to about 31
// digits).
Decimal smallExponential(const Decimal& z) {
  const Decimal r = z / Decimal(1024);
  Decimal term(1), sum(1);
  for (int k = 1; k <= 14; ++k) {
    // term is r^k / k!, made from the term before it.
    term = term * r / Decimal(k);
    sum += term;
  }
  for (int i = 0; i < 10; ++i) sum = sum * sum;
  return sum;
}

// e^z = 10^n e^(z - n ln 10).
Decimal exponential(const Decimal& z) {
  const double tens = z.toDouble() / 2.302585092994046;
  // Dividing by zero yields an infinity; the check also keeps the power of ten within reason.
  if (tens > 6200) return Decimal(1) / Decimal();  // beyond the range
  if (tens < -6200) return Decimal();
  // Taking the nearest n leaves an argument of at most about 1.15, well inside what
  // smallExponential accepts. For z = 5, n is 2 and the result is e^0.3948 * 100, about 148.41.
  const long n = std::lround(tens);
  return smallExponential(z - Decimal(n) * logTen()) * powerOfTen(n);
}

// ln b for b > 0: b = m 10^k with 1 <= m < 10; ln m from the binary logarithm, made good to
// the decimal digits by one Newton step on e^l = m.
Decimal logarithm(const Decimal& b) {
  const DecimalDigits d = b.digits();
  // For 250 the digits are 25 with exponent 1, so k = 2 - 1 + 1 = 2 and m = 2.5.
  const long k = static_cast<long>(d.digits.size()) - 1 + d.exponent;
  const Decimal m = b * powerOfTen(-k);
  Decimal l = Decimal::fromBinary(std::log(m.toLongDouble()));
  // If l is off by e, m * e^-l - 1 is about -e + e^2/2, so the step leaves an error of only about
  // e^2/2.
  l = l + m * smallExponential(-l) - Decimal(1);
  return l + Decimal(k) * logTen();
}

}  // namespace

Decimal power(const Decimal& base, const Decimal& x) {
  long long n = 0;
  if (x.wholeNumber(1'000'000'000'000'000'000LL, n)) {
    Decimal result(1), factor = base;
    // Each set bit of the exponent multiplies in one square: 13 = 1 + 4 + 8 takes three factors.
    // An exponent of 0 skips the loop and gives 1 for any base. The limit of 10^18 above makes -n
    // representable.
    for (unsigned long long m = static_cast<unsigned long long>(n < 0 ? -n : n); m != 0; m >>= 1) {
      if ((m & 1) != 0) result = result * factor;
      if (m > 1) factor = factor * factor;
    }
    return n < 0 ? Decimal(1) / result : result;
  }
  // A negative base has no real power for a fractional exponent, so the result is NaN, made as 0 /
  // 0.
  if (!base.isFinite() || !x.isFinite() || base < Decimal()) return Decimal() / Decimal();
  // Zero has no logarithm and must be answered before the last line.
  if (base.isZero()) return x < Decimal() ? Decimal(1) / Decimal() : Decimal();
  // Rounding to 24 digits drops the tail that the series and the logarithm can't vouch for.
  return exponential(x * logarithm(base)).rounded(24);
}

}  // namespace lister
