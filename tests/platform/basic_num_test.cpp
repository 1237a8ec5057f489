/*
 * Checks how numbers are printed and read as text, and how they are rounded to integers. basicStr
 * and basicPrint are compared with fixed texts, basicVal with fixed values and then bit for bit
 * with two references: strtod, and valOf applied to the parts scanVal finds. plainDigits is held
 * to scanVal too, so the short road and the general one cannot drift apart unnoticed. The random
 * texts come from a fixed seed, so a failing one turns up again on the next run.
 */
#include "platform/basic_num.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace lister {
namespace {

// A number that is not negative has a blank where the minus would stand, and the zero before the
// point is dropped. Small and large values change to the D form with at least two exponent digits:
// 0.00001 is still plain but 0.000001 is 1D-06, and 9999999999999998 is plain but 1e16 is 1D+16.
// NaN prints as 0, an infinity as the largest double.
TEST(BasicNum, PrintedForm) {
  struct Case {
    double value;
    const char* str;
  } cases[] = {
      {0, " 0"},
      {1, " 1"},
      {-1, "-1"},
      {0.25, " .25"},
      {-0.75, "-.75"},
      {12.5, " 12.5"},
      {1234.567, " 1234.567"},
      {100, " 100"},
      {0.1 + 0.2, " .3"},  // 16 significant digits at most
      {1.0 / 3, " .3333333333333333"},
      {2.0 / 3, " .6666666666666666"},
      {123456789012345.6, " 123456789012345.6"},
      {9999999999999998, " 9999999999999998"},
      {1e16, " 1D+16"},
      {-1.5e20, "-1.5D+20"},
      {0.00001, " .00001"},
      {0.00001234, " .00001234"},
      {0.000001, " 1D-06"},
      {-2.5e-7, "-2.5D-07"},
      {1e100, " 1D+100"},
      {std::nan(""), " 0"},
      {-INFINITY, "-1.797693134862316D+308"},
  };
  for (const auto& c : cases) EXPECT_EQ(basicStr(c.value), c.str) << c.str;
  // basicPrint gives the same form with one blank after it.
  EXPECT_EQ(basicPrint(-3), "-3 ");
  EXPECT_EQ(basicPrint(7), " 7 ");
}

// Leading blanks are skipped and reading stops at the first character that cannot go on with the
// number. An exponent letter without digits is dropped together with its sign, so "3E+" is 3; a
// text without digits is 0.
TEST(BasicNum, ValReadsLeniently) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},      {"   ", 0},   {"abc", 0},     {"12", 12},        {"  -12.5xyz", -12.5},
      {"+.5", 0.5}, {"1 2 3", 1},  // a blank inside ends the number
      {"- 4", 0},   {"1,234", 1}, {"1E3", 1000},  {"2.5d-2", 0.025}, {"3E", 3},
      {"3E+", 3},   {"1e 2", 1},  {".", 0},       {"-", 0},          {"--5", 0},
      {"007", 7},   {"12-3", 12}, {"1.2.3", 1.2}, {"1D+16", 1e16},   {" .00001234", 0.00001234},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(basicVal(c.text), c.value) << '"' << c.text << '"';
  // A number too large for a double stops at the largest one instead of becoming infinite.
  EXPECT_EQ(basicVal("1E999"), std::numeric_limits<double>::max());
  EXPECT_EQ(basicVal("-1E999"), -std::numeric_limits<double>::max());
}

// Short plain decimals are read without strtod; the value must still be strtod's to the bit,
// at the edges of that shortcut (2^53, 22 decimals, leading zeros) and on random texts.
TEST(BasicNum, ValGivesTheNearestDoubleLikeStrtod) {
  // 9007199254740993 is 2^53 + 1, midway between two doubles, so it shows whether the rounding is
  // right; 90071992547409.93 has the same digits with a point among them.
  std::vector<std::string> texts = {"9007199254740992",
                                    "9007199254740993",
                                    "90071992547409.93",
                                    "0.1",
                                    "-0.0",
                                    "0.0000000000000000000001",
                                    "0.00000000000000000000001",
                                    "000000000000000000000000012.5",
                                    "1.0000000000000000000000",
                                    "4.35",
                                    "-1234567890.12345"};
  std::mt19937_64 random(7);
  for (int n = 0; n < 20000; ++n) {
    std::string t = random() % 2 ? "-" : "";
    // Up to 17 digits before the point and 24 after it fall on both sides of the shortcut's
    // limits. Both counts can be 0: "-." has no digits, and strtod then gives a positive zero,
    // which basicVal must match.
    const int whole = static_cast<int>(random() % 18), fraction = static_cast<int>(random() % 25);
    for (int i = 0; i < whole; ++i) t += static_cast<char>('0' + random() % 10);
    t += '.';
    for (int i = 0; i < fraction; ++i) t += static_cast<char>('0' + random() % 10);
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    const double expected = std::strtod(t.c_str(), nullptr), value = basicVal(t);
    // The bytes are compared because == would take 0.0 for -0.0.
    EXPECT_EQ(std::memcmp(&expected, &value, sizeof value), 0) << t;
  }
}

