// The screen capture SCREEN.PRT: a random file of records of screenWidth characters, one per
// screen row; screen page p occupies records (p - 1) x lastRow + 1 .. p x lastRow.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lister {

// The record of row r (1..lastRow) of page p (from 1).
int captureRecordNumber(int page, int row, int lastRow);
// A screen row as its record: cut or blank-padded to screenWidth.
std::string captureRecord(std::string_view row, int screenWidth);
// The rows of page p from the file's bytes; rows past the end read as blanks.
std::vector<std::string> capturePage(std::string_view file, int page, int lastRow, int screenWidth);

}  // namespace lister
