/*
 * Writes the records of a data file as CSV or JSON text in UTF-8. The screen definition supplies
 * the name, place and kind of each field, and the data file is then cut into records of fixed
 * length. A field with a numeric format goes through plainDecimal; when that finds no number, the
 * stored text is exported instead. csvValue and jsonString do the quoting last, after the
 * conversion to UTF-8.
 */
#include "tools/data_export.h"

#include <fmt/format.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "formats/byte_codec.h"
#include "formats/data_record.h"
#include "formats/field_format.h"
#include "formats/screen_definition.h"
#include "platform/cp437.h"
#include "platform/file_ops.h"
#include "tools/csv_table.h"

namespace lister {

namespace {

// A stored number as a plain decimal ("  1,234.50" -> "1234.50", "-.5" -> "-0.5"), or nullopt
// when the text is no number.
std::optional<std::string> plainDecimal(std::string_view stored) {
  std::string v;
  for (char c : stored)
    if (c != ' ' && c != ',' && c != '$') v += c;
  bool negative = false;
  size_t i = 0;
  // The sign is consumed here either way, but only a minus is remembered.
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
  std::string whole, fraction;
  bool point = false;
  for (; i < v.size(); ++i) {
    // A second point falls through to the last branch, so "1.2.3" is no number.
    if (v[i] == '.' && !point)
      point = true;
    else if (v[i] >= '0' && v[i] <= '9')
      (point ? fraction : whole) += v[i];
    else
      return std::nullopt;
  }
  if (whole.empty() && fraction.empty()) return std::nullopt;
  // For a value of zeros only, the search finds nothing and min turns that into the whole length;
  // the empty result then becomes "0". So "007" gives "7" and "000" gives "0", as JSON allows no
  // leading zeros.
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  if (whole.empty()) whole = "0";
  std::string out = whole + (fraction.empty() ? "" : "." + fraction);
  // A minus goes back only when a digit other than zero is left: "-0.00" becomes "0.00".
  if (negative && out.find_first_not_of("0.") != std::string::npos) out.insert(0, "-");
  return out;
}

std::string jsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    // char may be signed, and the bytes of a UTF-8 sequence would then be negative and pass for
    // control characters in the comparison with 0x20.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (u < 0x20)
      out += fmt::format("\\u{:04x}", u);
    else
      out += c;
  }
  return out + "\"";
}

// The text of a control byte stays itself rather than its glyph.
std::string toUtf8(std::string_view cp437) {
  std::string out;
  for (char c : cp437) {
    // Line ends and tabs must survive as such, because csvValue quotes for line ends and
    // jsonString escapes these bytes.
    if (static_cast<unsigned char>(c) < 0x20)
      out += c;
    else
      out += cp437ToUtf8(std::string_view(&c, 1));
  }
  return out;
}

struct ExportField {
  std::string name;  // UTF-8
  // Positions count from 1 within the record.
  int position = 0, length = 0;
  bool numeric = false;
};

}  // namespace

std::string exportDataFile(const std::filesystem::path& dir, const std::string& name,
                           ExportFormat format, ExportCount& count,
                           const std::string& wholeFieldFormatChars) {
  const std::vector<ScreenItem> items = parseScreenDefinition(readWholeFile(dir / (name + ".SCR")));
  std::vector<ExportField> fields;
  int recordLength = 0;
  for (const ScreenItem& item : items) {
    if (item.isCaption() || item.position() < 1) continue;
    std::string caption(trimRight(item.caption));
    // The colon goes after the trailing blanks, and the name is trimmed again when stored, so
    // "PRICE : " becomes "PRICE".
    if (!caption.empty() && caption.back() == ':') caption.pop_back();
    fields.push_back({toUtf8(trimRight(caption)), item.position(), item.length(),
                      isNumericFormat(item.format, wholeFieldFormatChars)});
    // The record reaches to the end of its furthest field, whatever the order of the items:
    // position 11 with length 8 ends at 18.
    recordLength = std::max(recordLength, item.position() + item.length() - 1);
  }
  // Without fields the record length would stay 0, and the record count below divides by it.
  if (fields.empty()) throw std::runtime_error(name + ".SCR has no data fields");
  const std::string data = readWholeFile(dir / (name + ".DAT"));
  count.fields = static_cast<int>(fields.size());
  // Bytes that do not fill a record are not counted: 105 bytes with a length of 20 give 5 records.
  count.records = static_cast<int>(data.size() / static_cast<size_t>(recordLength));

  std::string out;
  if (format == ExportFormat::Csv) {
    for (size_t f = 0; f < fields.size(); ++f) out += (f ? "," : "") + csvValue(fields[f].name);
    out += "\r\n";
  } else {
    out += "[";
  }
  for (int r = 0; r < count.records; ++r) {
    const std::string_view record =
        std::string_view(data).substr(static_cast<size_t>(r) * recordLength, recordLength);
    out += format == ExportFormat::Csv ? "" : (r ? ",\n  {" : "\n  {");
    for (size_t f = 0; f < fields.size(); ++f) {
      const std::string stored = fieldValue(record, fields[f].position, fields[f].length);
      const std::optional<std::string> number =
          fields[f].numeric ? plainDecimal(stored) : std::nullopt;
      const std::string text = number ? *number : toUtf8(trimRight(stored));
      if (format == ExportFormat::Csv) {
        out += (f ? "," : "") + csvValue(text);
      } else {
        out += (f ? ", " : "") + jsonString(fields[f].name) + ": ";
        // JSON gets a bare number, null for a blank numeric field, and a string for anything else,
        // including a numeric field whose text is no number. In CSV a blank field is just an empty
        // value.
        if (number)
          out += *number;
        else if (fields[f].numeric && trimBlanks(stored).empty())
          out += "null";
        else
          out += jsonString(text);
      }
    }
    out += format == ExportFormat::Csv ? "\r\n" : "}";
  }
  // Without records the bracket closes at once, giving [] on one line.
  if (format == ExportFormat::Json) out += count.records ? "\n]\n" : "]\n";
  return out;
}

}  // namespace lister
