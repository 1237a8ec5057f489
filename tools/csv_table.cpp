#include "tools/csv_table.h"

#include <stdexcept>

namespace lister {

std::vector<CsvRow> parseCsv(std::string_view text) {
  std::vector<CsvRow> rows;
  CsvRow row;
  std::string value;
  bool quoted = false, any = false;
  auto endValue = [&] {
    row.push_back(std::move(value));
    value.clear();
  };
  auto endRow = [&] {
    endValue();
    if (any) rows.push_back(std::move(row));
    row.clear();
    any = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        value += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        value += c;
      }
      continue;
    }
    if (c == '"') {
      quoted = any = true;
    } else if (c == ',') {
      endValue();
      any = true;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endRow();
    } else {
      value += c;
      any = true;
    }
  }
  if (quoted) throw std::runtime_error("CSV: a quoted value is not closed");
  endRow();
  return rows;
}

}  // namespace lister
