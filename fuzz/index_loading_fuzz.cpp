#include "fuzz_input.h"
#include "sift/index_loading.h"

// The relationship build's loading of a data file's index, which sizes its work by what the
// files say: four files in one input, separated by kFilePartSeparator - the control and index
// file of the index used, then those of the primary index (for a secondary index of the key
// field alone).  Whatever they hold, loading gives a status and never more entries than the
// index file's records have places for.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lister;
  if (size < 4) return 0;
  const int keyLength = 1 + data[0] % 40;
  const KeyField key{1 + data[1] % keyLength, 1 + data[2] % keyLength, keyLength};
  const bool secondary = (data[3] & 1) != 0;
  const int recordBytes = 2 * (99 + (data[3] >> 1) % 64);
  const std::vector<std::string_view> parts = filePartsOf(fuzzBytes(data + 4, size - 4), 4);
  auto sourceOf = [&](size_t first) {
    IndexSource source;
    source.controlName = "B:ORDERS.CTL";
    source.indexName = "B:ORDERS.IND";
    const std::string control(parts[first]), index(parts[first + 1]);
    source.control = [control]() -> std::optional<std::string> {
      if (control.empty()) return std::nullopt;
      return control;
    };
    source.index = [index] { return index; };
    return source;
  };
  const IndexLoad load = loadKeyedIndex(sourceOf(0), sourceOf(2), secondary, key, recordBytes);
  // Entries come from the index file used: at most one a byte, over whole records.
  const size_t places =
      (parts[1].size() / static_cast<size_t>(recordBytes) + 1) * static_cast<size_t>(recordBytes);
  if (load.index.records.size() > places) __builtin_trap();
  if (load.index.keys.size() != load.index.records.size() * static_cast<size_t>(keyLength))
    __builtin_trap();
  return 0;
}
