/*
 * Checks the CSV reader: how text is split into rows, how source line numbers follow rows and
 * errors, and how input bytes become code page 437. parseCsv returns bare rows and throws on bad
 * input, while readCsv takes options, gives rows with line numbers and puts problems into a
 * LineErrors object.
 */
#include "tools/csv_table.h"

#include <gtest/gtest.h>

namespace lister {
namespace {

std::vector<CsvRow> values(const CsvText& t) {
  std::vector<CsvRow> rows;
  for (const CsvLine& l : t.rows) rows.push_back(l.values);
  return rows;
}

TEST(CsvTable, QuotedValuesMayHoldCommasQuotesAndLineEnds) {
  // The blank line between the two records gives no row, and the line end inside the quoted value
  // does not end one.
  EXPECT_EQ(parseCsv("A,\"B,1\",\"say \"\"hi\"\"\"\r\n\r\n\"x\ny\",2\n"),
            (std::vector<CsvRow>{{"A", "B,1", "say \"hi\""}, {"x\ny", "2"}}));
  EXPECT_THROW(parseCsv("A,\"B"), std::runtime_error);
}

TEST(CsvTable, RowsKeepTheLineTheyStartOnWithAnyDelimiterAndQuote) {
  CsvReadOptions options;
  options.dialect = {';', '\''};
  LineErrors errors;
  const CsvText t = readCsv("A;B\n\n'x\ny';'1;2'\nz;3\n", options, errors);
  EXPECT_FALSE(errors.any());
  EXPECT_EQ(values(t), (std::vector<CsvRow>{{"A", "B"}, {"x\ny", "1;2"}, {"z", "3"}}));
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[1].line, 3);
  EXPECT_EQ(t.rows[2].line, 5);
}

TEST(CsvTable, UnclosedQuoteIsReportedAtTheLineItOpens) {
  LineErrors errors;
  readCsv("A,B\n1,2\n3,\"open\n4,5\n", {}, errors);
  EXPECT_EQ(errors.messages(), std::vector<std::string>{"line 3: a quoted value is not closed"});
}

TEST(CsvTable, EncodingsBecomeTheCodePage) {
  struct Case {
    std::string bytes;
    TextEncoding encoding;
    std::string expected;
  };
  // The literals are split before "e" because a hex escape would take that letter as another
  // digit. The byte order mark must not reach the first value.
  const Case cases[] = {
      {"\xEF\xBB\xBF"
       "Cr\xC3\xA8me,Stra\xC3\x9F"
       "e",
       TextEncoding::Utf8,
       "Cr\x8Ame,Stra\xE1"
       "e"},
      {"Cr\xE8me,M\xFCller", TextEncoding::Latin1, "Cr\x8Ame,M\x81ller"},
      {"Cr\x8Ame,\xE1", TextEncoding::Cp437, "Cr\x8Ame,\xE1"},
  };
  for (const Case& c : cases) {
    CsvReadOptions options;
    options.encoding = c.encoding;
    LineErrors errors;
    const CsvText t = readCsv(c.bytes, options, errors);
    EXPECT_FALSE(errors.any()) << c.bytes;
    ASSERT_EQ(t.rows.size(), 1u) << c.bytes;
    EXPECT_EQ(t.rows[0].values[0] + "," + t.rows[0].values[1], c.expected) << c.bytes;
  }
}

TEST(CsvTable, CharactersWithoutAGlyphAreRefusedWithTheirLineOrReplaced) {
  const std::string text = "A\nok\n\xC3\x98resund\nbad \xFF byte\n";
  LineErrors errors;
  readCsv(text, {}, errors);
  const std::vector<std::string> m = errors.messages();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].rfind("line 3: character U+00D8 \"\xC3\x98\" has no code page 437 glyph", 0), 0u)
      << m[0];
  EXPECT_EQ(m[1].rfind("line 4: a byte that is not UTF-8", 0), 0u) << m[1];

  CsvReadOptions replace;
  replace.replaceUnmappable = true;
  LineErrors none;
  const CsvText t = readCsv("A\n\xC3\x98resund \xE2\x82\xAC\n", replace, none);
  EXPECT_FALSE(none.any());
  EXPECT_EQ(t.rows[1].values[0], "?resund ?");
  // Characters are counted, not bytes: the three-byte euro sign becomes one question mark.
  EXPECT_EQ(t.replaced, 2);
}

TEST(CsvTable, ErrorsPastTheLimitAreCounted) {
  LineErrors errors(2);
  for (int line = 1; line <= 5; ++line) errors.add(line, "bad");
  EXPECT_EQ(errors.messages(),
            (std::vector<std::string>{"line 1: bad", "line 2: bad", "... and 3 more"}));
}

}  // namespace
}  // namespace lister
