/*
 * Checks how CSV cells become typed columns and stored values. Columns come either from
 * inferColumns, which judges the cells, or from columnsOfFields, which follows given field
 * definitions. Both feed storedValues, which normalises each cell and collects a message with line
 * and column for each one it refuses.
 */
#include "tools/csv_columns.h"

#include <gtest/gtest.h>

namespace lister {
namespace {

std::vector<CsvLine> column(const std::vector<std::string>& cells) {
  std::vector<CsvLine> rows;
  int line = 2;
  for (const std::string& c : cells) rows.push_back({line++, {c}});
  return rows;
}

TEST(CsvColumns, AColumnIsWhatEveryNonBlankCellIs) {
  struct Case {
    std::vector<std::string> cells;
    std::string summary;
    std::string format;
  };
  // One cell can decide for the whole column: 007 has leading zeros and abc is no number, so both
  // columns turn into text. Month 13 makes the last date text too. Blank cells have no say, and a
  // column of nothing else is text of length 1.
  const Case cases[] = {
      {{"12", "", "-3"}, "X: number, length 2, 0 decimals", "#I"},
      {{"1.5", "-20.25", " "}, "X: number, length 6, 2 decimals", "%Q"},
      {{"007", "12"}, "X: text, length 3", ""},
      {{"1.5", "abc"}, "X: text, length 3", ""},
      {{"2026-01-15", "", "12/31/1999"}, "X: date, length 10", "%N$L%N$L'N"},
      {{"01/02/88"}, "X: date, length 8", "%N$L%N$L%N"},
      {{"2026-13-01"}, "X: text, length 10", ""},
      {{"", ""}, "X: text, length 1", ""},
  };
  for (const Case& c : cases) {
    const std::vector<Column> cols = inferColumns({"X"}, column(c.cells));
    ASSERT_EQ(cols.size(), 1u);
    EXPECT_EQ(describeColumn(cols[0]), c.summary) << c.cells[0];
    EXPECT_EQ(cols[0].spec.format, c.format) << c.cells[0];
    EXPECT_EQ(cols[0].spec.keyOrder, 1);
  }
}

// The cell -.25 gives column N two decimals, so 1.5 is stored as 1.50. Dates take the
// month/day/year form and blanks stay blank.
TEST(CsvColumns, ValuesAreStoredInTheirNormalForm) {
  const std::vector<CsvLine> rows = {
      {2, {"1.5", "2026-01-15", "a"}}, {3, {"-.25", "", "b"}}, {4, {"", "01/02/2000", "c"}}};
  const std::vector<Column> cols = inferColumns({"N", "D", "T"}, rows);
  int cut = 0;
  LineErrors errors;
  EXPECT_EQ(storedValues(cols, rows, false, cut, errors),
            (std::vector<CsvRow>{
                {"1.50", "01/15/2026", "a"}, {"-0.25", "", "b"}, {"", "01/02/2000", "c"}}));
  EXPECT_FALSE(errors.any());
}

TEST(CsvColumns, AValueLongerThanItsFieldIsRefusedOrCutAndCounted) {
  std::vector<Column> cols = inferColumns({"T", "N"}, {{2, {"abcdef", "12"}}, {3, {"ab", "1"}}});
  cols[0].spec.length = 4;
  cols[1].spec.length = 1;
  const std::vector<CsvLine> rows = {{2, {"abcdef", "12"}}, {3, {"ab", "1"}}};
  int cut = 0;
  LineErrors errors;
  storedValues(cols, rows, false, cut, errors);
  EXPECT_EQ(errors.messages(),
            (std::vector<std::string>{
                "line 2: column 1 (T:): 6 characters do not fit its 4 (--cut cuts them)",
                "line 2: column 2 (N:): 2 characters do not fit its 1"}));
  LineErrors afterCut;
  const std::vector<CsvRow> stored = storedValues(cols, rows, true, cut, afterCut);
  EXPECT_EQ(stored[0][0], "abcd");
  // The refusing call before left nothing in this count; the 1 is abcdef cut to abcd.
  EXPECT_EQ(cut, 1);
  EXPECT_EQ(afterCut.count(), 1);  // a number is never cut
}

// Dates with slashes are read month first, so 31/12/2026 fails on month 31.
TEST(CsvColumns, UnderDefinitionsANumberOrDateFieldRefusesOtherValues) {
  const std::vector<Column> cols =
      columnsOfFields(parseFieldSpecs("N:|6|%Q|1||\nD:|10|%N$L%N$L'N|0||\n"), "QI$");
  const std::vector<CsvLine> rows = {{2, {"1.5", "2026-02-03"}}, {3, {"x1", "31/12/2026"}}};
  int cut = 0;
  LineErrors errors;
  const std::vector<CsvRow> stored = storedValues(cols, rows, false, cut, errors);
  EXPECT_EQ(stored[0], (CsvRow{"1.50", "02/03/2026"}));
  EXPECT_EQ(errors.messages(),
            (std::vector<std::string>{"line 3: column 1 (N:): \"x1\" is not a number",
                                      "line 3: column 2 (D:): \"31/12/2026\" is not a date"}));
}

TEST(CsvColumns, DefinitionsGiveTheKindOfEachDataField) {
  const std::vector<Column> cols =
      columnsOfFields(parseFieldSpecs("TITLE|0||0||\nNO:|3||1||\nPRICE:|8|%Q|0||\nQTY:|4|#I|0||\n"
                                      "SINCE:|10|%N$L%N$L'N|0||\n"),
                      "QI$");
  ASSERT_EQ(cols.size(), 4u);
  EXPECT_EQ(cols[0].kind, ColumnKind::Text);
  EXPECT_EQ(cols[1].kind, ColumnKind::Number);
  EXPECT_EQ(cols[1].places, 2);
  EXPECT_EQ(cols[2].places, 0);
  EXPECT_EQ(cols[3].kind, ColumnKind::Date);
}

}  // namespace
}  // namespace lister
