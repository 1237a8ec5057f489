/*
 * Decides how CSV values are kept in fixed-width fields and converts them to that form. The
 * columns come either from inferColumns, which judges them by the data, or from columnsOfFields,
 * which reads them from existing field definitions. Either list then goes to storedValues, which
 * checks each value against its column and reports problems by source line instead of throwing.
 * Inference and conversion share the same number and date parsers, so both agree on what a value
 * is.
 */
#include "tools/csv_columns.h"

#include <fmt/format.h>

#include <algorithm>

#include "formats/byte_codec.h"
#include "formats/field_format.h"

namespace lister {

namespace {

// inferColumns writes these formats and columnsOfFields recognises a date column by comparing with
// them, so they must stay the same in both places.
const char* const kDateFormat10 = "%N$L%N$L'N";
const char* const kDateFormat8 = "%N$L%N$L%N";

// Only the ASCII digits count, whatever the locale, and an empty string is not a number.
bool digits(std::string_view v) {
  return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number: an optional sign, digits with at most one point, no leading zero before
// another digit.  Sets the sign, the whole digits and the fraction.
bool decimalNumber(std::string_view v, bool& negative, std::string_view& whole,
                   std::string_view& fraction) {
  negative = !v.empty() && v[0] == '-';
  if (!v.empty() && (v[0] == '-' || v[0] == '+')) v.remove_prefix(1);
  const size_t point = v.find('.');
  // Without a point, find gives npos and substr takes the whole value.
  whole = v.substr(0, point);
  fraction = point == std::string_view::npos ? std::string_view() : v.substr(point + 1);
  if (whole.empty() && fraction.empty()) return false;
  if (!whole.empty() && !digits(whole)) return false;
  if (point != std::string_view::npos && !fraction.empty() && !digits(fraction)) return false;
  // "5." is refused, while ".5" passes with an empty whole part.
  if (point != std::string_view::npos && fraction.empty()) return false;
  // "007" is refused, so a column of codes with leading zeros stays text and keeps them. "0" and
  // "0.5" pass.
  return !(whole.size() > 1 && whole[0] == '0');
}

// The caller must have checked that these characters are digits, because stoi throws when it finds
// none.
int number(std::string_view v, size_t at, size_t n) {
  return std::stoi(std::string(v.substr(at, n)));
}

// The years match the range that inferColumns puts into the specification of a ten-character date,
// so change the two together.
bool validDate(int month, int day, int year) {
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 1800 && year <= 2200;
}

// The date as it is stored (MM/DD/YYYY as written, ISO dates turned round), or "" when the
// value is not a date; `length` is 10, or 8 for MM/DD/YY.
std::string dateValue(std::string_view v, int& length) {
  auto sep = [&](size_t i) { return v[i] == '/' || v[i] == '-'; };
  // The size is tested first because the indexing after it relies on ten characters. "2024-03-05"
  // becomes "03/05/2024".
  if (v.size() == 10 && digits(v.substr(0, 4)) && v[4] == '-' && digits(v.substr(5, 2)) &&
      v[7] == '-' && digits(v.substr(8, 2))) {
    if (!validDate(number(v, 5, 2), number(v, 8, 2), number(v, 0, 4))) return "";
    length = 10;
    return fmt::format("{}/{}/{}", v.substr(5, 2), v.substr(8, 2), v.substr(0, 4));
  }
  if ((v.size() == 10 || v.size() == 8) && digits(v.substr(0, 2)) && sep(2) &&
      digits(v.substr(3, 2)) && sep(5) && digits(v.substr(6))) {
    // A two-digit year has no century to check, so 1900 stands in to pass the year range.
    const int year = v.size() == 10 ? number(v, 6, 4) : 1900;
    if (!validDate(number(v, 0, 2), number(v, 3, 2), year)) return "";
    length = static_cast<int>(v.size());
    // Separators stay as written, so "03-05-24" is stored with its dashes. The length is set only
    // when a date is found.
    return std::string(v);
  }
  return "";
}

// A number in its normal form with `places` decimals.
std::string normalNumber(std::string_view v, int places) {
  bool negative = false;
  std::string_view whole, fraction;
  decimalNumber(v, negative, whole, fraction);
  std::string out = whole.empty() ? "0" : std::string(whole);
  // The fraction is filled up with zeros: "-1.5" with 2 places gives "-1.50", and ".5" with 1
  // gives "0.5".
  if (places > 0) out += "." + std::string(fraction) + std::string(places - fraction.size(), '0');
  // A value made only of zeros loses its minus, so "-0.00" is stored as "0.00".
  if (negative && out.find_first_not_of("0.") != std::string::npos) out.insert(0, "-");
  return out;
}

std::string storedValue(const Column& c, std::string_view raw) {
  const std::string_view v = trimBlanks(raw);
  if (v.empty()) return "";
  if (c.kind == ColumnKind::Number) return normalNumber(v, c.places);
  if (c.kind == ColumnKind::Date) {
    int length = 0;
    return dateValue(v, length);
  }
  // Text loses only its trailing blanks, because leading ones may be part of the value. Numbers
  // and dates are trimmed on both sides.
  return std::string(trimRight(raw));
}

}  // namespace

// Goes over each column twice: first to settle its kind and decimals, then, for numbers, to
// measure the width. A column is a number or date only if all its non-blank values are; one
// without any values becomes text of length 1.
std::vector<Column> inferColumns(const CsvRow& captions, const std::vector<CsvLine>& rows) {
  std::vector<Column> columns;
  for (size_t c = 0; c < captions.size(); ++c) {
    bool numeric = true, dates = true, any = false;
    int places = 0, dateLength = 0;
    size_t width = 1, numberWidth = 1;
    for (const CsvLine& row : rows) {
      // Short rows are allowed here, and a missing value has no say in the kind.
      if (c >= row.values.size()) continue;
      const std::string_view v = trimBlanks(row.values[c]);
      width = std::max(width, trimRight(row.values[c]).size());
      if (v.empty()) continue;
      any = true;
      bool negative = false;
      std::string_view whole, fraction;
      // Once numeric is false it stays false, since the test stops at it. places ends as the
      // longest fraction in the column.
      if (numeric && decimalNumber(v, negative, whole, fraction))
        places = std::max(places, static_cast<int>(fraction.size()));
      else
        numeric = false;
      int length = 0;
      // All dates must have one length, so a mix of MM/DD/YY and MM/DD/YYYY makes the column text.
      // ISO dates count as 10 and mix with MM/DD/YYYY.
      if (dates && !dateValue(v, length).empty() && (dateLength == 0 || dateLength == length))
        dateLength = length;
      else
        dates = false;
    }
    Column col;
    col.spec.caption = std::string(trimBlanks(captions[c])) + ":";
    // The first column becomes the key, the others are plain fields.
    col.spec.keyOrder = c == 0 ? 1 : 0;
    if (any && numeric) {
      // Widths can be measured only now that the decimals are known. With 1.5, 12 and -3.25 there
      // are 2 places, and 1.50, 12.00 and -3.25 give a length of 5.
      for (const CsvLine& row : rows)
        if (c < row.values.size() && !trimBlanks(row.values[c]).empty())
          numberWidth =
              std::max(numberWidth, normalNumber(trimBlanks(row.values[c]), places).size());
      col.kind = ColumnKind::Number;
      col.places = places;
      col.spec.length = static_cast<int>(numberWidth);
      col.spec.format =
          places > 0 ? std::string(1, static_cast<char>(kFormatCountBase + places)) + "Q" : "#I";
    } else if (any && dates) {
      col.kind = ColumnKind::Date;
      col.spec.length = dateLength;
      col.spec.format = dateLength == 10 ? kDateFormat10 : kDateFormat8;
      col.spec.specification = dateLength == 10 ? "01/01/1800-12/31/2200" : "01/01/00-12/31/99";
    } else {
      // Text wider than the limit gets the longest field there is; storedValues then cuts or
      // reports the values that do not fit.
      col.spec.length = static_cast<int>(std::min<size_t>(width, kMaxItemLength));
    }
    columns.push_back(std::move(col));
  }
  return columns;
}

std::vector<Column> columnsOfFields(const std::vector<FieldSpec>& fields,
                                    const std::string& wholeFieldFormatChars) {
  std::vector<Column> columns;
  for (const FieldSpec& f : fields) {
    // A field of length 0 holds no data, so it takes no column. Skipping it keeps the columns
    // lined up with the CSV values.
    if (f.length == 0) continue;
    Column c;
    c.spec = f;
    if (f.format == kDateFormat10 || f.format == kDateFormat8) {
      c.kind = ColumnKind::Date;
    } else if (isNumericFormat(f.format, wholeFieldFormatChars)) {
      c.kind = ColumnKind::Number;
      // The first format character carries the number of decimals, as inferColumns writes it. The
      // result is kept between 0 and one less than the length: a count of 9 in a field of 6 gives
      // 5.
      c.places = std::clamp(static_cast<unsigned char>(f.format[0]) - kFormatCountBase, 0,
                            std::max(0, f.length - 1));
      if (f.format.size() > 1 && f.format[1] == 'I') c.places = 0;
    }
    columns.push_back(std::move(c));
  }
  return columns;
}

// Gives one row for each input row, in the same order. A value that is not a number or date is
// reported and left out, which moves the later values of its row to the left, so the result
// matches the columns only when no error was added.
std::vector<CsvRow> storedValues(const std::vector<Column>& columns,
                                 const std::vector<CsvLine>& rows, bool cut, int& cutCount,
                                 LineErrors& errors) {
  std::vector<CsvRow> stored;
  stored.reserve(rows.size());
  for (const CsvLine& row : rows) {
    CsvRow values;
    for (size_t c = 0; c < columns.size() && c < row.values.size(); ++c) {
      const Column& col = columns[c];
      const std::string_view raw = trimBlanks(row.values[c]);
      bool negative = false;
      std::string_view whole, fraction;
      int dateLength = 0;
      if (!raw.empty() && col.kind == ColumnKind::Number &&
          !decimalNumber(raw, negative, whole, fraction)) {
        errors.add(row.line, fmt::format("column {} ({}): \"{}\" is not a number", c + 1,
                                         col.spec.caption, raw));
        continue;
      }
      if (!raw.empty() && col.kind == ColumnKind::Date && dateValue(raw, dateLength).empty()) {
        errors.add(row.line, fmt::format("column {} ({}): \"{}\" is not a date", c + 1,
                                         col.spec.caption, raw));
        continue;
      }
      // The untrimmed value is passed on so that text can keep its leading blanks.
      std::string v = storedValue(col, row.values[c]);
      const int length = col.spec.length;
      // The length is compared after conversion: "1234.5" with 2 places becomes "1234.50", 7
      // characters, and does not fit a field of 5.
      if (static_cast<int>(v.size()) > length) {
        // Only text may be cut, since a shortened number or date would be a different value.
        if (cut && col.kind == ColumnKind::Text) {
          v.resize(static_cast<size_t>(length));
          ++cutCount;
        } else {
          errors.add(row.line,
                     fmt::format("column {} ({}): {} characters do not fit its {}{}", c + 1,
                                 col.spec.caption, v.size(), length,
                                 col.kind == ColumnKind::Text ? " (--cut cuts them)" : ""));
        }
      }
      values.push_back(std::move(v));
    }
    stored.push_back(std::move(values));
  }
  return stored;
}

std::string describeColumn(const Column& column) {
  const FieldSpec& f = column.spec;
  switch (column.kind) {
    case ColumnKind::Number:
      return fmt::format("{} number, length {}, {} decimals", f.caption, f.length, column.places);
    case ColumnKind::Date:
      return fmt::format("{} date, length {}", f.caption, f.length);
    case ColumnKind::Text:
      // Text leaves the switch for the return below, which also gives the function a result on
      // each path.
      break;
  }
  return fmt::format("{} text, length {}", f.caption, f.length);
}

}  // namespace lister
