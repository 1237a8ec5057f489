/*
 * Parses the bytes as a screen definition, then uses the same bytes as the data record its items
 * are cut from, so an item's position and length need not fit the record.
 */
#include "formats/data_record.h"
#include "formats/field_format.h"
#include "formats/screen_definition.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lister;
  const std::string_view bytes = fuzzBytes(data, size);
  readsOrRefuses([&] {
    const std::vector<ScreenItem> items = parseScreenDefinition(bytes);
    for (const ScreenItem& item : items) {
      prepareValueSpecification(item.header, item.length(), 254);
      expandFieldFormat(item.format, item.length(), "QI$");
      fieldValue(bytes, item.position(), item.length());
    }
    recordKey(items, bytes);
    serialiseViewDefinition(items);
  });
  return 0;
}
