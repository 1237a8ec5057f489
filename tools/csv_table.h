// Comma-separated text as exported by spreadsheets: one row per line, values separated by
// commas, a value in double quotes may hold commas, line ends and doubled quotes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lister {

using CsvRow = std::vector<std::string>;

// All rows; blank lines are skipped.  std::runtime_error for an unterminated quoted value.
std::vector<CsvRow> parseCsv(std::string_view text);

}  // namespace lister
