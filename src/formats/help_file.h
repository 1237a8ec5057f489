// The help file: a random file of fixed-length records, numbered from 1, one help page per
// record.  The host's page layout (helpLayout) cuts a page into display fields; the help index
// (helpIndexIds, helpIndexRecords) names the record of each topic.
//
//   OFFSET                        SIZE              DESCRIPTION
//   (n - 1) * recordLength        recordLength      page n
//   within a page: start - 1      length            display field f (start, length from
//                                                   helpLayout(f, 5) and helpLayout(f, 3))
//
// Text bytes are CP437.  A display field may carry markup: text between "{" and "}" is shown
// highlighted.  A field that runs past the end of the record reads its missing part as blanks;
// a short last record of the file reads as blank-padded; a record number below 1 or past the
// end of the file is not found.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lister {

// One display field of a help page, as the host's layout gives it (values 1..5).
struct HelpField {
  int row = 0;
  int column = 0;
  int length = 0;
  int columnOffset = 0;
  int start = 0;  // 1-based position in the page record; below 1 = the field is not shown
  bool operator==(const HelpField&) const = default;
};

// Record `recordNumber` of a help file's bytes, blank-padded to recordLength when the file ends
// inside it; nullopt when the record number is below 1 or past the end, or recordLength < 1.
std::optional<std::string> helpPageRecord(std::string_view file, int recordLength,
                                          int recordNumber);

// The text of a display field: `length` bytes from `start`, blanks where the record ends
// first; empty for a field that is not shown (start below 1 or length below 1).
std::string helpFieldText(std::string_view record, const HelpField& field);

// A page record of recordLength bytes: blanks, with each text placed in its field.  FormatError
// when a field does not lie inside the record or a text is longer than its field.
std::string buildHelpPage(const std::vector<HelpField>& layout,
                          const std::vector<std::string>& texts, int recordLength);

// The bytes of a help file from its page records (each exactly recordLength bytes, else
// FormatError).
std::string buildHelpFile(const std::vector<std::string>& pages, int recordLength);

}  // namespace lister
