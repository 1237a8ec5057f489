// Code page 437: every byte 0..255 is a glyph.  Texts inside the programs are CP437 bytes; these
// conversions are used only where text meets a terminal or a UTF-8 file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lister {

// The Unicode code point shown for a CP437 byte (bytes 0..31 and 127 as their glyphs).
char32_t cp437ToUnicode(std::uint8_t byte);
// The CP437 byte of a code point, if the code page has one.
std::optional<std::uint8_t> unicodeToCp437(char32_t cp);
std::string cp437ToUtf8(std::string_view bytes);
// The code point of the UTF-8 sequence at `at`, which is advanced past it; nullopt for a byte
// that starts no valid sequence (broken, overlong, a surrogate), which is passed by one byte.
std::optional<char32_t> decodeUtf8(std::string_view utf8, size_t& at);
// UTF-8 to CP437; characters without a CP437 byte become '?'.
std::string utf8ToCp437(std::string_view utf8);

}  // namespace lister
