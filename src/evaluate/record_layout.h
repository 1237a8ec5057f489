// Which items of the field table a record tuple fills, and from which data file: the computed
// items (filled by their formulas) and, per data file of the report, the items read from its
// record.  Selection and report output read their tuples by this one layout.
#pragma once

#include <vector>

#include "foundation/shared_state.h"

namespace lister {

struct RecordLayout {
  std::vector<int> computed;                  // computed items, in item order
  std::vector<std::vector<int>> itemsOfFile;  // [file - 1]: data items of file 1..fileCount
};

// Items without a file number whose usage code marks a formula (not a date item) and that have
// no record position are computed.  A single screen's items may carry file number 0: they
// belong to its one data file.  Items of length 0 or without a record position are not read.
RecordLayout recordLayout(const SharedState& state);

}  // namespace lister
