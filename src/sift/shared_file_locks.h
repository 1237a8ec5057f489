// The locks a report run takes on the files it shares with the other operators of its data
// drive: the sort work files INDEX.SRT and CONTROL.SRT (one lock for both, exclusive) and the
// relation index it reads (shared; a relation build takes it exclusively).  Both are kept in
// the environment's run locks from the selection to the end of the output, where LISTPRNT (or
// an abandoned run) releases them.
#pragma once

#include "foundation/program_context.h"

namespace lister {

// Holds the sort work files for this run.  A sort result that another operator has replaced
// since this process wrote it is not current any more (selectionCurrent becomes 0).  False
// when the operator gave the wait up with F3.
bool holdSortWorkFiles(ProgramContext& ctx);
// Remembers which sort result this process has just written.
void noteSortResultWritten(ProgramContext& ctx);
// Holds the relation index of the current view for reading.  False: F3 while waiting.
bool holdRelationIndexForReading(ProgramContext& ctx);

}  // namespace lister
