#include "formats/help_file.h"
#include "fuzz_input.h"

// A help file of any bytes, read with a layout taken from its first bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lister;
  if (size < 4) return 0;
  const int recordLength = data[0] % 200 - 20;  // negative and zero lengths too
  const int recordNumber = data[1] % 20 - 2;
  HelpField field{1, 1, data[2] % 100 - 10, 0, data[3] % 120 - 10};
  const std::string_view bytes = fuzzBytes(data + 4, size - 4);
  readsOrRefuses([&] {
    if (auto page = helpPageRecord(bytes, recordLength, recordNumber)) {
      if (static_cast<int>(page->size()) != recordLength) __builtin_trap();
      helpFieldText(*page, field);
    }
    helpFieldText(bytes, field);
  });
  return 0;
}
