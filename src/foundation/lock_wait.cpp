/*
 * Returns at once when the lock is free; otherwise shows who holds the file and alternates lock
 * attempts with key polls until the lock comes or F3 ends the wait.
 */
#include "foundation/lock_wait.h"

#include <chrono>
#include <thread>

#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "platform/file_error.h"
#include "platform/keys.h"

namespace lister {

namespace {

constexpr auto kRetryInterval = std::chrono::milliseconds(40);

std::optional<FileLock> tryTaking(const std::filesystem::path& target, LockMode mode) {
  try {
    return FileLock::tryLock(target, mode);
  } catch (const FileError&) {
    // The optional is filled though its lock is not held, so the caller stops waiting instead of
    // retrying a failing drive.
    return FileLock();
  }
}

}  // namespace

std::string waitingLine(std::string_view name, std::string_view holder) {
  return "170-WAITING FOR " + std::string(name) + ", IN USE BY " + std::string(holder) +
         " - F3 TO CANCEL";
}

std::optional<FileLock> waitForFile(ProgramContext& ctx, const std::filesystem::path& target,
                                    std::string_view name, LockMode mode, std::string_view holder) {
  if (auto lock = tryTaking(target, mode)) return lock;
  clearMessageArea(ctx);
  ctx.screen().print(waitingLine(name, holder));
  ctx.console.presentWhileBusy();
  for (;;) {
    std::this_thread::sleep_for(kRetryInterval);
    if (auto lock = tryTaking(target, mode)) {
      clearMessageArea(ctx);
      return lock;
    }
    // Polled after the lock attempt, so a file released in the same round wins over F3.
    if (keys::scanCode(ctx.console.pollKey()) == keys::kF3) {
      clearMessageArea(ctx);
      return std::nullopt;
    }
  }
}

}  // namespace lister
