/*
 * Checks a decimal number type that keeps up to 34 significant digits, from reading text through
 * sums, quotients and rounding to powers. The tests build values with d, and shown turns a result
 * back into digits and exponent where the exact digits matter and numeric equality would not
 * reveal them. A result that does not exist or is too large comes back as a value that is not
 * finite, which callers must ask for with isFinite.
 */
#include "evaluate/decimal_number.h"

#include <gtest/gtest.h>

#include <string>

namespace lister {
namespace {

Decimal d(const char* text) { return Decimal::fromText(text); }

// The digits of a value as digits "E" exponent, "-" in front of a negative one.
std::string shown(const Decimal& x) {
  // The digits carry no trailing zeros and the point moves into the exponent: 403412.39 shows as
  // 40341239E-2. A zero is written as "0", and the expected "0E0" also demands exponent 0 and no
  // sign.
  const DecimalDigits digits = x.digits();
  return (digits.negative ? "-" : "") + (digits.isZero() ? "0" : digits.digits) + "E" +
         std::to_string(digits.exponent);
}

TEST(Decimal, TextsAreReadExactlyAsVALReadsThem) {
  // Reading stops at the first character that cannot continue the number, so "12ABC" is 12 and
  // "ABC" is 0. D introduces an exponent just as E does.
  const std::pair<const char*, const char*> cases[] = {
      {"403412.39", "40341239E-2"},
      {"  -0012.50", "-125E-1"},
      {".05", "5E-2"},
      {"1.5E12", "15E11"},
      {"2.5D-3", "25E-4"},
      {"1 2", "1E0"},
      {"12ABC", "12E0"},
      {"ABC", "0E0"},
      {"-", "0E0"},
      {"-0.00", "0E0"},
      {"1234567890123456789", "1234567890123456789E0"},
      {" -9999999999.999999999 ", "-9999999999999999999E-9"},
      {"0.000000000000000010", "1E-17"},
      {"99999999999999999999", "99999999999999999999E0"},
      {"9999999999999999999999999999999999", "9999999999999999999999999999999999E0"},
      // beyond 34 digits the value is rounded, halves to the even neighbour
      {"12345678901234567890123456789012345", "1234567890123456789012345678901234E1"},
      {"12345678901234567890123456789012355", "1234567890123456789012345678901236E1"},
      {"1234567890123456789012345678901234500001", "1234567890123456789012345678901235E6"},
      {"99999999999999999999999999999999995", "1E35"},
      {"1E-99999", "0E0"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(shown(d(text)), expected) << text;
  // Beyond the range: the largest value of the sign, as VAL gives.
  EXPECT_EQ(shown(d("-1E99999")), "-9999999999999999999999999999999999E6111");
  // The text stands for -12500; without the zeros at both ends that is 125 with exponent 2.
  EXPECT_EQ(DecimalDigits::ofText(" -0012.5000E+3").digits, "125");
  EXPECT_EQ(DecimalDigits::ofText(" -0012.5000E+3").exponent, 2);
}

TEST(Decimal, SumsAndProductsAreExactQuotientsRoundedTo34Digits) {
  EXPECT_EQ(d("0.1") + d("0.2"), d("0.3"));
  EXPECT_EQ(d("15") * d("368.64"), d("5529.6"));
  // The product has 30 digits, which fit into 34, so nothing may be rounded.
  EXPECT_EQ(d("999999999999999") * d("999999999999999"), d("999999999999998000000000000001"));
  EXPECT_EQ(d("123456789012.345") - d("123456789012.346"), d("-0.001"));
  EXPECT_EQ(shown(Decimal(1) / Decimal(3)), "3333333333333333333333333333333333E-34");
  EXPECT_EQ(shown(Decimal(2) / Decimal(3)), "6666666666666666666666666666666667E-34");
  EXPECT_EQ(Decimal(10) / Decimal(4), d("2.5"));
  // Binary fractions cannot hold 0.01 and would drift over so many additions; the decimal sum must
  // hit 327.67 exactly.
  Decimal sum;
  for (int i = 0; i < 32767; ++i) sum += d("0.01");
  EXPECT_EQ(sum, d("327.67"));
  EXPECT_EQ(shown(d("-5.00") + d("3.00")), "-2E0");
  EXPECT_EQ(shown(d("-3.00") + d("5.00")), "2E0");
  EXPECT_FALSE((d("0.10") + d("-0.10")).digits().negative);
  // The carry runs through all 34 nines, and the resulting 1 with its zeros shrinks to one digit
  // with exponent 34.
  EXPECT_EQ(shown(d("9999999999999999999999999999999999") + Decimal(1)), "1E34");
  EXPECT_EQ(shown(d("-9999999999999999999999999999999999") - Decimal(1)), "-1E34");
  EXPECT_FALSE((Decimal(1) / Decimal()).isFinite());
  EXPECT_FALSE((Decimal() / Decimal()).isFinite());
  EXPECT_TRUE(d("-0.01") < Decimal());
  EXPECT_FALSE(d("-0") < Decimal());
  EXPECT_TRUE(d("-0").isZero());
  EXPECT_EQ(d("-7.25").abs(), d("7.25"));
  EXPECT_EQ(-d("7.25"), d("-7.25"));
  EXPECT_DOUBLE_EQ(d("403412.39").toDouble(), 403412.39);
}

TEST(Decimal, WholePartRoundingAndWholeNumbers) {
  // wholePart goes down to the next lower whole number instead of cutting the decimals off: -0.5
  // gives -1, not 0.
  const std::pair<const char*, const char*> whole[] = {
      {"7.9", "7"}, {"-2.5", "-3"}, {"-3", "-3"}, {"0.5", "0"}, {"-0.5", "-1"}, {"1E3", "1000"}};
  for (const auto& [text, expected] : whole) EXPECT_EQ(d(text).wholePart(), d(expected)) << text;
  // The argument counts significant digits, not decimals: three digits of 1.2345 are 1.23.
  EXPECT_EQ(d("1.2345").rounded(3), d("1.23"));
  EXPECT_EQ(d("1.235").rounded(3), d("1.24"));
  EXPECT_EQ(d("1.245").rounded(3), d("1.24"));  // halves to even
  EXPECT_EQ(d("-999.5").rounded(3), d("-1000"));
  // A third times three is 34 nines after the point; rounding to 32 digits carries them up to 1.
  EXPECT_EQ(shown((Decimal(1) / Decimal(3) * Decimal(3)).rounded(32)), "1E0");
  // wholeNumber succeeds for a value without a fraction whose size is within the limit, and n then
  // holds it. 11E17 would still fit a long long but is refused because it exceeds the limit of
  // 10^18.
  long long n = 0;
  EXPECT_TRUE(d("5.000").wholeNumber(1000, n));
  EXPECT_EQ(n, 5);
  EXPECT_TRUE(d("-12E1").wholeNumber(1000, n));
  EXPECT_EQ(n, -120);
  EXPECT_FALSE(d("5.5").wholeNumber(1000, n));
  EXPECT_FALSE(d("1E20").wholeNumber(1000, n));
  EXPECT_FALSE(d("9999999999999999999999999999999999E18").wholeNumber(1000, n));
  EXPECT_FALSE(d("11E17").wholeNumber(1'000'000'000'000'000'000LL, n));
}

TEST(Decimal, PowersWholeInDecimalOthersTo24Digits) {
  EXPECT_EQ(power(Decimal(2), Decimal(10)), Decimal(1024));
  EXPECT_EQ(power(d("1.1"), Decimal(2)), d("1.21"));
  EXPECT_EQ(power(d("1.05"), Decimal(30)).rounded(25), d("4.321942375150662009157288"));
  EXPECT_EQ(power(Decimal(2), Decimal(-2)), d("0.25"));
  EXPECT_EQ(power(Decimal(7), Decimal()), Decimal(1));
  EXPECT_EQ(power(Decimal(2), d("0.5")), d("1.41421356237309504880169"));
  EXPECT_EQ(power(d("1.05"), d("2.5")), d("1.12972632194704572175012"));
  EXPECT_EQ(power(d("123.456"), d("-1.75")), d("0.000218702449461555244441887"));
  EXPECT_EQ(power(Decimal(4), d("0.5")), Decimal(2));
  // The exponent is 34 threes, slightly less than a third, so the true power lies just below 2;
  // rounding to 24 digits makes it exactly 2.
  EXPECT_EQ(power(Decimal(8), Decimal(1) / Decimal(3)), Decimal(2));
  EXPECT_TRUE(power(Decimal(), d("0.5")).isZero());
  // The two ends of the range behave differently: a power that is too large is not finite, one
  // that is too small is plain 0.
  EXPECT_FALSE(power(Decimal(10), d("7000.5")).isFinite());
  EXPECT_TRUE(power(Decimal(10), d("-7000.5")).isZero());
  EXPECT_FALSE(power(Decimal(-8), d("0.5")).isFinite());
  EXPECT_FALSE(power(Decimal(), Decimal(-1)).isFinite());
  EXPECT_FALSE(power(Decimal(10), Decimal(7000)).isFinite());
}

}  // namespace
}  // namespace lister
