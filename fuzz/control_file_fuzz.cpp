#include "formats/control_file.h"
#include "formats/paged_index.h"
#include "fuzz_input.h"

// A control file, and the index file it describes made of the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lister;
  const std::string_view bytes = fuzzBytes(data, size);
  readsOrRefuses([&] {
    const ControlFile c = parseControlFile(bytes);
    const int entrySize =
        2 + (c.values.ctlKeyLength > 0 && c.values.ctlKeyLength < 100 ? c.values.ctlKeyLength : 1);
    readIndexEntries(c, bytes, entrySize, 256);
    serialiseControlFile(c);
  });
  return 0;
}
