// The selection and sort of a report: every record tuple of the relation index is read, those
// that satisfy the query get a sort key, and the keys go in batches into a paged index that is
// written as INDEX.SRT with its control file CONTROL.SRT under dataPrefix.
#pragma once

#include <string>

#include "foundation/program_context.h"

namespace lister {

struct SortOutcome {
  enum class Kind {
    Sorted,     // INDEX.SRT and CONTROL.SRT hold the qualifying tuples in key order
    NoRecords,  // no tuple qualified; the work files are untouched
    Stopped,    // F1, F2 or F3 during the reading
    Failed,     // a file could not be read or written; the message has been shown
  };
  Kind kind = Kind::Sorted;
  int stopKey = 0;
};

// Reads, selects and sorts; batchSize keys are collected before they are inserted.
SortOutcome selectAndSortRecords(ProgramContext& ctx, int batchSize);

}  // namespace lister
