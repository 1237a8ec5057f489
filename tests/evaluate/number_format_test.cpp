/*
 * Checks how decimal numbers become the fixed-width texts of a printed column. formatNumber
 * rewrites a text in place and returns true when the number does not fit; what it leaves then goes
 * to exponentForm, while a fitting result goes to groupThousands for separators and a currency
 * letter. putColumnNumber must give in one call what that sequence gives. Some tests compare with
 * tables of expected texts, others take two routes to the same number, text against Decimal or
 * plain against exponent notation, and demand the same outcome.
 */
#include "evaluate/number_format.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace lister {
namespace {

// Q: number with decimals, I: whole number, $ and L: printed with the letter in front.
constexpr const char* kFormatChars = "QI$L";

// expected is the text left behind even when overflow is true, and it may then be wider than
// width: 12345678 at width 7 leaves a blank and eight digits.
struct FormatCase {
  const char* text;
  int width;
  int decimals;
  const char* expected;
  bool overflow;
};

TEST(FormatNumber, PlacesValuesCutsDecimalsAndReportsOverflow) {
  const FormatCase cases[] = {
      {"1234.567", 10, 2, "   1234.56", false},  // cut, not rounded
      {"4.35", 6, 2, "  4.35", false},           // no binary artefact 4.34
      {"0.29", 5, 2, " 0.29", false},
      {"  12.50", 8, 1, "    12.5", false},
      {"-1234.5", 10, 2, "  -1234.50", false},
      {"0", 5, 2, " 0.00", false},
      {".05", 5, 3, "0.050", false},
      {"123456", 7, 2, " 123456", false},  // the whole part alone when decimals do not fit
      {"123456.789", 6, 2, "123456", false},
      {"7.9", 3, 0, "  7", false},
      {"-2.5", 3, 0, " -3", false},                // the whole part rounds down
      {"2.9999999999999996", 3, 0, "  2", false},  // the text's own digits, not a double's
      {"12345", 5, 0, "12345", false},             // the sign blank gives way
      {"-12345", 5, 0, "-12345", true},
      {"12345678", 7, 0, " 12345678", true},
      {"1234567", 5, 2, " 1234567.00", true},
      {"1234567890123456", 17, 0, " 1234567890123456", false},  // 16 digits stay exact
      {"0.999999999999999999", 5, 2, " 0.99", false},           // every digit of the text
      {"1234567890123456.78", 19, 2, "1234567890123456.78", false},
      {"*****", 3, 2, "*****", false},
  };
  for (const FormatCase& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(formatNumber(text, c.width, c.decimals), c.overflow)
        << c.text << " width " << c.width << " decimals " << c.decimals;
    EXPECT_EQ(text, c.expected) << c.text << " width " << c.width << " decimals " << c.decimals;
  }
}

// Plain decimal texts take their digits from the text itself; written with an exponent the
// same value goes through the binary rounding.  Both must place it alike.
TEST(FormatNumber, PlainTextGivesTheSameColumnAsItsExponentForm) {
  std::vector<std::string> texts = {"-0.00",
                                    "-0.001",
                                    "0.000000000000000000001",
                                    "999999999999999",
                                    "99999999999999.95",
                                    "000123.4500",
                                    "1.00000000000000000000"};
  // The standard fixes this engine's sequence, and the values are reduced with % rather than a
  // distribution, so a failing text comes back on any platform.
  std::mt19937_64 random(11);
  for (int n = 0; n < 5000; ++n) {
    std::string t = random() % 3 == 0 ? "-" : "";
    // Up to 16 whole and 23 fraction digits. Both counts can be 0, so a lone "." or "-." is tried
    // too.
    const int whole = static_cast<int>(random() % 17), fraction = static_cast<int>(random() % 24);
    for (int i = 0; i < whole; ++i) t += static_cast<char>('0' + random() % 10);
    t += '.';
    for (int i = 0; i < fraction; ++i) t += static_cast<char>('0' + random() % 10);
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    const size_t point = t.find('.');
    std::string digits = t;
    if (point != std::string::npos) digits.erase(point, 1);
    // Dropping the point multiplies by ten per fraction digit, and the exponent takes that back:
    // 000123.4500 has 4 fraction digits and becomes 0001234500E-4. Without a point the exponent is
    // E-0.
    const int fractionLength =
        point == std::string::npos ? 0 : static_cast<int>(t.size() - point - 1);
    const std::string withExponent = digits + "E-" + std::to_string(fractionLength);
    // 25 decimals exceed the longest random fraction, so zeros must be filled in. With the point
    // they leave 4 of the 30 places for sign and whole part, so longer whole parts also exercise
    // the dropping of decimals.
    for (int decimals : {0, 2, 5, 25}) {
      std::string plain = t, exponent = withExponent;
      EXPECT_EQ(formatNumber(plain, 30, decimals), formatNumber(exponent, 30, decimals)) << t;
      EXPECT_EQ(plain, exponent) << t << " decimals " << decimals;
    }
  }
}

// The first place holds a blank or the minus, and a zero before the point is omitted. Sixteen
// nines still print in full while 1E16 takes the D exponent; at the small end 0.00001 prints
// plainly and 0.0000012 does not.
TEST(PrintedNumber, ShortestDigitsUpTo16WithTheExponentOutsideTheirRange) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", " 0"},
      {"-0.00", " 0"},
      {"12.50", " 12.5"},
      {"-0.25", "-.25"},
      {"403412.39", " 403412.39"},
      {"0.00001", " .00001"},
      {"0.0000012", " 1.2D-06"},
      {"9999999999999999", " 9999999999999999"},
      {"1E16", " 1D+16"},
      {"1234567890123456789", " 1.234567890123457D+18"},
      {"0.99999999999999995", " 1"},  // 16 digits, halves to even
      {"0.99999999999999985", " .9999999999999998"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(printedNumber(Decimal::fromText(text)), expected) << text;
  // The quotient has no finite decimal form, so this shows the cut to 16 digits on a computed
  // value rather than on one read from text.
  EXPECT_EQ(printedNumber(Decimal(1) / Decimal(3)), " .3333333333333333");
}

// Totals are formatted from their decimal value as a text of the same digits would be.
TEST(FormatNumber, DecimalValueAsItsText) {
  for (const char* text : {"403412.39", "-1234.5", "0.999999999999999999", "12345678", "-0.001",
                           "1E20", "7.9", "-2.5"}) {
    for (int decimals : {0, 2}) {
      for (int width : {3, 7, 12, 16}) {
        std::string fromText = text, fromValue;
        const bool overflow = formatNumber(fromText, width, decimals);
        // The Decimal overload writes to a separate output string, so the value stays available
        // for exponentForm below.
        EXPECT_EQ(formatNumber(Decimal::fromText(text), fromValue, width, decimals), overflow);
        EXPECT_EQ(fromValue, fromText) << text << " width " << width;
        // After an overflow fromText still holds the number in full, which exponentForm needs as
        // its input; the Decimal overload starts from the value instead.
        if (overflow) {
          exponentForm(fromText, width);
          EXPECT_EQ(exponentForm(Decimal::fromText(text), width), fromText) << text;
        }
      }
    }
  }
  std::string text;
  // Zero divided by zero has no digits to place, so it counts as an overflow at any width tried
  // here and its exponent form is the field filled with asterisks.
  const Decimal undefined = Decimal(0) / Decimal(0);
  EXPECT_TRUE(formatNumber(undefined, text, 5, 2));
  EXPECT_EQ(exponentForm(undefined, 5), "*****");
}

// A field's text with decimals is placed straight from its digits; it must come out as its
// decimal value does, for every sign, zero, padding and width, fitting or not.
TEST(FormatNumber, TextWithDecimalsPlacedAsItsDecimalValue) {
  std::vector<std::string> texts = {
      "",
      "   ",
      "0",
      "-0",
      "-0.00",
      "-0.001",
      "+7.25",
      "  12.5  ",
      "12",
      "-1234.567",
      "000123.4500",
      ".5",
      "-.5",
      "5.",
      "99999.99",
      "12abc",
      "1 2",
      "-",
      ".",
      "0.000001",
      "\t-3.5",
      "1E3",
      "-2.5D-2",
      "12E",
      "-123456789012.3456",
      "1000000",
      "-0.999",
  };
  std::mt19937 random(18);
  for (int i = 0; i < 200; ++i) {
    // A whole part of 0 comes out without a minus, so negative values between -1 and 0 are covered
    // by the fixed texts, such as -0.999.
    const long whole = std::uniform_int_distribution<long>(-999999, 999999)(random);
    const int cents = std::uniform_int_distribution<int>(0, 999)(random);
    // The fraction is not padded: 5 gives .5, not .005, so fractions of one to three digits occur.
    texts.push_back(std::to_string(whole) + "." + std::to_string(cents));
  }
  for (const std::string& text : texts) {
    for (int decimals = 1; decimals <= 5; ++decimals) {
      // Widths start at 0 so that overflow is compared as well; the two texts must agree then too,
      // because the next step reads them.
      for (int width = 0; width <= 14; ++width) {
        std::string fromText = text, fromValue;
        const bool overflow = formatNumber(fromText, width, decimals);
        EXPECT_EQ(formatNumber(Decimal::fromText(text), fromValue, width, decimals), overflow)
            << text << " width " << width << " decimals " << decimals;
        EXPECT_EQ(fromText, fromValue) << text << " width " << width << " decimals " << decimals;
      }
    }
  }
}

// More digits than a value holds: the text's own digits are placed, every one of them.
TEST(FormatNumber, LongTextKeepsAllItsDigits) {
  const std::string whole(140, '7');
  std::string text = "-" + whole + ".256";
  EXPECT_TRUE(formatNumber(text, 10, 2));
  EXPECT_EQ(text, "-" + whole + ".25");
  // 140 digits, the point and 3 decimals take 144 of the 150 places, which leaves 6 leading
  // blanks.
  text = whole + ".5";
  EXPECT_FALSE(formatNumber(text, 150, 3));
  EXPECT_EQ(text, "      " + whole + ".500");
}

struct ExponentCase {
  const char* text;
  int width;
  const char* expected;
};

// The mantissa starts with the point, so the exponent equals the number of whole digits: 12345678
// is .12345678E+8. At width 7 the exponent takes 4 places and the point 1, leaving 3 digits. Width
// 4 keeps just E+8, and width 2 cannot hold even that. 1D+38 would be .1E+39 and gives asterisks
// although 8 places would hold it.
TEST(ExponentForm, CutsDigitsAndFallsBackToAsterisks) {
  const ExponentCase cases[] = {
      {" 12345678", 7, ".123E+8"},
      {" 12345678", 4, "E+8"},
      {" 12345678", 2, "**"},
      {"-1234567", 7, "-.12E+7"},
      {" 1.5D+12", 8, ".150E+13"},
      {" 999999999", 8, ".9999E+9"},
      {" 1000000000", 8, ".100E+10"},
      {"-.0123", 6, "-.1E-1"},
      {" 1D+38", 8, "********"},
      {" 1D+300", 5, "*****"},
      {"**", 5, "**"},
  };
  for (const ExponentCase& c : cases) {
    std::string text = c.text;
    exponentForm(text, c.width);
    EXPECT_EQ(text, c.expected) << c.text << " width " << c.width;
  }
}

// ASSERT stops the test if no overflow is reported, since exponentForm would then work on a text
// already fitted to the field.
TEST(FormatNumber, OverflowThenExponentFormGivesTheFieldWidth) {
  std::string text = "-1234567";
  ASSERT_TRUE(formatNumber(text, 7, 0));
  exponentForm(text, 7);
  EXPECT_EQ(text, "-.12E+7");
  text = "98765432.1";
  ASSERT_TRUE(formatNumber(text, 6, 2));
  exponentForm(text, 6);
  EXPECT_EQ(text, ".98E+8");
}

struct GroupCase {
  const char* text;
  const char* format;
  const char* expected;
};

// The letter and the separators replace leading blanks, so the length stays the same. The letter
// is served first: 1234567.89 behind two blanks gives one to L, and the one left cannot hold two
// separators, so none is set.
TEST(GroupThousands, UsesLeadingBlanksOnlyWhenAllSeparatorsFit) {
  const GroupCase cases[] = {
      {"   1234.56", "%Q", "  1,234.56"},
      {"   1234567.89", "%Q", " 1,234,567.89"},
      {"  -1234.50", "%$", "$-1,234.50"},
      {"  1234567.89", "%L", " L1234567.89"},  // letter placed, no room for both separators
      {"1234.56", "%Q", "1234.56"},
      {" 1234.56", "%Q", "1,234.56"},
      {"   123.45", "%$", "  $123.45"},
      {"  1234567", "#I", "1,234,567"},
      {"  12345", "#I", " 12,345"},
      {"   .123E+8", "%Q", "   .123E+8"},
      {"****", "%$", "****"},
      {"        ", "%Q", "        "},
  };
  for (const GroupCase& c : cases) {
    std::string text = c.text;
    groupThousands(text, c.format, kFormatChars);
    EXPECT_EQ(text, c.expected) << "'" << c.text << "' format " << c.format;
  }
}

TEST(GroupThousands, AfterFormatNumber) {
  std::string text = "1234.567";
  ASSERT_FALSE(formatNumber(text, 10, 2));
  groupThousands(text, "%Q", kFormatChars);
  EXPECT_EQ(text, "  1,234.56");
}

// The general steps serve as the reference for the direct route, over signs, inner blanks,
// exponents and texts that are no numbers.
TEST(PutColumnNumber, WritesWhatTheGeneralStepsGive) {
  const char* texts[] = {"",
                         " ",
                         "0",
                         "-0",
                         "+5",
                         "12",
                         "-12",
                         "007",
                         "1234",
                         "-1234567",
                         "12.5",
                         "-.75",
                         ".5",
                         "1.",
                         "-.",
                         ".",
                         "-0.00",
                         "0.001",
                         "-0.001",
                         "1234.567",
                         "  42",
                         "42  ",
                         "\t-12.50 \t",
                         "+.5 ",
                         "1 .5",
                         "- 5",
                         "12 3",
                         "12abc",
                         "000123.4500",
                         "-999999.999",
                         "1e3",
                         "-1D2",
                         "*",
                         "12*",
                         "9999999999999999",
                         "-9999999999999999",
                         "12345678901234567",
                         "123456789012.345678"};
  const char* formats[] = {"%Q", "%$", "#I", "#L", "$"};
  for (const char* text : texts)
    for (const char* format : formats)
      for (int decimals : {-1, 0, 1, 2, 3, 5})
        for (int width : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 16, 20}) {
          std::string expected = text;
          if (formatNumber(expected, width, decimals))
            exponentForm(expected, width);
          else
            groupThousands(expected, format, kFormatChars);
          // Over the column's blanks in the middle of a line, as a detail line has it, with
          // the digits read by the caller where the text is a plain number.
          std::string line = "ab|" + std::string(static_cast<size_t>(width), ' ') + "|z";
          std::string scratch;
          ValDigits digits;
          // The digits are handed over just when plainDigits accepts the text; otherwise a null
          // pointer makes putColumnNumber work from the text itself.
          const bool plain = plainDigits(text, digits);
          const size_t length =
              putColumnNumber(line, 3, text, plain ? &digits : nullptr, width, decimals,
                              currencyLetter(format, kFormatChars), scratch);
          // The result can be shorter or longer than the column, as E+8 is at width 4. The closing
          // bar must follow it directly, and the returned length tells the caller where the number
          // ends.
          EXPECT_EQ(line, "ab|" + expected + "|z")
              << "'" << text << "' format " << format << " decimals " << decimals << " width "
              << width;
          EXPECT_EQ(length, expected.size()) << "'" << text << "'";
        }
}

