/*
 * Reads delimited text into rows and writes single values back as CSV. readCsv first converts the
 * whole input to CP437, so that its parser can go through the text one byte per character, and
 * then splits it in one pass. Both steps add their problems to the caller's LineErrors and carry
 * on where they can, so the caller must check it before using the rows. parseCsv wraps this for
 * text already in CP437 and throws instead.
 */
#include "tools/csv_table.h"

#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "platform/cp437.h"

namespace lister {

void LineErrors::add(int line, std::string text) { add(fmt::format("line {}: {}", line, text)); }

void LineErrors::add(std::string text) {
  // The count rises even when the text is dropped: with a limit of 20, 23 problems leave 20 texts
  // and "... and 3 more".
  if (count_++ < limit_) kept_.push_back(std::move(text));
}

std::vector<std::string> LineErrors::messages() const {
  std::vector<std::string> all = kept_;
  if (count_ > limit_) all.push_back(fmt::format("... and {} more", count_ - limit_));
  return all;
}

namespace {

// The input as CP437 bytes.
std::string toCp437(std::string_view bytes, const CsvReadOptions& options, LineErrors& errors,
                    int& replaced) {
  if (options.encoding == TextEncoding::Cp437) return std::string(bytes);
  // Removed before the loop, so the mark does not become part of the first caption.
  if (options.encoding == TextEncoding::Utf8 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
    bytes.remove_prefix(3);
  std::string out;
  out.reserve(bytes.size());
  int line = 1;
  size_t i = 0;
  while (i < bytes.size()) {
    long cp = 0;
    if (options.encoding == TextEncoding::Latin1) {
      cp = static_cast<unsigned char>(bytes[i++]);
    } else {
      // The loop does not advance i itself here, so decodeUtf8 must move it on, also when it
      // returns nothing.
      const std::optional<char32_t> decoded = decodeUtf8(bytes, i);
      if (!decoded) {
        errors.add(line, "a byte that is not UTF-8 (give the file's --encoding)");
        out += '?';
        continue;
      }
      cp = static_cast<long>(*decoded);
    }
    if (cp == '\n') ++line;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    const auto b = unicodeToCp437(static_cast<char32_t>(cp));
    if (b) {
      out += static_cast<char>(*b);
    } else if (options.replaceUnmappable) {
      out += '?';
      ++replaced;
    } else {
      // i already stands behind the character, so the search goes back over the continuation bytes
      // (10xxxxxx) to its lead byte. For the euro sign, E2 82 AC ending at i = 3, start stops at 1
      // and the three bytes from 0 are shown.
      std::string shown;
      if (options.encoding == TextEncoding::Utf8) {
        // The character as the file holds it.
        size_t start = i;
        while (start > 0 && (static_cast<unsigned char>(bytes[start - 1]) & 0xC0) == 0x80) --start;
        shown = std::string(bytes.substr(start - 1, i - start + 1));
      }
      errors.add(line, fmt::format("character U+{:04X} {}has no code page 437 glyph "
                                   "(--replace-unmappable stores it as ?)",
                                   cp, shown.empty() ? "" : "\"" + shown + "\" "));
      out += '?';
    }
  }
  return out;
}

}  // namespace

CsvText readCsv(std::string_view bytes, const CsvReadOptions& options, LineErrors& errors) {
  CsvText result;
  const std::string text = toCp437(bytes, options, errors, result.replaced);
  const char delimiter = options.dialect.delimiter, quote = options.dialect.quote;
  CsvRow row;
  std::string value;
  // any tells a blank line from a row of empty values: a line holding only "" sets it and gives
  // one empty value, while an empty line is dropped.
  bool quoted = false, any = false;
  int line = 1, rowLine = 1, quoteLine = 0;
  auto endValue = [&] {
    row.push_back(std::move(value));
    value.clear();
  };
  auto endRow = [&] {
    endValue();
    if (any) result.rows.push_back(CsvLine{rowLine, std::move(row)});
    row.clear();
    any = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == quote && i + 1 < text.size() && text[i + 1] == quote) {
        value += quote;
        ++i;
      } else if (c == quote) {
        quoted = false;
      } else {
        // Line ends inside quotes belong to the value but still count, which keeps the line
        // numbers of later rows right.
        if (c == '\n') ++line;
        value += c;
      }
      continue;
    }
    // Set only while the row is still empty, so a row with a quoted line end keeps the line it
    // starts on.
    if (!any && value.empty() && row.empty()) rowLine = line;
    // A quote also opens in the middle of a value: ab"c,d"e is read as the one value abc,de.
    if (c == quote) {
      quoted = any = true;
      quoteLine = line;
    } else if (c == delimiter) {
      endValue();
      any = true;
    } else if (c == '\r' || c == '\n') {
      // CR LF counts as one line end; a CR or LF alone also ends the row.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endRow();
      ++line;
    } else {
      value += c;
      any = true;
    }
  }
  if (quoted) {
    // Names the line of the opening quote, not the end of the text, and leaves out the unfinished
    // row.
    errors.add(quoteLine, "a quoted value is not closed");
    return result;
  }
  // Stores a last row without a line end; after a final line end it finds nothing and adds no row.
  endRow();
  return result;
}

std::vector<CsvRow> parseCsv(std::string_view text) {
  CsvReadOptions options;
  // CP437 input skips the conversion, so an unclosed quote is the only problem that can arise
  // here.
  options.encoding = TextEncoding::Cp437;
  LineErrors errors;
  CsvText csv = readCsv(text, options, errors);
  if (errors.any()) throw std::runtime_error("CSV " + errors.messages().front());
  std::vector<CsvRow> rows;
  for (CsvLine& l : csv.rows) rows.push_back(std::move(l.values));
  return rows;
}

std::string csvValue(std::string_view text, const CsvDialect& dialect) {
  const bool quote = text.find_first_of(std::string{dialect.delimiter, dialect.quote, '\r',
                                                    '\n'}) != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return std::string(text);
  // Doubling the inner quotes lets readCsv restore them: a "b" is written as "a ""b""".
  std::string out(1, dialect.quote);
  for (char c : text) {
    if (c == dialect.quote) out += dialect.quote;
    out += c;
  }
  return out + dialect.quote;
}

}  // namespace lister
