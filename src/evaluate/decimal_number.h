// Decimal numbers for the values a report adds, averages and computes: field texts read
// exactly ("403412.39" is that value, not the nearest binary fraction), 34 significant digits,
// so that sums of money over any number of records a report can hold never lose a cent.
//
// A Decimal is an IEEE 754 decimal128 value (the compiler's decimal floating point): sums,
// differences and products are exact while the result has at most 34 digits, quotients are
// correctly rounded to 34 digits.  The type is kept in its 128-bit encoding here so that only
// its own source file depends on the compiler's decimal support.
#pragma once

#include <string>
#include <string_view>

namespace lister {

struct ValDigits;

// A number as its decimal digits: (negative ? -1 : 1) x digits x 10^exponent, the digits
// without leading zeros (empty for 0, which is never negative).  Any length: the exact value
// of a text however many digits it has.
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  int exponent = 0;

  // The number that VAL reads at the start of a text (platform/basic_num: blanks skipped,
  // reading stops at the first character that cannot continue a number, no digits read as 0),
  // exactly.  Exponents are held within +-6200, beyond which every value prints alike.
  static DecimalDigits ofText(std::string_view text);
  bool isZero() const { return digits.empty(); }
};

class Decimal {
 public:
  static constexpr int kDigits = 34;
  // The coefficient's bits in the encoding, and its largest canonical value, 10^34 - 1.
  static constexpr unsigned __int128 kCoefficientMask =
      (static_cast<unsigned __int128>(1) << 113) - 1;
  static constexpr unsigned __int128 kLargestCoefficient =
      static_cast<unsigned __int128>(999'999'999'999'999'999ULL) * 10'000'000'000'000'000ULL +
      9'999'999'999'999'999ULL;

  Decimal();  // 0
  explicit Decimal(long long whole);

  // The number VAL reads at the start of a text, exactly up to 34 significant digits (more are
  // rounded to 34); a value beyond the decimal range gives the largest value of its sign.
  static Decimal fromText(std::string_view text);
  // The same for the digits VAL has read of a text (scanVal, plainDigits).
  static Decimal fromDigits(const ValDigits& digits);
  // The value of a binary number exactly, rounded to 34 significant digits.
  static Decimal fromBinary(long double x);

  double toDouble() const;
  long double toLongDouble() const;
  // False for the results of undefined operations (0 / 0, an even root of a negative number)
  // and for overflows.
  bool isFinite() const;
  bool isZero() const;
  // Whole numbers only: the value when it lies within +-limit.
  bool wholeNumber(long long limit, long long& value) const;

  Decimal operator-() const;
  Decimal abs() const;
  // The largest whole number not above the value (the whole part of -2.5 is -3).
  Decimal wholePart() const;
  // The value rounded to `significant` digits, halves to the even neighbour.
  Decimal rounded(int significant) const;
  // The exact digits of the value (a finite one; others give 0).
  DecimalDigits digits() const;

  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  friend Decimal operator/(const Decimal& a, const Decimal& b);
  Decimal& operator+=(const Decimal& x) {
    if (!addCoefficients(bits_, x.bits_, bits_)) *this = *this + x;
    return *this;
  }
  Decimal& operator-=(const Decimal& x) { return *this = *this - x; }
  friend bool operator==(const Decimal& a, const Decimal& b);
  friend bool operator<(const Decimal& a, const Decimal& b);
  friend bool operator>(const Decimal& a, const Decimal& b) { return b < a; }

 private:
  struct Bits {};
  Decimal(Bits, unsigned __int128 bits) : bits_(bits) {}

  // The sum of two values of the same sign and exponent (the bits above their coefficients of
  // 113 bits) - every total of a column of money - as integers, which is the exact sum the
  // decimal addition gives; false when the general addition is needed.  A special value, or
  // a coefficient too large to be canonical, makes the sum too large as well.
  static bool addCoefficients(unsigned __int128 a, unsigned __int128 b, unsigned __int128& sum) {
    if ((a >> 113) != (b >> 113) || ((a >> 125) & 3) == 3) return false;
    const unsigned __int128 c = (a & kCoefficientMask) + (b & kCoefficientMask);
    if (c > kLargestCoefficient) return false;
    sum = (a & ~kCoefficientMask) | c;
    return true;
  }

  unsigned __int128 bits_;
};

// base raised to the power x: whole powers by repeated multiplication (exact while the result
// has at most 34 digits), others as e^(x ln base) carried to about 30 digits and rounded to 24;
// not finite for a negative base with a fractional power and for 0 to a negative one.
Decimal power(const Decimal& base, const Decimal& x);

}  // namespace lister
