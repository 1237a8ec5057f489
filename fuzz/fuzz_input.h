// Shared by the fuzz targets: the fuzzer's bytes as a string_view, and the rule every target
// checks -- a reader either reads or throws FormatError; anything else escapes and aborts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/format_error.h"

namespace lister {

inline std::string_view fuzzBytes(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

template <typename Read>
void readsOrRefuses(Read read) {
  try {
    read();
  } catch (const FormatError&) {
  }
}

}  // namespace lister
