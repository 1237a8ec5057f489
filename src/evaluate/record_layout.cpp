/*
 * One ascending pass over the field table puts each item in the computed list, in one file's list,
 * or in neither.
 */
#include "evaluate/record_layout.h"

#include <algorithm>

#include "foundation/usage_codes.h"

namespace lister {

RecordLayout recordLayout(const SharedState& state) {
  const auto& fa = state.fields.fieldAttr;
  const int files = std::clamp(state.multi.fileCount, 1, SharedState::kMaxDataFiles);
  RecordLayout layout;
  layout.itemsOfFile.assign(static_cast<size_t>(files), {});
  const int items = std::min(state.fields.fieldCount, state.fields.fieldValue.size());
  for (int f = 1; f <= items; ++f) {
    int file = fa.at(f, attr::kFileNumber);
    const int usage = fa.at(f, attr::kUsageCode);
    const int position = fa.at(f, attr::kPosition);
    if (file == 0 && usage > usagecode::kNone && usage != usagecode::kDate && position <= 0) {
      layout.computed.push_back(f);
      continue;
    }
    // Must follow the computed test: were file already 1 there, a formula item would miss it and
    // be dropped below for lacking a position.
    if (file == 0 && files == 1) file = 1;
    // RecordFiller casts position - 1 to an unsigned offset, so position 0 must not pass.
    if (file >= 1 && file <= files && position > 0 && fa.at(f, attr::kLength) > 0)
      layout.itemsOfFile[static_cast<size_t>(file - 1)].push_back(f);
  }
  return layout;
}

}  // namespace lister
