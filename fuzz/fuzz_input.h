// Shared by the fuzz targets: the fuzzer's bytes as a string_view, and the rule every target
// checks -- a reader either reads or throws FormatError; anything else escapes and aborts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/format_error.h"

namespace lister {

inline std::string_view fuzzBytes(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Inputs made of several files put the files one after the other with this between them.
constexpr std::string_view kFilePartSeparator = "\n--FILE--\n";

// The first `count` files of an input (missing ones empty).
inline std::vector<std::string_view> filePartsOf(std::string_view bytes, size_t count) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const size_t at = bytes.find(kFilePartSeparator);
    if (at == std::string_view::npos) break;
    parts.push_back(bytes.substr(0, at));
    bytes.remove_prefix(at + kFilePartSeparator.size());
  }
  parts.push_back(bytes);
  parts.resize(count);
  return parts;
}

template <typename Read>
void readsOrRefuses(Read read) {
  try {
    read();
  } catch (const FormatError&) {
  }
}

}  // namespace lister
