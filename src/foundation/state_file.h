// The shared state block as a text file, so that a single program can be started on a saved
// state and a run can leave its state behind for inspection.  One member per line:
//
//   group.member VALUE...
//
// integers in decimal; reals in their shortest exact form; texts in double quotes with every
// byte outside 32..126, the quote and the backslash written as \xHH; tables as their sizes
// followed by their elements (Table2 and Table3 in index order, last index fastest); name-list
// entries as their six values; `preserved` entries as lines `preserved "KEY" "VALUE"`.  Blank
// lines and lines starting with "#" are skipped.  Reading starts from a default block, so a file
// may name only some members; an unknown member or a malformed value is an error, and nothing is
// returned half-read.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "foundation/shared_state.h"

namespace lister {

class StateFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string writeStateText(const SharedState& state);
// Throws StateFileError naming the line at fault.
SharedState readStateText(std::string_view text);

// The same through the platform's file operations (FileError on I/O failure); a regular file
// is replaced as one step, a device or FIFO written in place (OutputFile).
void saveStateFile(const std::filesystem::path& path, const SharedState& state);
SharedState loadStateFile(const std::filesystem::path& path);

}  // namespace lister
