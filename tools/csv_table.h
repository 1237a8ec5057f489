// Comma-separated text as exported by spreadsheets: one row per line, values separated by a
// delimiter (a comma unless told otherwise), a value in quotes may hold delimiters, line ends and
// doubled quotes.  The text is read in its encoding (UTF-8 unless told otherwise; a leading
// byte-order mark is dropped) and kept as the code page 437 bytes the screens show.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lister {

using CsvRow = std::vector<std::string>;

enum class TextEncoding { Utf8, Latin1, Cp437 };

struct CsvDialect {
  char delimiter = ',';
  char quote = '"';
};

struct CsvReadOptions {
  TextEncoding encoding = TextEncoding::Utf8;
  bool replaceUnmappable = false;  // a character without a CP437 byte becomes "?" (else an error)
  CsvDialect dialect;
};

// The problems found in an input, each with the line of the file it was found on.  Only the
// first `limit` are kept; all are counted.
class LineErrors {
 public:
  explicit LineErrors(int limit = 20) : limit_(limit) {}
  void add(int line, std::string text);
  // Without a line: a problem of the whole input.
  void add(std::string text);
  bool any() const { return count_ > 0; }
  int count() const { return count_; }
  // One message per kept problem ("line N: ..."), and a last line counting the rest.
  std::vector<std::string> messages() const;

 private:
  int limit_;
  int count_ = 0;
  std::vector<std::string> kept_;
};

// One row of a CSV file and the line of the file it starts on (1-based).
struct CsvLine {
  int line = 0;
  CsvRow values;
};

struct CsvText {
  std::vector<CsvLine> rows;  // blank lines are skipped
  int replaced = 0;           // characters replaced by "?"
};

// The rows of a CSV file: characters that cannot be read in the encoding (a broken UTF-8
// sequence) or have no CP437 byte (unless replaced), and a quoted value that is not closed, are
// added to `errors` with their lines.
CsvText readCsv(std::string_view bytes, const CsvReadOptions& options, LineErrors& errors);

// All rows of a CSV text in CP437 with the standard dialect; std::runtime_error for a quoted
// value that is not closed.
std::vector<CsvRow> parseCsv(std::string_view text);

// The text of a CP437 value as one CSV value: quoted when it holds the delimiter, a quote, a
// line end or leading or trailing blanks (quotes inside doubled).
std::string csvValue(std::string_view text, const CsvDialect& dialect = {});

}  // namespace lister
