#include "formats/form_file.h"
#include "formats/procedure_file.h"
#include "fuzz_input.h"

// Forms and procedures: the two other value-line text formats.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lister;
  const std::string_view bytes = fuzzBytes(data, size);
  readsOrRefuses([&] { parseFormFile(bytes); });
  readsOrRefuses([&] { parseProcedureFile(bytes, 50); });
  return 0;
}
