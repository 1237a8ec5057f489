#include "sift/sort_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace lister {
namespace {

// Right-aligned fixed-point text, as the number formatter gives it for values that fit.
std::string fixedPoint(std::string_view value, int width, int decimals) {
  double x = std::strtod(std::string(value).c_str(), nullptr);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, x);
  return buf;
}
std::string identity(std::string_view s) { return std::string(s); }
std::string upper(std::string_view s) {
  std::string t(s);
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

std::string key(const SortKeyPart& p, const KeyMapper& map = identity) {
  return sortKeyPortion(p, "07/04/2031", fixedPoint, map);
}

SortKeyPart numeric(std::string_view v, bool descending = false) {
  return {v, 7, true, 2, 1, 7, descending};
}

TEST(SortKey, NumericKeysOrderAsNumbersIncludingNegatives) {
  const std::vector<std::string> values = {"-1234.50", "-100", "-99.99", "-12.5",
                                           "-12",      "-0.5", "0",      "0.25",
                                           "7",        "12",   "99.99",  "1234.5"};
  for (bool descending : {false, true}) {
    std::vector<std::string> keys;
    for (const auto& v : values) keys.push_back(key(numeric(v, descending)));
    for (size_t i = 1; i < keys.size(); ++i) {
      if (descending)
        EXPECT_LT(keys[i], keys[i - 1]) << values[i - 1] << " before " << values[i];
      else
        EXPECT_LT(keys[i - 1], keys[i]) << values[i - 1] << " before " << values[i];
      EXPECT_EQ(keys[i].size(), 10u);
    }
  }
}

TEST(SortKey, NegativeMarkIsCode31) {
  std::string k = key(numeric("-12"));
  EXPECT_EQ(k, std::string("    ") + '\x1f' + "87.99");
}

TEST(SortKey, DescendingInvertsEveryByte) {
  SortKeyPart p{"09\xF0", 3, false, 0, 1, 3, true};
  std::string k = key(p);
  ASSERT_EQ(k.size(), 3u);
  EXPECT_EQ(static_cast<unsigned char>(k[0]), 255 - '0');
  EXPECT_EQ(static_cast<unsigned char>(k[1]), 255 - '9');
  EXPECT_EQ(static_cast<unsigned char>(k[2]), 255 - 0xF0);
  // Larger texts sort first, high bytes included.
  SortKeyPart q{"\xF1  ", 3, false, 0, 1, 3, true};
  EXPECT_LT(key(q), key(p));
}

TEST(SortKey, KeyMapAppliedBeforeInversion) {
  SortKeyPart lower{"abc", 3, false, 0, 1, 3, true};
  SortKeyPart capital{"ABC", 3, false, 0, 1, 3, true};
  SortKeyPart after{"ABD", 3, false, 0, 1, 3, true};
  EXPECT_EQ(key(lower, upper), key(capital, upper));
  EXPECT_LT(key(after, upper), key(lower, upper));
}

TEST(SortKey, DateKeysBecomeYearMonthDay) {
  struct Case {
    const char* value;
    int length;
    const char* expected;
  };
  const Case cases[] = {
      {"12/31/1999", 10, "  19991231"},
      {"01-02-2000", 10, "  20000102"},
      {"12/31/99", 8, "  991231"},
      {"MM/DD/YYYY", 10, "  20310704"},  // today
      {"MM/DD/YY", 8, "  310704"},
      {"1231/1999X", 10, "1231/1999X"},  // no separators: compared as text
  };
  for (const Case& c : cases) {
    SortKeyPart p{c.value, c.length, false, 0, 1, c.length, false};
    EXPECT_EQ(key(p), c.expected) << c.value;
  }
}

TEST(SortKey, PartialTextKeyIsPaddedToTheFieldLength) {
  SortKeyPart p{"ABCDEFGH", 8, false, 0, 3, 2, false};
  EXPECT_EQ(key(p), "CD      ");
  SortKeyPart whole{"ABC", 3, false, 0, 1, 3, false};
  EXPECT_EQ(key(whole), "ABC");
  SortKeyPart beyond{"AB", 8, false, 0, 5, 2, false};
  EXPECT_EQ(key(beyond), std::string(8, ' '));
}

}  // namespace
}  // namespace lister
