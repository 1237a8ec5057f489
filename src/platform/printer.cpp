#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "platform/pdf_printer.h"

extern char** environ;

namespace lister {

namespace {

// Appends to a file.  Bytes wait in a block that reaches the file at a form feed, when it is
// full, and at close, so a report costs a few writes instead of one per line.  A block either
// goes in whole or is cut back off the file; the write that met the full disk takes none of its
// bytes and the block stays waiting, so the repeated write after paper-out sends every line once.
class FilePrinter : public PrinterDevice {
 public:
  explicit FilePrinter(const std::filesystem::path& path) : path_(writablePath(path)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) throw errnoError(errno, FileError::Kind::WriteError, path_, "cannot open printer");
    // The job holds the printer, so only its own blocks make the file longer.
    size_ = ::lseek(fd_, 0, SEEK_END);
    block_.reserve(kBlockSize);
  }
  ~FilePrinter() override {
    // A job nobody closed after paper-out is given up with its last block.
    if (close() == PrintStatus::PaperOut) {
      ::close(fd_);
      fd_ = -1;
    }
  }

  PrintStatus write(std::string_view bytes) override {
    if (fd_ < 0) return PrintStatus::Error;
    const size_t before = block_.size();
    block_ += bytes;
    if (block_.size() < kBlockSize && bytes.find('\f') == std::string_view::npos)
      return PrintStatus::Ok;
    const PrintStatus status = flush();
    if (status != PrintStatus::Ok) block_.resize(before);
    return status;
  }

  // PaperOut when the last block found the disk full: the job stays open with the block, and
  // close can be repeated once there is room.
  PrintStatus close() override {
    if (fd_ < 0) return PrintStatus::Ok;
    const PrintStatus status = flush();
    if (status == PrintStatus::PaperOut) return status;
    int rc = ::close(fd_);
    fd_ = -1;
    block_.clear();
    return status == PrintStatus::Ok && rc == 0 ? PrintStatus::Ok : PrintStatus::Error;
  }

 private:
  static constexpr size_t kBlockSize = 64 * 1024;

  PrintStatus flush() {
    if (block_.empty()) return PrintStatus::Ok;
    try {
      writeAll(fd_, block_, path_);
      size_ += static_cast<off_t>(block_.size());
      block_.clear();
      return PrintStatus::Ok;
    } catch (const FileError& e) {
      if (size_ < 0 || ::ftruncate(fd_, size_) != 0) return PrintStatus::Error;
      return e.kind() == FileError::Kind::DiskFull ? PrintStatus::PaperOut : PrintStatus::Error;
    }
  }

  std::filesystem::path path_;
  int fd_ = -1;
  off_t size_ = -1;  // of the file, with every block written
  std::string block_;
};

// Commands left running after their job: reaped whenever a pipe printer is opened or closed,
// so that none stays a zombie for long.
std::vector<pid_t>& detachedCommands() {
  static std::vector<pid_t> pids;
  return pids;
}

void reapDetached() {
  std::vector<pid_t>& pids = detachedCommands();
  std::erase_if(pids, [](pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) != 0;
  });
}

// Feeds a command's standard input.  The command is started directly (no shell), with its
// output sent to /dev/null so that it cannot disturb the screen.  Closing waits at most
// `wait` for it to end: a print queue that hangs must not hang the report with it.
class PipePrinter : public PrinterDevice {
 public:
  PipePrinter(std::string_view command, std::chrono::milliseconds wait)
      : command_(command), wait_(wait) {
    reapDetached();
    std::vector<std::string> args;
    for (size_t i = 0; i < command.size();) {
      size_t j = command.find(' ', i);
      if (j == std::string_view::npos) j = command.size();
      if (j > i) args.emplace_back(command.substr(i, j - i));
      i = j + 1;
    }
    if (args.empty()) throw FileError(FileError::Kind::BadName, {}, "printer command is empty");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // A command that stops reading must end the job with an error, not end this process.
    ::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
      throw errnoError(errno, FileError::Kind::WriteError, command_, "cannot start printer");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    int rc = ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (rc != 0) {
      ::close(fds[1]);
      throw FileError(FileError::Kind::WriteError, command_,
                      "cannot start printer command " + args[0] + ": " + std::strerror(rc));
    }
    fd_ = fds[1];
  }
  ~PipePrinter() override { close(); }

  PrintStatus write(std::string_view bytes) override {
    if (fd_ < 0) return PrintStatus::Error;
    try {
      writeAll(fd_, bytes, command_);
      return PrintStatus::Ok;
    } catch (const FileError&) {
      return PrintStatus::Error;
    }
  }

  PrintStatus close() override {
    if (pid_ < 0) return PrintStatus::Ok;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    const pid_t pid = std::exchange(pid_, -1);
    const auto deadline = std::chrono::steady_clock::now() + wait_;
    for (;;) {
      int status = 0;
      const pid_t r = ::waitpid(pid, &status, WNOHANG);
      if (r < 0 && errno == EINTR) continue;
      if (r != 0)
        return (r > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) ? PrintStatus::Ok
                                                                        : PrintStatus::Error;
      if (std::chrono::steady_clock::now() >= deadline) break;
      ::usleep(10000);
    }
    detachedCommands().push_back(pid);
    reapDetached();
    return PrintStatus::Unfinished;
  }

