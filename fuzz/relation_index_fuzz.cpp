#include "formats/relation_index.h"
#include "formats/relation_lines.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lister;
  const std::string_view bytes = fuzzBytes(data, size);
  readsOrRefuses([&] {
    const RelationHeader h = parseRelationHeader(bytes);
    for (int r = 1; r <= 8; ++r) parseRelationLine(bytes, r);
    unpackTupleRecord(bytes, h.fileCount, h.tuplesPerGroup * h.groupsPerRecord);
  });
  return 0;
}
