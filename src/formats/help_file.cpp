/*
 * Cuts help pages and their fields out of a file's bytes, and builds such files. For reading,
 * helpPageRecord yields a full-length record from which helpFieldText takes each field; for
 * writing, buildHelpPage makes the records that buildHelpFile joins. Reading pads or returns
 * nothing where data is missing, but building throws FormatError.
 */
#include "formats/help_file.h"

#include <fmt/format.h>

#include "formats/format_error.h"

namespace lister {

std::optional<std::string> helpPageRecord(std::string_view file, int recordLength,
                                          int recordNumber) {
  if (recordLength < 1 || recordNumber < 1) return std::nullopt;
  const size_t size = static_cast<size_t>(recordLength);
  const size_t offset = static_cast<size_t>(recordNumber - 1) * size;
  // An offset equal to the file size is already past the last page; substr would accept it and
  // yield a blank page.
  if (offset >= file.size()) return std::nullopt;
  std::string record(file.substr(offset, size));
  record.resize(size, ' ');
  return record;
}

std::string helpFieldText(std::string_view record, const HelpField& field) {
  if (field.start < 1 || field.length < 1) return {};
  const size_t length = static_cast<size_t>(field.length);
  const size_t offset = static_cast<size_t>(field.start - 1);
  std::string text = offset < record.size() ? std::string(record.substr(offset, length)) : "";
  text.resize(length, ' ');
  return text;
}

std::string buildHelpPage(const std::vector<HelpField>& layout,
                          const std::vector<std::string>& texts, int recordLength) {
  if (recordLength < 1) throw FormatError("help page: record length must be at least 1");
  std::string record(static_cast<size_t>(recordLength), ' ');
  for (size_t i = 0; i < layout.size() && i < texts.size(); ++i) {
    const HelpField& f = layout[i];
    // Skipped before the bounds check, so a field that is not shown may stay in the layout if its
    // text is empty.
    if (texts[i].empty()) continue;
    // With 80-byte records, start 76 and length 5 end exactly at 80 and fit; start 77 throws.
    if (f.start < 1 || f.length < 1 || f.start - 1 + f.length > recordLength)
      throw FormatError(fmt::format("help page: field {} does not lie inside the record", i + 1));
    if (texts[i].size() > static_cast<size_t>(f.length))
      throw FormatError(
          fmt::format("help page: text of field {} is longer than {}", i + 1, f.length));
    // Replaces as many bytes as it writes, so the record keeps its length; where fields overlap,
    // the later text wins.
    record.replace(static_cast<size_t>(f.start - 1), texts[i].size(), texts[i]);
  }
  return record;
}

std::string buildHelpFile(const std::vector<std::string>& pages, int recordLength) {
  std::string file;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (pages[i].size() != static_cast<size_t>(recordLength))
      throw FormatError(fmt::format("help file: page {} is not {} bytes", i + 1, recordLength));
    file += pages[i];
  }
  return file;
}

}  // namespace lister
