// What a program needs of the machine besides the console: drive letters, the clock and its
// printers.  Filled by the host at start and passed to every program.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/file_lock.h"
#include "platform/printer.h"

namespace lister {

struct Environment {
  DriveTable drives;
  Clock clock;
  // The directory that relative device paths (file:PATH) are read against.
  std::filesystem::path baseDir;
  // Opens a printer device by name; empty means openPrinterDevice(name, baseDir).  Tests put a
  // MemoryPrinter here.
  std::function<std::unique_ptr<PrinterDevice>(std::string_view)> printerFactory;
  // The locks of the report run in progress, kept across hand-overs.
  RunLocks runLocks;
  // The sort work files (INDEX.SRT, CONTROL.SRT) as this process wrote them last, so a later
  // run can tell whether another operator has replaced them since.
  std::optional<std::pair<FileIdentity, FileIdentity>> sortResultWritten;
  // How long the end of a job waits for a pipe: printer's command ([printers] pipeWaitSeconds).
  std::chrono::milliseconds pipeWait = kDefaultPipeWait;

  std::unique_ptr<PrinterDevice> openPrinter(std::string_view deviceName) const {
    if (printerFactory) return printerFactory(deviceName);
    return openPrinterDevice(deviceName, baseDir, pipeWait);
  }
};

}  // namespace lister
