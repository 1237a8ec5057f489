#include "formats/admin_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lister;
  readsOrRefuses([&] {
    for (const AdminEntry& e : parseAdminFile(fuzzBytes(data, size))) {
      // What was read can always be written back unchanged.
      if (parseAdminRecord(serialiseAdminRecord(e)) != e) __builtin_trap();
    }
  });
  return 0;
}
