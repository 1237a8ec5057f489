#include "sift/sort_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "evaluate/number_format.h"
#include "foundation/input_line.h"
#include "foundation/shared_state.h"
#include "foundation/table_slots.h"

namespace lister {
namespace {

const KeyMap identity{};
const KeyMap upper{"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};

std::string key(const SortKeyPart& p, const KeyMap& map = identity) {
  std::string k;
  appendSortKeyPortion(k, p, "07/04/2031", map);
  return k;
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

// Portions are appended to whatever the buffer holds (an entry's lead bytes, earlier
// portions): each is fitted, mapped and inverted over its own bytes only.
TEST(SortKey, PortionsAppendAfterWhatTheBufferHolds) {
  const SortKeyPart parts[] = {
      {"ab", 4, false, 0, 1, 4, true},         // short text, descending
      {"-12", 7, true, 2, 1, 7, false},        // numeric
      {"ABCDEFGH", 8, false, 0, 3, 2, true},   // part of a text, descending
      {"12/31/99", 8, false, 0, 1, 8, false},  // date
  };
  const std::string lead = std::string("\x01\x00", 2) + "ab-";
  std::string buffer = lead;
  std::string expected = lead;
  for (const SortKeyPart& p : parts) {
    appendSortKeyPortion(buffer, p, "07/04/2031", upper);
    expected += key(p, upper);
  }
  EXPECT_EQ(buffer, expected);
  EXPECT_EQ(buffer.size(), lead.size() + 4 + 10 + 8 + 8);
}

// The key of a record from the report's sort keys: the fields up to the first row whose item
// is 0, a negative item descending, a field whose format's letter covers the whole field
// numeric, each portion as the portion of its field's value and the values taken anew for
// every record.
TEST(SortKey, TheKeyOfARecordIsThePortionsOfItsSortKeysFields) {
  SharedState s;
  s.capacity.maxFields = 4;
  s.sizeTables();
  s.screen.wholeFieldFormatChars = "QI$";
  s.fields.fieldCount = 4;
  const struct {
    const char* format;
    int length;
  } fields[] = {{"AA", 6}, {"%Q", 5}, {"AA", 8}, {"AA", 3}};
  for (int f = 1; f <= 4; ++f) {
    s.fields.fieldFormat.at(f) = fields[f - 1].format;
    s.fields.fieldAttr.at(f, attr::kLength) = fields[f - 1].length;
  }
  const int rows[][3] = {{1, 2, 3}, {-2, 1, 5}, {3, 1, 8}, {0, 1, 3}, {4, 1, 3}};
  for (int k = 1; k <= 5; ++k)
    for (int c = 1; c <= 3; ++c) s.report.sortKeys.at(k, c) = rows[k - 1][c - 1];
  const std::string& whole = s.screen.wholeFieldFormatChars;
  SortKeyMaker maker(s, "07/04/2031", upper);
  const std::vector<std::vector<std::string>> records = {{"abcdef", "-12.5", "12/31/99", "zzz"},
                                                         {"xy", "7", "MM/DD/YY", "zzz"}};
  std::string built = "lead";
  std::string expected = built;
  for (const auto& values : records) {
    for (int f = 1; f <= 4; ++f) s.fields.fieldValue.at(f) = values[static_cast<size_t>(f - 1)];
    maker.append(built, s);
    expected += key({values[0], 6, false, 0, 2, 3, false}, upper);
    expected += key({values[1], 5, true, fieldDecimals("%Q", 5, whole), 1, 5, true}, upper);
    expected += key({values[2], 8, false, 0, 1, 8, false}, upper);
  }
  EXPECT_EQ(built, expected);
  EXPECT_EQ(built.size(), 4 + 2 * (6 + 8 + 8));
}

// The table maps every byte as the key map's own translation does, also for maps that name a
// character twice (the first place counts) or run past the end of `to`.
TEST(SortKey, KeyMapTableTranslatesAsTheKeyMap) {
  const std::pair<std::string, std::string> maps[] = {
      {"", ""},
      {"abc", "ABC"},
      {"aab", "XYZ"},
      {"abcd", "AB"},
      {std::string("\xE4\x84\xF6", 3), "AAO"},
      {"xy", "yx"},
  };
  std::string every(256, '\0');
  for (int c = 0; c < 256; ++c) every[static_cast<size_t>(c)] = static_cast<char>(c);
  for (const auto& [from, to] : maps) {
    SCOPED_TRACE(from);
    SharedState s;
    s.screen.keyMapFrom = from;
    s.screen.keyMapTo = to;
    const KeyMap map(from, to);
    std::string mapped = every;
    for (char& c : mapped) c = map(c);
    EXPECT_EQ(mapped, translateKeys(s, every));
  }
}

}  // namespace
}  // namespace lister
