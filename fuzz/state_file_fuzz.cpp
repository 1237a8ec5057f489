#include <string_view>

#include "foundation/state_file.h"

// A saved state block of any bytes: it is read whole or refused with StateFileError, and what
// is read writes back to text that reads again to the same block.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lister;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    SharedState state = readStateText(text);
    if (!(readStateText(writeStateText(state)) == state)) __builtin_trap();
  } catch (const StateFileError&) {
  }
  return 0;
}