// The count is the character's code minus 35, and it holds only while it is below the field
// length; otherwise 2 decimals apply. '+' is 43, so it counts 8, which is not below length 8.
TEST(FieldDecimals, FromCountCharacterLetterAndLength) {
  EXPECT_EQ(fieldDecimals("%Q", 8, kFormatChars), 2);  // '%' = 35 + 2
  EXPECT_EQ(fieldDecimals("&Q", 8, kFormatChars), 3);
  EXPECT_EQ(fieldDecimals("#Q", 8, kFormatChars), 0);
  EXPECT_EQ(fieldDecimals("&I", 8, kFormatChars), 0);  // whole-number letter
  EXPECT_EQ(fieldDecimals("+Q", 8, kFormatChars), 2);  // computed field of length 8
  EXPECT_EQ(fieldDecimals(")$", 6, kFormatChars), 2);  // computed field of length 6
  EXPECT_EQ(fieldDecimals("&Q", 3, kFormatChars), 2);  // count not below the length
}

TEST(PlainNumberText, PrintedFormWithoutExponentOrLeadingBlank) {
  EXPECT_EQ(plainNumberText(Decimal::fromText("12.5")), "12.5");
  EXPECT_EQ(plainNumberText(Decimal::fromText("0.25")), ".25");
  EXPECT_EQ(plainNumberText(Decimal::fromText("-0.75")), "-.75");
  EXPECT_EQ(plainNumberText(Decimal::fromText("1234")), "1234");
  // Where the printed form would need an exponent, the zeros are written out and a 0 stands before
  // the point, unlike .25 above.
  EXPECT_EQ(plainNumberText(Decimal::fromText("0.000001234")), "0.000001234");
  EXPECT_EQ(plainNumberText(Decimal::fromText("-2.5e-7")), "-0.00000025");
  EXPECT_EQ(plainNumberText(Decimal::fromText("1.5e16")), "15000000000000000");
  EXPECT_EQ(plainNumberText(Decimal::fromText("1.25e17")), "125000000000000000");
  EXPECT_EQ(plainNumberText(Decimal::fromText("1e20")), "100000000000000000000");
}

}  // namespace
}  // namespace lister
