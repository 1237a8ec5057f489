#include "sift/shared_file_locks.h"

#include "evaluate/file_opening.h"
#include "foundation/lock_wait.h"

namespace lister {

namespace {

// Takes and keeps the lock of the file `name` unless the run holds it already.  A name that
// names no file of this system is not locked: opening it fails with its own message.
bool holdForRun(ProgramContext& ctx, const std::string& name, LockMode mode,
                std::string_view holder) {
  const auto path = ctx.env.drives.resolve(name);
  if (!path || ctx.env.runLocks.holds(*path)) return true;
  std::optional<FileLock> lock = waitForFile(ctx, *path, name, mode, holder);
  if (!lock) return false;
  ctx.env.runLocks.keep(std::move(*lock));
  return true;
}

std::optional<std::pair<FileIdentity, FileIdentity>> sortResultOnDisk(ProgramContext& ctx) {
  const auto index = ctx.env.drives.resolve(sortIndexFileName(ctx.state));
  const auto control = ctx.env.drives.resolve(sortControlFileName(ctx.state));
  if (!index || !control) return std::nullopt;
  const auto indexId = identityOf(*index), controlId = identityOf(*control);
  if (!indexId || !controlId) return std::nullopt;
  return std::make_pair(*indexId, *controlId);
}

}  // namespace

bool holdSortWorkFiles(ProgramContext& ctx) {
  if (!holdForRun(ctx, sortIndexFileName(ctx.state), LockMode::Exclusive, kHeldByReport))
    return false;
  auto& written = ctx.env.sortResultWritten;
  if (written && sortResultOnDisk(ctx) != written) ctx.state.report.selectionCurrent = 0;
  return true;
}

void noteSortResultWritten(ProgramContext& ctx) {
  ctx.env.sortResultWritten = sortResultOnDisk(ctx);
}

bool holdRelationIndexForReading(ProgramContext& ctx) {
  return holdForRun(ctx, relationIndexFileName(ctx.state), LockMode::Shared, kHeldByBuild);
}

}  // namespace lister
