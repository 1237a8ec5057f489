// What the columns of a CSV table become in a screen: a column is a number when every non-blank
// cell is a decimal number (blank cells stay blank), with as many decimals as its longest
// fraction; a date when every non-blank cell is a date the programs read (MM/DD/YYYY or
// MM-DD-YYYY, MM/DD/YY, or YYYY-MM-DD, which is stored as MM/DD/YYYY); text otherwise, as wide as
// its widest value.  A number with a leading zero ("007") keeps its zero as text.
#pragma once

#include <string>
#include <vector>

#include "tools/csv_table.h"
#include "tools/data_file_writer.h"

namespace lister {

constexpr int kMaxItemLength = 254;     // longest value a screen item holds
constexpr int kMaxRecordLength = 1580;  // longest record the report programs read and extract

enum class ColumnKind { Text, Number, Date };

struct Column {
  FieldSpec spec;
  ColumnKind kind = ColumnKind::Text;
  int places = 0;  // Number: decimals
};

// Columns guessed from the data rows under the captions; the first column is the key.  A text
// column wider than kMaxItemLength is made that long (its longer values are refused or cut when
// the values are stored).
std::vector<Column> inferColumns(const CsvRow& captions, const std::vector<CsvLine>& rows);
// Columns as a definition source gives them: numeric formats are numbers with the decimals of
// their format, date masks dates, anything else text.
std::vector<Column> columnsOfFields(const std::vector<FieldSpec>& fields,
                                    const std::string& wholeFieldFormatChars);

// The values of the rows as they are stored: numbers in their normal form with the column's
// decimals, ISO dates as MM/DD/YYYY, a value longer than its field refused with its line and
// column (or, with `cut`, cut and counted in `cutCount`).  Data rows only, one value per data
// column.
std::vector<CsvRow> storedValues(const std::vector<Column>& columns,
                                 const std::vector<CsvLine>& rows, bool cut, int& cutCount,
                                 LineErrors& errors);

// "NAME: text, length 24" / "PRICE: number, length 8, 2 decimals" / "SINCE: date, length 10".
std::string describeColumn(const Column& column);

}  // namespace lister
