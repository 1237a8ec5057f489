// export-csv / export-json: a data file with its screen written as UTF-8 text.  The screen
// NAME.SCR names the fields (its captions without their final ":"), NAME.DAT holds the records.
// Numbers (fields with a numeric format) are written as plain decimals, dates and text as they
// are stored without their trailing blanks, the code page's characters as UTF-8.  CSV has a
// header row of the captions; JSON is an array of one object per record, blank numbers null.
#pragma once

#include <filesystem>
#include <string>

namespace lister {

enum class ExportFormat { Csv, Json };

struct ExportCount {
  int records = 0;
  int fields = 0;
};

// The text of dir/NAME.DAT; FileError when a file is missing, std::runtime_error when the
// screen has no data fields.
std::string exportDataFile(const std::filesystem::path& dir, const std::string& name,
                           ExportFormat format, ExportCount& count,
                           const std::string& wholeFieldFormatChars = "QI$");

}  // namespace lister
