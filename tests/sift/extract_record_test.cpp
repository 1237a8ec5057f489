#include "sift/extract_record.h"

#include <gtest/gtest.h>

namespace lister {
namespace {

TEST(ExtractRecord, SelectedItemsInTheirPrintLengths) {
  SharedState s;
  s.capacity.maxFields = 4;
  s.sizeTables();
  s.fields.fieldCount = 4;
  const char* values[] = {"ABC", "HELLO", "SKIP", "12345"};
  const int selected[] = {1, 1, 0, 1};
  const int lengths[] = {5, 3, 4, 5};  // print length 5 on a 3-character value: 2 blanks
  for (int f = 1; f <= 4; ++f) {
    s.fields.fieldValue.at(f) = values[f - 1];
    s.report.fieldSelected.at(f) = selected[f - 1];
    s.report.printLength.at(f) = lengths[f - 1];
  }
  EXPECT_EQ(extractRecordLength(s), 13);
  std::string out;
  appendExtractRecord(s, out);
  EXPECT_EQ(out, "ABC  HEL12345");
}

}  // namespace
}  // namespace lister
