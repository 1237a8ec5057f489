// The host's writers of a data file and its dictionary: a screen definition built from field
// specifications, the fixed-length records of NAME.DAT, the paged index NAME.IND / NAME.CTL on
// the whole record key, a secondary index NAME.INS / NAME.CTS on one key field, and the
// administration entries.  Everything is produced as bytes with the format codecs the programs
// read with, and written by writeDataFiles through the platform's atomic whole-file writes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "formats/admin_file.h"
#include "formats/screen_definition.h"
#include "tools/csv_table.h"

namespace lister {

// One item of a screen as the definition sources give it: a line
//   caption|length|format|key|flags|specification
// length 0 = a caption only; key = the field's place in the record key (0 = none); flags any of
// H (hidden), B (bright), W (write), F (full), D (auto dup).
struct FieldSpec {
  std::string caption;
  int length = 0;
  std::string format;
  int keyOrder = 0;
  std::string flags;
  std::string specification;
};

// Parses a definition source.  std::runtime_error naming the line for a malformed line.
std::vector<FieldSpec> parseFieldSpecs(std::string_view text);

struct DataFileSet {
  std::vector<ScreenItem> items;
  std::vector<std::string> records;              // NAME.DAT records, record 1 first
  std::string screenBytes;                       // NAME.SCR
  std::string dataBytes;                         // NAME.DAT
  std::string indexBytes, controlBytes;          // NAME.IND, NAME.CTL
  std::string secondaryIndex, secondaryControl;  // NAME.INS, NAME.CTS (empty when none)
  std::string keyCaption;                        // caption of the first key field
};

struct DataFileOptions {
  std::string title;         // caption item 1 (blank: none)
  std::string secondaryKey;  // caption of the key field of NAME.INS (blank: none)
  std::string wholeFieldFormatChars = "QI$";
  int blockEntries = 128;
  int pageSize = 100;
};

// The screen's items laid out (rows from 4 in two columns, positions end to end, key positions
// as offsets in the record key), its records from the rows (values cut or padded, numbers
// right-aligned) and its indexes.  std::runtime_error for a row with the wrong number of values
// or a key that is not defined; FormatError from the codecs.
DataFileSet buildDataFileSet(const std::vector<FieldSpec>& fields, const std::vector<CsvRow>& rows,
                             const DataFileOptions& options);

// Writes NAME.SCR, .DAT, .IND, .CTL (and .INS, .CTS) into dir; name without extension.
void writeDataFiles(const std::filesystem::path& dir, const std::string& name,
                    const DataFileSet& set);

// Places the items of a report view as the view definition lays them out: columns of 20 rows,
// at most three, centred on the screen.
void layoutViewItems(std::vector<ScreenItem>& items);

// Appends entries to the administration file at path (SCREEN.ADM or FORM.ADM), before its end
// of table, and writes the terminator after them: for SCREEN.ADM the last entry with its first
// name marked, for FORM.ADM both names marked.
void appendAdminEntries(const std::filesystem::path& path, const std::vector<AdminEntry>& entries,
                        bool formAdmin);
// Registers one entry: it replaces an entry of the same entry name (without drive), access name
// and kind, or is appended when there is none; the end of table is written after the last.
void registerAdminEntry(const std::filesystem::path& path, const AdminEntry& entry, bool formAdmin);

}  // namespace lister
