// The plain line sources of the writers: one item per line, its values separated by "|"; blank
// lines and lines starting with "#" are skipped.  Values are taken as written (no trimming), so a
// label may end in blanks.  Errors are std::runtime_error naming the source and the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lister {

struct SourceLine {
  int number = 0;  // 1-based line of the source text
  std::vector<std::string> values;
};

class SourceReader {
 public:
  // kind names the source in messages ("form source").
  SourceReader(std::string_view kind, std::string_view text);

  const std::vector<SourceLine>& lines() const { return lines_; }

  // A failure at a line: "<kind> line N: <what>".
  [[noreturn]] void fail(const SourceLine& line, const std::string& what) const;
  // The values of a line, which must number exactly `count`.
  void expectValues(const SourceLine& line, size_t count) const;
  // A whole number from lo to hi.
  int number(const SourceLine& line, const std::string& value, const char* what, int lo,
             int hi) const;
  // A dictionary name of 1 to 8 letters or digits, upper-cased, optionally after a drive "d:";
  // the stored name d:NAME (drive B when none is given).
  std::string storedName(const SourceLine& line, const std::string& value) const;

 private:
  std::string kind_;
  std::vector<SourceLine> lines_;
};

}  // namespace lister
