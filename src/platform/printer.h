// Printers: a device takes bytes and reports whether the printer accepted them; a channel over
// a device adds what BASIC's printer channel did (a line width with automatic line ends, the
// print column).  A report opens a device per run by its name from the host configuration:
//
//   file:PATH           bytes appended to PATH (relative to the base directory) exactly as
//                       sent, in blocks (at a form feed, every 64 KiB, at close); a full disk
//                       is the paper-out condition
//   pipe:COMMAND ARGS   bytes fed to the standard input of COMMAND, started without a shell
//                       (arguments split on blanks); a command that stops reading, or ends
//                       with a failure, is an error; one still running `pipeWait` after its
//                       input was closed is left running on its own (Unfinished)
//   pdf:PATH[;PAPER]    the pages a printer would print, drawn into the PDF file PATH (relative
//                       to the base directory) when the job ends; PAPER is a4 (the default) or
//                       letter (pdf_printer.h)
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lister {

// Unfinished (from close only): the job was handed over whole, but the device had not
// finished with it in the time allowed.
enum class PrintStatus { Ok, PaperOut, Error, Unfinished };

// How long closing a pipe printer waits for its command to end.
constexpr std::chrono::milliseconds kDefaultPipeWait{30000};

// What a device that lays out its own pages is told about the report it prints.
struct PrintJobInfo {
  std::string title;             // CP437: the report title, or the name of the view
  std::string createdAt;         // "YYYY-MM-DDTHH:MM:SS"
  int pageLines = 0;             // lines the report puts on a page (0: not known)
  bool continuousForms = false;  // the report never feeds a form: a page every pageLines lines
};

class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  // Sends bytes.  A write that does not report Ok took none of them (so it can be repeated as
  // a whole once the operator has fixed the printer).
  virtual PrintStatus write(std::string_view bytes) = 0;
  // Ends the job: files are closed, a pipe command is waited for (Error when it failed,
  // Unfinished when it did not end in time and was left running).  A
  // file whose last block finds the disk full reports PaperOut and stays open with the block,
  // so close can be repeated like a write.
  virtual PrintStatus close() = 0;
  // The report being printed; devices that print bytes as they come ignore it.
  virtual void describeJob(const PrintJobInfo& /*job*/) {}
  // True for a device whose output is made whole when the job ends (a PDF file): the copies
  // of a report are one job for it, so it stays open from the first copy to the last.
  virtual bool holdsWholeReport() const { return false; }
};

// A printer for tests: collects the bytes.  It can run out of paper once: when N more line
// ends (LF) have been accepted, the next write reports PaperOut; the one after is accepted.
class MemoryPrinter : public PrinterDevice {
 public:
  PrintStatus write(std::string_view bytes) override;
  PrintStatus close() override;

  const std::string& bytes() const { return bytes_; }
  void paperOutAfterLines(int lineEnds) { paperOutIn_ = lineEnds; }
  // Every further write fails with Error.
  void failFromNow() { failing_ = true; }
  bool closed() const { return closed_; }
  int paperOutCount() const { return paperOuts_; }

 private:
  std::string bytes_;
  int paperOutIn_ = -1;
  bool failing_ = false;
  bool closed_ = false;
  int paperOuts_ = 0;
};

// The bytes a device receives: "cp437" as the programs make them, as a printer of the code page
// expects; "utf-8" with every character from 127 up turned into its UTF-8 form, for files read
// on a modern machine (control codes below 32 pass unchanged, so lines and pages still end).
enum class PrinterEncoding { Cp437, Utf8 };
inline constexpr std::string_view kCp437Encoding = "cp437", kUtf8Encoding = "utf-8";
std::optional<PrinterEncoding> printerEncodingNamed(std::string_view name);
// The device with its bytes encoded; Cp437, and a device that draws the pages itself (PDF),
// give the device itself.
std::unique_ptr<PrinterDevice> encodedDevice(std::unique_ptr<PrinterDevice> device,
                                             PrinterEncoding encoding);

// Opens a device by name.  FileError BadName for an unknown kind or an empty path/command,
// NotFound / AccessDenied when a file device cannot be opened, WriteError when a command cannot
// be started.
std::unique_ptr<PrinterDevice> openPrinterDevice(
    std::string_view name, const std::filesystem::path& baseDir,
    std::chrono::milliseconds pipeWait = kDefaultPipeWait);

class PrinterChannel {
 public:
  // The end of a printed line.
  static constexpr std::string_view kLineEnd = "\r\n";

  explicit PrinterChannel(PrinterDevice& device) : device_(device) {}

  // After `width` printable characters on a line an automatic CR LF follows at once; 255 means
  // no limit (the default).  Values below 1 count as 1.
  void setWidth(int width);
  int width() const { return width_; }

  // Sends bytes.  CR, LF and form feed start a new line (column 0); other bytes below 32 do not
  // move the column.  On PaperOut or Error nothing was sent and the column is unchanged, so the
  // same call can be repeated.
  PrintStatus print(std::string_view bytes);
  // The bytes and CR LF, in one write to the device.
  PrintStatus printLine(std::string_view bytes);
  // CR LF.
  PrintStatus lineEnd();
  // Form feed (character 12).
  PrintStatus formFeed();
  // Characters printed on the current line so far.
  int column() const { return column_; }

 private:
  // Sends bytes with lineEnd (CR LF or nothing) after them.
  PrintStatus send(std::string_view bytes, std::string_view lineEnd);

  PrinterDevice& device_;
  int width_ = 255;
  int column_ = 0;
  std::string wrapped_;  // a print with automatic line ends put in
};

}  // namespace lister
