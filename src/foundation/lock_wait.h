// Waiting for a file that another operator of the same data drive holds.  The program takes
// the file's lock; while another holder has it, the message row says for what the program
// waits and who holds the file, the lock is tried again every few hundredths of a second, and
// F3 gives the wait up:
//
//   auto held = waitForFile(ctx, indexPath, "B:INDEX.SRT", LockMode::Exclusive, kHeldByReport);
//   if (!held) ... F3: the run is abandoned ...
//
// The line is "170-WAITING FOR B:INDEX.SRT, IN USE BY ANOTHER REPORT - F3 TO CANCEL".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/program_context.h"
#include "platform/file_lock.h"

namespace lister {

// Who holds a file, as the waiting line names it.
inline constexpr std::string_view kHeldByReport = "ANOTHER REPORT",
                                  kHeldByBuild = "A RELATION BUILD",
                                  kHeldByExtract = "ANOTHER EXTRACT",
                                  kHeldByOperator = "ANOTHER OPERATOR";

std::string waitingLine(std::string_view name, std::string_view holder);

// The lock of `target` in `mode`; nullopt when the operator pressed F3 while waiting.  A drive
// where no lock file can be made (read-only) gives a lock that is not held: nobody can write
// there either.
std::optional<FileLock> waitForFile(ProgramContext& ctx, const std::filesystem::path& target,
                                    std::string_view name, LockMode mode, std::string_view holder);

}  // namespace lister