// VAL reads plain digits in one pass and hands every other form to the scanned parts: both
// roads give the same double to the bit, whichever way a text leaves the plain form.
TEST(BasicNum, ValOfPlainDigitsMatchesTheScannedParts) {
  const std::vector<std::string> texts = {"12",
                                          "  12.50  ",
                                          "\t-7",
                                          "+.5",
                                          "5.",
                                          "-0",
                                          "0012",
                                          "12.5 3",
                                          "12x",
                                          "1.2.3",
                                          "12E3",
                                          "12.5d-1",
                                          "3E",
                                          "3e+",
                                          "7D 2",
                                          "12.5E",
                                          "9007199254740992",
                                          "9007199254740993",
                                          "-900719925474099.3",
                                          "0.0000000000000000000001",
                                          "0.00000000000000000000012",
                                          "123456789012345678901234567890",
                                          "-.",
                                          "+",
                                          ""};
  for (const std::string& t : texts) {
    // scanVal and valOf together are the general road, called here directly so that the shortcut
    // in basicVal has something to be measured against.
    const double expected = valOf(scanVal(t)), value = basicVal(t);
    EXPECT_EQ(std::memcmp(&expected, &value, sizeof value), 0) << '"' << t << '"';
  }
}

// A plain number is read as scanVal reads it; anything after its digits but blanks, and a
// text without digits, is not plain.
TEST(BasicNum, PlainDigitsAreTheScannedPartsOfAPlainNumberOnly) {
  // Digits on one side of the point are enough, as in "5." and "+.5", and blanks or tabs may stand
  // around the number, but not between sign and digits.
  const std::pair<const char*, bool> cases[] = {
      {"12", true},   {"  -12.50  ", true}, {"\t+.5\t", true}, {"5.", true},     {"0012", true},
      {"-0", true},   {"12.5 3", false},    {"12x", false},    {"1.2.3", false}, {"12E3", false},
      {"3E", false},  {"- 5", false},       {"-.", false},     {"+", false},     {"", false},
      {"   ", false}, {"12*", false},       {"1,234", false}};
  for (const auto& [text, plain] : cases) {
    ValDigits digits;
    // The old exponent shows that a plain reading clears the field and does not just leave it
    // alone.
    digits.exponent = "stale";
    ASSERT_EQ(plainDigits(text, digits), plain) << '"' << text << '"';
    if (!plain) continue;
    const ValDigits scanned = scanVal(text);
    EXPECT_EQ(digits.negative, scanned.negative) << text;
    EXPECT_EQ(digits.whole, scanned.whole) << text;
    EXPECT_EQ(digits.fraction, scanned.fraction) << text;
    EXPECT_TRUE(digits.exponent.empty()) << text;
  }
}

TEST(BasicNum, StrAndValRoundTrip) {
  // At most 16 digits are printed and some doubles need 17 to come back exactly, so the test
  // allows a small relative error.
  for (double v : {0.1, -123.456, 1e-9, 6.02214076e23, 1.0 / 7, 32767.0, -0.0001})
    EXPECT_NEAR(basicVal(basicStr(v)), v, std::fabs(v) * 1e-15) << v;
}

TEST(BasicNum, CintRoundsHalvesToEvenAndChecksRange) {
  struct Case {
    double value;
    int rounded;
  } cases[] = {{0.5, 0},    {1.5, 2},  {2.5, 2},         {-2.5, -2},        {-3.5, -4},
               {2.4999, 2}, {2.51, 3}, {32767.4, 32767}, {-32768.5, -32768}};
  for (const auto& c : cases) EXPECT_EQ(cintRound(c.value), c.rounded) << c.value;
  for (double bad : {32767.5, -32768.51, 1e10, std::nan("")})
    EXPECT_THROW(cintRound(bad), std::overflow_error) << bad;
}

}  // namespace
}  // namespace lister
