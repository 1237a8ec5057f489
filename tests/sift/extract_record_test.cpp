/*
 * Checks what an extract writes for the selected items: the record itself and the screen
 * definition that describes it. Both tests fill a SharedState by hand, setting the capacity and
 * calling sizeTables before they touch the field tables, which count from 1.
 */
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
  // 5 + 3 + 5 = 13: the unselected third item adds nothing, and HELLO is cut to HEL by its print
  // length of 3.
  EXPECT_EQ(extractRecordLength(s), 13);
  std::string out;
  appendExtractRecord(s, out);
  EXPECT_EQ(out, "ABC  HEL12345");
}

TEST(ExtractRecord, ItsScreenNamesTheExtractedItemsInTheirPrintLengths) {
  SharedState s;
  s.capacity.maxFields = 4;
  s.sizeTables();
  s.fields.fieldCount = 4;
  struct Item {
    const char* caption;
    const char* format;
    int position;  // 0: a computed field
    int selected, printLength;
  };
  const Item items[] = {{"NO:", "", 1, 1, 6},
                        {"PRICE:", "&Q", 7, 1, 8},
                        {"SKIP:", "", 15, 0, 4},
                        {"VALUE:", "-$", 0, 1, 10}};
  for (int f = 1; f <= 4; ++f) {
    const Item& i = items[f - 1];
    s.fields.fieldCaption.at(f) = i.caption;
    s.fields.fieldFormat.at(f) = i.format;
    s.fields.fieldAttr.at(f, attr::kPosition) = i.position;
    s.report.fieldSelected.at(f) = i.selected;
    s.report.printLength.at(f) = i.printLength;
  }
  // Positions are counted anew from the print lengths: 1, 1 + 6 = 7, 7 + 8 = 15. The computed
  // VALUE, which had position 0, thus gets a real place, and the rows 4, 5, 6 leave no gap for
  // SKIP. Its format -$ becomes %$, while &Q stays.
  EXPECT_EQ(extractScreenDefinition(s),
            "4,3,6,1,0,1,8,1,0,0,0,0,0,0,0,0,\"NO:\"\r\n\"\",\"\",\"\"\r\n"
            "5,3,8,7,0,1,8,1,0,0,0,0,0,0,0,0,\"PRICE:\"\r\n\"&Q\",\"\",\"\"\r\n"
            "6,3,10,15,0,1,8,1,0,0,0,0,0,0,0,0,\"VALUE:\"\r\n\"%$\",\"\",\"\"\r\n");
}

}  // namespace
}  // namespace lister