 private:
  std::string command_;
  std::chrono::milliseconds wait_;
  pid_t pid_ = -1;
  int fd_ = -1;
};

}  // namespace

PrintStatus MemoryPrinter::write(std::string_view bytes) {
  if (failing_) return PrintStatus::Error;
  if (paperOutIn_ == 0) {
    paperOutIn_ = -1;
    ++paperOuts_;
    return PrintStatus::PaperOut;
  }
  if (paperOutIn_ > 0)
    paperOutIn_ =
        std::max(0, paperOutIn_ - static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')));
  bytes_ += bytes;
  return PrintStatus::Ok;
}

PrintStatus MemoryPrinter::close() {
  closed_ = true;
  return failing_ ? PrintStatus::Error : PrintStatus::Ok;
}

std::unique_ptr<PrinterDevice> openPrinterDevice(std::string_view name,
                                                 const std::filesystem::path& baseDir,
                                                 std::chrono::milliseconds pipeWait) {
  if (name.starts_with("file:") && name.size() > 5) {
    std::filesystem::path path(std::string(name.substr(5)));
    return std::make_unique<FilePrinter>(path.is_absolute() ? path : baseDir / path);
  }
  if (name.starts_with("pipe:")) return std::make_unique<PipePrinter>(name.substr(5), pipeWait);
  if (name.starts_with("pdf:")) return openPdfPrinter(name.substr(4), baseDir);
  throw FileError(FileError::Kind::BadName, {}, "unknown printer device: " + std::string(name));
}

void PrinterChannel::setWidth(int width) { width_ = std::clamp(width, 1, 255); }

namespace {

// The length of the run of printable bytes (32 and up) that text starts with.  Eight bytes are
// looked at a time: a byte below 32 is one whose high bit subtracting 32 sets while it was
// clear before.
size_t printableRun(std::string_view text) {
  constexpr uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (((word - 32 * kOnes) & ~word & kHighs) != 0) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) >= 32) ++i;
  return i;
}

}  // namespace

PrintStatus PrinterChannel::print(std::string_view bytes) { return send(bytes, {}); }

PrintStatus PrinterChannel::printLine(std::string_view bytes) { return send(bytes, kLineEnd); }

PrintStatus PrinterChannel::send(std::string_view bytes, std::string_view lineEnd) {
  // Runs of printable bytes are taken whole up to the line width; the bytes go to the device as
  // they stand unless an automatic line end has to be put in, or a line end follows them.
  const bool limited = width_ != 255;
  size_t copied = 0;  // bytes of `bytes` already in wrapped_
  int column = column_;
  for (size_t i = 0; i < bytes.size();) {
    size_t run = printableRun(bytes.substr(i));
    // A line already past the width (the width was lowered) ends after one more byte.
    while (limited && run > 0) {
      const auto room = static_cast<size_t>(std::max(width_ - column, 1));
      if (run < room) break;
      i += room;
      run -= room;
      if (copied == 0) wrapped_.clear();
      wrapped_.append(bytes, copied, i - copied);
      wrapped_ += kLineEnd;
      copied = i;
      column = 0;
    }
    column += static_cast<int>(run);
    i += run;
    if (i == bytes.size()) break;
    const char c = bytes[i++];
    if (c == '\r' || c == '\n' || c == '\f') column = 0;
  }
  PrintStatus status;
  if (copied == 0 && lineEnd.empty()) {
    status = device_.write(bytes);
  } else {
    if (copied == 0) wrapped_.clear();
    wrapped_.append(bytes, copied);
    wrapped_ += lineEnd;
    status = device_.write(wrapped_);
  }
  if (status == PrintStatus::Ok) column_ = lineEnd.empty() ? column : 0;
  return status;
}

PrintStatus PrinterChannel::lineEnd() { return print(kLineEnd); }

PrintStatus PrinterChannel::formFeed() { return print("\f"); }

namespace {

class Utf8Device : public PrinterDevice {
 public:
  explicit Utf8Device(std::unique_ptr<PrinterDevice> device) : device_(std::move(device)) {}
  PrintStatus write(std::string_view bytes) override {
    out_.clear();
    for (size_t i = 0; i < bytes.size();) {
      const size_t run = printableRun(bytes.substr(i));
      out_ += cp437ToUtf8(bytes.substr(i, run));
      i += run;
      if (i < bytes.size()) out_ += bytes[i++];
    }
    return device_->write(out_);
  }
  PrintStatus close() override { return device_->close(); }
  void describeJob(const PrintJobInfo& job) override { device_->describeJob(job); }

 private:
  std::unique_ptr<PrinterDevice> device_;
  std::string out_;  // the bytes of a write, encoded
};

}  // namespace

std::optional<PrinterEncoding> printerEncodingNamed(std::string_view name) {
  if (name == kCp437Encoding) return PrinterEncoding::Cp437;
  if (name == kUtf8Encoding) return PrinterEncoding::Utf8;
  return std::nullopt;
}

std::unique_ptr<PrinterDevice> encodedDevice(std::unique_ptr<PrinterDevice> device,
                                             PrinterEncoding encoding) {
  // A device that draws its pages itself (PDF) takes the code page as it is.
  if (encoding == PrinterEncoding::Cp437 || !device || device->holdsWholeReport()) return device;
  return std::make_unique<Utf8Device>(std::move(device));
}

}  // namespace lister
