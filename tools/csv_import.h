// import-csv: a CSV file made into a database the report menu can use at once: the data file
// NAME.DAT with its screen NAME.SCR, its paged index NAME.IND / NAME.CTL on the key, a report
// view VIEW.SCR of all its fields, the relation index NAME.CTR with its one relationship (the
// file to itself) and its tuples built, and the SCREEN.ADM entries of the screen and the view.
//
// Everything is checked and made in memory first: any problem (a row with the wrong number of
// values, a quote not closed, a character the code page has no glyph for, a value too long for
// its field, a name in use without `replace`, more rows than a data file holds) refuses the
// whole import with every problem listed by its line, and nothing is written.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/csv_table.h"

namespace lister {

// Where the files go and the capacities of the database they go into.
struct ImportTarget {
  std::filesystem::path dataDir;    // the directory of the data files (drive and dataDirectory)
  std::filesystem::path adminFile;  // SCREEN.ADM (dataPrefix); empty: in dataDir
  char drive = 'B';                 // the data drive letter of the stored names
  int blockEntries = 128;
  int maxFields = 60;
  std::string wholeFieldFormatChars = "QI$";
};

struct ImportRequest {
  std::string name;      // the data file's dictionary name (upper case, 1 to 8 characters)
  std::string viewName;  // the report view's dictionary name
  std::string title;     // caption item 1 of the screen (blank: none)
  std::string access = "ADM1";
  std::string right = "AL";
  std::string secondaryKey;                 // caption of a key field for NAME.INS / NAME.CTS
  std::optional<std::string> fieldsSource;  // a definition source instead of the guess
  CsvReadOptions read;
  bool cut = false;      // text values longer than their field are cut (and counted)
  bool replace = false;  // an existing file and its entries are replaced in place
  int errorLimit = 20;
};

// The import was refused; messages lists every problem found (up to the limit).
class ImportRefused : public std::runtime_error {
 public:
  explicit ImportRefused(std::vector<std::string> messages)
      : std::runtime_error(messages.empty() ? "import refused" : messages.front()),
        messages_(std::move(messages)) {}
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  std::vector<std::string> messages_;
};

// Imports the CSV bytes; returns the summary lines to show (one per column, then the files).
std::vector<std::string> importCsvFile(std::string_view csvBytes, const ImportRequest& request,
                                       const ImportTarget& target);

// The name of the report view of an imported NAME: NAME followed by "V" (its last character
// replaced when NAME has eight).
std::string reportViewName(const std::string& name);

}  // namespace lister
