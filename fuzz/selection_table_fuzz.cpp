/*
 * Parses any bytes as a selection table, with a size-derived second argument of 60..85.
 */
#include "formats/selection_table.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lister;
  readsOrRefuses(
      [&] { parseSelectionTable(fuzzBytes(data, size), 60 + static_cast<int>(size % 26)); });
  return 0;
}
