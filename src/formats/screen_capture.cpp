/*
 * Maps screen rows to fixed-width records laid end to end without separators, so a row's place
 * follows from page, row and screen size alone.
 */
#include "formats/screen_capture.h"

#include <fmt/format.h>

#include "formats/byte_codec.h"
#include "formats/format_error.h"

namespace lister {

int captureRecordNumber(int page, int row, int lastRow) {
  if (page < 1 || row < 1 || row > lastRow)
    throw FormatError(fmt::format("SCREEN.PRT: no record for row {} of page {} with {} rows", row,
                                  page, lastRow));
  return (page - 1) * lastRow + row;
}

std::string captureRecord(std::string_view row, int screenWidth) {
  return padTo(row, static_cast<size_t>(std::max(screenWidth, 0)));
}

std::vector<std::string> capturePage(std::string_view file, int page, int lastRow,
                                     int screenWidth) {
  std::vector<std::string> rows;
  const size_t width = static_cast<size_t>(std::max(screenWidth, 0));
  for (int r = 1; r <= lastRow; ++r) {
    // Record numbers count from 1, hence the minus 1: page 2, row 3 of a 24-row screen is record
    // 27, at byte 26 * 80 = 2080 for width 80.
    const size_t offset = static_cast<size_t>(captureRecordNumber(page, r, lastRow) - 1) * width;
    rows.push_back(padTo(offset < file.size() ? file.substr(offset, width) : "", width));
  }
  return rows;
}

}  // namespace lister
