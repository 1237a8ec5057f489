#include <algorithm>

#include "formats/control_file.h"
#include "formats/paged_index.h"
#include "fuzz_input.h"

// Entries built from the fuzzer's bytes go into a small index; whatever the keys, the index
// read back through its control file holds them all in key order.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lister;
  if (size < 2) return 0;
  const int keyLength = 1 + data[0] % 12;
  const int pageSize = 2 + data[1] % 9;
  const IndexShape shape{keyLength, keyLength + 2, pageSize, 2 * (keyLength + 2) + data[0] % 5};
  PagedIndex index(shape);
  std::vector<std::string> keys;
  for (size_t at = 2; at + static_cast<size_t>(keyLength) <= size;
       at += static_cast<size_t>(keyLength)) {
    const std::string key(reinterpret_cast<const char*>(data) + at, static_cast<size_t>(keyLength));
    keys.push_back(key);
    index.insertEntry(std::string(2, '\x01') + key);
  }
  index.flushPage();
  const ControlFile c = parseControlFile(serialiseControlFile(index.controlFile(1, 1)));
  std::vector<std::string> read =
      readIndexEntries(c, index.fileImage(), shape.entrySize, shape.recordSize);
  std::sort(keys.begin(), keys.end());
  if (read.size() != keys.size()) __builtin_trap();
  for (size_t i = 0; i < keys.size(); ++i)
    if (read[i].substr(2) != keys[i]) __builtin_trap();
  return 0;
}
