// Lines of values as the sequential text files of the dictionary hold them: CR/LF lines, values
// separated by commas, numbers written without blanks, strings in double quotes (a string can
// never hold a double quote or a line end).  Used by screen definitions, forms and procedures.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lister {

struct LineValue {
  std::string text;
  bool quoted = false;
};

// The lines of a text file: split at CR LF, LF or CR; a Ctrl-Z byte ends the text; empty lines
// at the end are dropped.
std::vector<std::string_view> splitTextLines(std::string_view bytes);
// The values of one line.  A quoted value runs to the next double quote, which must be followed
// by a comma or the end of the line; an unquoted value runs to the next comma and loses its
// surrounding blanks.  FormatError on an unterminated string or text after a closing quote.
std::vector<LineValue> splitLineValues(std::string_view line, const char* what);
// A whole number in -32768..32767 written without blanks.  FormatError naming `what` otherwise.
int lineInteger(const LineValue& value, const char* what);

// Writes a line as WRITE # does: strings in double quotes, integers as digits, commas between,
// CR LF at the end.  A string holding a double quote or a line end is a FormatError.
using WrittenValue = std::variant<std::string, long>;
std::string writeValueLine(const std::vector<WrittenValue>& values, const char* what);

}  // namespace lister
