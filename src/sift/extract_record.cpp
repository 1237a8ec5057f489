#include "sift/extract_record.h"

#include <algorithm>

namespace lister {

namespace {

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
    size_t taken = std::min(value.size(), width);
    out.append(value, 0, taken);
    out.append(width - taken, ' ');
  });
}

}  // namespace lister
