// The CSV reader of import-csv and the columns it makes: any bytes in any encoding are read
// or reported by line, and every value read is stored or reported; nothing throws.
#include "fuzz_input.h"
#include "tools/csv_columns.h"
#include "tools/csv_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lister;
  for (TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Latin1, TextEncoding::Cp437}) {
    CsvReadOptions options;
    options.encoding = encoding;
    options.replaceUnmappable = encoding == TextEncoding::Latin1;
    LineErrors errors;
    const CsvText text = readCsv(fuzzBytes(data, size), options, errors);
    if (text.rows.empty()) continue;
    const std::vector<CsvLine> rows(text.rows.begin() + 1, text.rows.end());
    const std::vector<Column> columns = inferColumns(text.rows.front().values, rows);
    int cut = 0;
    storedValues(columns, rows, true, cut, errors);
  }
  return 0;
}
