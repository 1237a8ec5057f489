/*
 * Turns the selected items into a fixed-length record, its length and a matching screen
 * definition. All three results come from the same walk over the items, forSelected, so order and
 * widths agree between them. A change to which items count, or to how wide they are, belongs in
 * that walk; made elsewhere, the screen would read the wrong columns of the record.
 */
#include "sift/extract_record.h"

#include <algorithm>
#include <vector>

#include "formats/field_format.h"
#include "formats/screen_definition.h"

namespace lister {

namespace {

// Visits the items within both the field count and the selection table. A negative print length
// becomes 0, which keeps the later cast to size_t from turning it into a huge width.
template <typename Visit>
void forSelected(const SharedState& s, Visit visit) {
  const int items = std::min(s.fields.fieldCount, s.report.fieldSelected.size());
  for (int f = 1; f <= items; ++f)
    if (s.report.fieldSelected.at(f) != 0) visit(f, std::max(s.report.printLength.at(f), 0));
}

}  // namespace

int extractRecordLength(const SharedState& state) {
  int length = 0;
  forSelected(state, [&](int, int printLength) { length += printLength; });
  return length;
}

void appendExtractRecord(const SharedState& state, std::string& out) {
  forSelected(state, [&](int f, int printLength) {
    const std::string& value = state.fields.fieldValue.at(f);
    auto width = static_cast<size_t>(printLength);
    // With print length 8, "SMITH" gives 5 characters and 3 blanks; with print length 3 it gives
    // "SMI" and no blanks.
    size_t taken = std::min(value.size(), width);
    out.append(value, 0, taken);
    out.append(width - taken, ' ');
  });
}

std::string extractScreenDefinition(const SharedState& state) {
  constexpr int kRows = 18, kFirstRow = 4, kColumnWidth = 20;
  constexpr int kWhite = 8, kBlack = 1;
  std::vector<ScreenItem> items;
  int position = 1;
  forSelected(state, [&](int f, int printLength) {
    const int n = static_cast<int>(items.size());
    ScreenItem item;
    // Item n = 17 lands on row 21, column 3; n = 18 starts the next column at row 4, column 23.
    item.values = {kFirstRow + n % kRows,
                   3 + kColumnWidth * (n / kRows),
                   printLength,
                   position,
                   0,
                   1,
                   kWhite,
                   kBlack,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0};
    item.caption = state.fields.fieldCaption.at(f);
    item.format = state.fields.fieldFormat.at(f);
    if (state.fields.fieldAttr.at(f, attr::kPosition) == 0 && item.format.size() == 2) {
      // A computed field (it has no place in a record) has its length and kind as format.
      const char kind = item.format[1];
      item.format = kind == 'I'   ? "#I"
                    : kind == '*' ? ""
                                  : std::string(1, kFormatCountBase + 2) + kind;
    }
    position += printLength;
    items.push_back(std::move(item));
  });
  return serialiseScreenDefinition(items);
}

}  // namespace lister
