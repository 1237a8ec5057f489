// Sequential text files as BASIC reads and writes them: CR/LF lines, values separated by commas
// or blanks with strings in double quotes.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace lister {

class TextReader {
 public:
  // Reads the whole file; FileError NotFound when it is missing.
  static TextReader fromFile(const std::filesystem::path& path);
  explicit TextReader(std::string bytes);

  // True when nothing is left to read (a Ctrl-Z byte ends the text as well).
  bool atEnd() const;
  // LINE INPUT: the bytes up to the next CR LF, LF or CR (not included), or to the end.
  std::string readLine();
  // INPUT #: the next value.  Leading blanks and line ends are skipped.  A value in double
  // quotes is the text between the quotes; anything after the closing quote up to the next comma
  // or line end is dropped.  Otherwise the value runs to the next comma, blank or line end.  One
  // separating comma (or line end) after the value is consumed.  At the end: "".
  std::string readValue();

 private:
  void skipSeparator();
  std::string bytes_;
  size_t pos_ = 0;
  size_t end_ = 0;  // the first Ctrl-Z, or the size
};

// A value for TextWriter::write: a string (written in double quotes) or a number.
using TextValue = std::variant<std::string, double>;

class TextWriter {
 public:
  enum class Mode {
    Replace,  // written to a temporary name; commit() puts it in place of the old file
    Append,   // appended to the file (created when missing), each write as it is made
  };

  // FileError AccessDenied / NotFound (missing directory) / WriteError when it cannot open.
  explicit TextWriter(const std::filesystem::path& path, Mode mode = Mode::Replace);
  // Without commit() a Replace writer removes its temporary file: the old file stays intact.
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // PRINT #: the bytes as they are.
  void print(std::string_view text);
  // PRINT # of a number: the printed form with its sign position and a trailing blank.
  void printNumber(double value);
  // WRITE #: strings in double quotes, numbers without blanks, separated by commas, then CR LF.
  void write(std::initializer_list<TextValue> values);
  // CR LF.
  void lineEnd();
  // Writes everything out and syncs it; for Replace renames the temporary file over the target.
  // Throws FileError DiskFull / WriteError, leaving the old file intact.
  void commit();

 private:
  void flushBuffer();
  std::filesystem::path path_;
  std::filesystem::path writePath_;
  Mode mode_;
  int fd_ = -1;
  std::string buffer_;
  bool committed_ = false;
};

}  // namespace lister
