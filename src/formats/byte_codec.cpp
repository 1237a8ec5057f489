/*
 * Implements the checked field access, padding and trimming that the fixed-width formats are built
 * on. getField and putField test their bounds before touching the buffer and report failures as
 * FormatError with the caller's label in front. The trimming functions and getField return views
 * into the caller's buffer, so that buffer must outlive the result. The throwing helpers at the
 * top serve the inline integer functions of the header.
 */
#include "formats/byte_codec.h"

#include <fmt/format.h>

#include "formats/format_error.h"

namespace lister {

void int16PastTheEnd(size_t size, size_t offset, const char* what) {
  throw FormatError(
      fmt::format("{}: the 2-byte integer at offset {} lies past the end of the {} bytes read",
                  what, offset, size));
}

void int16OutOfRange(long value, const char* what) {
  throw FormatError(
      fmt::format("{}: the value {} does not fit a 2-byte integer (-32768..32767)", what, value));
}

void int16NoRoom(size_t offset, const char* what) {
  throw FormatError(fmt::format("{}: no room for a 2-byte integer at offset {}", what, offset));
}

std::string int16Bytes(long value, const char* what) {
  std::string out;
  appendInt16(out, value, what);
  return out;
}

std::string_view getField(std::string_view bytes, size_t offset, size_t width, const char* what) {
  // The offset is compared first so that the unsigned subtraction cannot wrap. In an 80-byte
  // buffer a 10-byte field at offset 70 passes, one at 71 throws.
  if (offset > bytes.size() || bytes.size() - offset < width)
    throw FormatError(
        fmt::format("{}: the {}-byte field at offset {} lies past the end of the "
                    "{} bytes read",
                    what, width, offset, bytes.size()));
  return bytes.substr(offset, width);
}

void putField(std::string& bytes, size_t offset, size_t width, std::string_view text,
              const char* what) {
  if (text.size() > width)
    throw FormatError(fmt::format("{}: \"{}\" is {} characters long, the field holds {}", what,
                                  text, text.size(), width));
  if (offset > bytes.size() || bytes.size() - offset < width)
    throw FormatError(
        fmt::format("{}: no room for a {}-byte field at offset {}", what, width, offset));
  // padTo returns exactly width characters, so the buffer keeps its size and the offsets of later
  // fields stay valid.
  bytes.replace(offset, width, padTo(text, width));
}

std::string padTo(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string_view trimRight(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string_view trimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return trimRight(text.substr(first));
}

std::string_view upToBlank(std::string_view text) {
  // find gives npos when there is no blank, and the minimum turns that into the whole length. A
  // leading blank gives an empty result.
  return text.substr(0, std::min(text.find(' '), text.size()));
}

bool isEndOfTable(std::string_view record) {
  // Without the unsigned cast, bytes from 128 up would be negative where char is signed and would
  // end the table too early.
  return record.empty() || static_cast<unsigned char>(record[0]) < 32;
}

}  // namespace lister
