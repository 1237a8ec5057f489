// Byte-level building blocks shared by the binary formats: 16-bit little-endian two's-complement
// integers encoded byte by byte, fixed-width blank-padded text fields, and the end-of-table
// rule of the administration files.  Every reader checks the end of its buffer: reading past it
// is a FormatError, never an out-of-bounds access.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lister {

constexpr int kInt16Min = -32768;
constexpr int kInt16Max = 32767;

// The FormatError of getInt16, out of line so that the read itself stays small.
[[noreturn]] void int16PastTheEnd(size_t size, size_t offset, const char* what);
// The 16-bit value at offset (0-based).  FormatError when the two bytes are not inside bytes.
inline int getInt16(std::string_view bytes, size_t offset, const char* what) {
  if (offset > bytes.size() || bytes.size() - offset < 2)
    int16PastTheEnd(bytes.size(), offset, what);
  const unsigned lo = static_cast<unsigned char>(bytes[offset]);
  const unsigned hi = static_cast<unsigned char>(bytes[offset + 1]);
  const int value = static_cast<int>(lo | (hi << 8));
  return value >= 0x8000 ? value - 0x10000 : value;
}
// The FormatErrors of putInt16 and appendInt16, out of line as well.
[[noreturn]] void int16OutOfRange(long value, const char* what);
[[noreturn]] void int16NoRoom(size_t offset, const char* what);
// Writes value at offset (0-based) of a buffer that must already be long enough.  A value
// outside -32768..32767 is refused with FormatError naming `what`.
inline void putInt16(std::string& bytes, size_t offset, long value, const char* what) {
  if (value < kInt16Min || value > kInt16Max) int16OutOfRange(value, what);
  if (offset > bytes.size() || bytes.size() - offset < 2) int16NoRoom(offset, what);
  const unsigned u = static_cast<unsigned>(value) & 0xFFFFu;
  bytes[offset] = static_cast<char>(u & 0xFFu);
  bytes[offset + 1] = static_cast<char>(u >> 8);
}
// Appends the two bytes of value; refused as putInt16 refuses it.
inline void appendInt16(std::string& bytes, long value, const char* what) {
  if (value < kInt16Min || value > kInt16Max) int16OutOfRange(value, what);
  const unsigned u = static_cast<unsigned>(value) & 0xFFFFu;
  const char two[2] = {static_cast<char>(u & 0xFFu), static_cast<char>(u >> 8)};
  bytes.append(two, 2);
}
// The two bytes of a 16-bit value.
std::string int16Bytes(long value, const char* what);

// `width` bytes at offset; FormatError when they are not all inside bytes.
std::string_view getField(std::string_view bytes, size_t offset, size_t width, const char* what);
// Writes text left-justified and blank-padded into bytes[offset, offset + width).  Text longer
// than the field is refused with FormatError naming `what`.
void putField(std::string& bytes, size_t offset, size_t width, std::string_view text,
              const char* what);
// Text blank-padded (or cut) to width.
std::string padTo(std::string_view text, size_t width);
// Text without its trailing blanks.
std::string_view trimRight(std::string_view text);
// Text without its leading and trailing blanks.
std::string_view trimBlanks(std::string_view text);
// Text up to its first blank (all of it when there is none).
std::string_view upToBlank(std::string_view text);

// A record of an administration file ends the table when its first byte is below 32; an empty
// record (nothing read) ends it too.
bool isEndOfTable(std::string_view record);

}  // namespace lister
