/*
 * Carries the text of a report to its printer or to the screen, where it is also kept page by page
 * in a buffer and a work file. openOutput decides which: while channel_ is set the writing methods
 * go to the printer, otherwise to the console. closeOutput closes the device or leaves one that
 * holds the whole report in the shared job, where the next openOutput picks it up and finishJob
 * closes it. The key-reading methods record lastKeyCode_; leaving a report throws ReportEnded, and
 * a printer that fails for good throws PrinterFailed.
 */
#include "output/report_device.h"

#include <fmt/format.h>

#include <cmath>

#include "foundation/input_line.h"
#include "foundation/lock_wait.h"
#include "foundation/messages.h"
#include "foundation/palette.h"
#include "foundation/report_codes.h"
#include "output/form_plan.h"
#include "platform/basic_num.h"
#include "platform/file_error.h"
#include "platform/file_ops.h"
#include "platform/keys.h"
#include "platform/printer_codes.h"

namespace lister {

std::string printerNotAvailable(int printerId) {
  return "51-PRINTER" + basicPrint(printerId) + " IS NOT AVAILABLE";
}

std::string printerStillRunning(int printerId) {
  return "56-PRINTER" + basicPrint(printerId) + " IS STILL PRINTING, NOT WAITED FOR";
}

// Any style other than double width counts as condensed, so callers must pass only one of the two.
// styleOffCode chooses the same way and needs the same printer type and style.
std::string styleOnCode(std::string_view printerType, int style) {
  using namespace printer_code;
  const bool oki = printerType == "OKI";
  if (style == formstyle::kDoubleWidth) return std::string(1, oki ? kOkiDoubleOn : kDoubleOn);
  return std::string(1, oki ? kOkiCondensedOn : kCondensedOn);
}

std::string styleOffCode(std::string_view printerType, int style) {
  using namespace printer_code;
  const bool oki = printerType == "OKI";
  // An OKI printer gets the same off code for either style; other printers have one for each.
  if (style == formstyle::kDoubleWidth) return std::string(1, oki ? kOkiOff : kDoubleOff);
  return std::string(1, oki ? kOkiOff : kCondensedOff);
}

namespace {

// The file a file printer writes, which one job at a time holds; none for other devices.  A
// pdf: device may name its paper after a ";".
std::optional<std::filesystem::path> printerFile(std::string_view name,
                                                 const std::filesystem::path& baseDir) {
  for (std::string_view kind : {"file:", "pdf:"}) {
    // A name that is only the prefix names no file, so there is nothing to lock.
    if (!name.starts_with(kind) || name.size() == kind.size()) continue;
    std::string_view spec = name.substr(kind.size());
    // Only the last ";" splits off the paper: "pdf:a;b.pdf;A4" locks "a;b.pdf". In a "file:" name
    // a ";" stays part of the path.
    if (kind == "pdf:" && spec.rfind(';') != std::string_view::npos)
      spec = spec.substr(0, spec.rfind(';'));
    std::filesystem::path path{std::string(spec)};
    return path.is_absolute() ? path : baseDir / path;
  }
  return std::nullopt;
}

}  // namespace

ReportDevice::ReportDevice(SharedState& state, Console& console, Environment& env, PrinterJob* job)
    : s_(state), con_(console), env_(env), ctx_(state, console, env), job_(job) {}

ReportDevice::~ReportDevice() {
  // Whatever way the report ended, no work file is left behind.
  if (capturing()) stopCapture();
}

std::string ReportDevice::readKey() {
  KeyRead read = readOneKey(ctx_);
  lastKeyCode_ = reportKeyCode(read.key);
  return read.key;
}

std::string ReportDevice::readRawKey(bool dropTypedAhead) {
  // Keys typed before the call are discarded, so only a fresh key can answer.
  if (dropTypedAhead) con_.flushKeys();
  std::string key = con_.waitKey();
  lastKeyCode_ = reportKeyCode(key);
  return key;
}

// Looks for a key without waiting. An ordinary key is used up and only its code remembered; a
// leave key ends the report by exception from wherever the poll was made, such as between two
// records being read.
void ReportDevice::pollKeys(bool carriageReturnFirst) {
  const std::string key = con_.pollKey();
  if (key.empty()) return;
  lastKeyCode_ = reportKeyCode(key);
  // The return below goes straight to the channel and not through sendToPrinter, so a printer
  // without paper does not hold up the leaving with a prompt.
  if (!keycode::isLeaveKey(lastKeyCode_)) return;
  // The printer head is brought back so the next report starts on a clean line.
  if (carriageReturnFirst && channel_) channel_->print("\r");
  throw ReportEnded{lastKeyCode_};
}

std::string ReportDevice::showMessage(std::string_view text) {
  // The qualifier is needed: the member of the same name hides the free function.
  std::string key = lister::showMessage(ctx_, text);
  lastKeyCode_ = reportKeyCode(key);
  return key;
}

std::string ReportDevice::waitAnyKey() {
  std::string key = lister::waitAnyKey(ctx_);
  lastKeyCode_ = reportKeyCode(key);
  return key;
}

// Shows the message and then the question on the same row, each until a key is pressed. Only the
// second key decides, since readKey replaces the code waitAnyKey left. A leave key gives true and
// throws nothing here, so ending the report is up to the caller.
bool ReportDevice::askInterruptAfterDateError(std::string_view message) {
  Screen& sc = con_.screen();
  const auto& g = s_.screen;
  const int row = sc.row();
  sc.locate(g.messageRow + 2, g.leftColumn);
  sc.print(message);
  waitAnyKey();
  sc.locate(g.messageRow + 2, g.leftColumn);
  // Blanks the message before the question replaces it. Without the max, an area width of 0 would
  // turn -1 into an enormous string length.
  sc.print(std::string(static_cast<size_t>(std::max(g.areaWidth - 1, 0)), ' '));
  sc.locate(g.messageRow + 2, g.leftColumn);
  sc.print("PRESS F1-F3 KEYS TO INTERRUPT, OR PRESS ANY KEY TO PROCEED");
  readKey();
  sc.locate(row, 1);
  return keycode::isLeaveKey(lastKeyCode_);
}

// Prepares the output that outputCode asks for. False means the printer number is out of range,
// has no device name, or its device could not be opened; giving up the wait for a busy printer
// file throws ReportEnded as F3 does.
bool ReportDevice::openOutput() {
  const int code = s_.report.outputCode;
  if (code == outputcode::kFormOnScreen) {
    con_.screen().cls();
    return true;
  }
  if (code == outputcode::kListOnScreen) return true;
  const int id = s_.report.printerId;
  if (id < 1 || id > s_.printer.printerDevice.size()) return false;
  const std::string& name = s_.printer.printerDevice.at(id);
  if (name.empty()) return false;
  // The printer file stays this job's for all its copies, so two reports never mix pages.
  if (auto file = printerFile(name, env_.baseDir); file && !env_.runLocks.holds(*file)) {
    std::optional<FileLock> lock = waitForFile(ctx_, *file, "PRINTER " + std::to_string(id),
                                               LockMode::Exclusive, kHeldByReport);
    if (!lock) throw ReportEnded{keycode::kF3};
    // The run keeps the lock beyond this call, so opening the same printer for the next copy finds
    // it held and does not wait.
    env_.runLocks.keep(std::move(*lock));
  }
  try {
    // The job's device is reused only under the same name, which lets the copies of a report go on
    // in one document. Otherwise a new one is opened, with Cp437 when the encoding name is not
    // known.
    if (job_ && job_->device && job_->deviceName == name)
      device_ = std::move(job_->device);
    else
      device_ = encodedDevice(
          env_.openPrinter(name),
          printerEncodingNamed(s_.printer.printerEncoding.at(id)).value_or(PrinterEncoding::Cp437));
  } catch (const FileError&) {
    device_.reset();
  }
  if (!device_) return false;
  deviceName_ = name;
  device_->describeJob(printJobInfo());
  // The channel works on *device_, which is why closeOutput and switchToScreen drop the channel
  // before the device.
  channel_ = std::make_unique<PrinterChannel>(*device_);
  return true;
}

RecordFile ReportDevice::openProgramFile(const std::string& name, int recordLength) {
  return RecordFile(env_.drives.resolveOrThrow(s_.handover.programPrefix + name), recordLength,
                    RecordFile::Mode::ReadOnly);
}

// Rounds to the nearest whole column, so 79.5 becomes 80; on the screen it does nothing.
void ReportDevice::setPrinterWidth(double width) {
  if (channel_) channel_->setWidth(static_cast<int>(std::lround(width)));
}

PrintStatus ReportDevice::closeOutput() {
  // Such a device is not closed here but handed on, so Ok says nothing yet about its final write;
  // finishJob learns that.
  if (device_ && job_ && device_->holdsWholeReport()) {
    channel_.reset();
    job_->deviceName = deviceName_;
    job_->device = std::move(device_);
    return PrintStatus::Ok;
  }
  PrintStatus status = PrintStatus::Ok;
  if (device_) {
    // A file printer's last block reaches the disk here, so a full disk is the paper prompt
    // as for any line; F3 at it gives the rest of the job up.
    try {
      while ((status = device_->close()) == PrintStatus::PaperOut) paperOut();
    } catch (const ReportEnded&) {
      // The operator chose to give up, so the caller is not told of a failure as well.
      status = PrintStatus::Ok;
    }
  }
  channel_.reset();
  device_.reset();
  return status;
}

// Closes the device that closeOutput left in the job, after the last copy. There is no paper
// prompt here: any status but Ok shows message 51. A second call finds no device and does nothing.
void ReportDevice::finishJob() {
  if (!job_ || !job_->device) return;
  const PrintStatus status = job_->device->close();
  job_->device.reset();
  if (status != PrintStatus::Ok) showMessage(printerNotAvailable(s_.report.printerId));
}

PrintJobInfo ReportDevice::printJobInfo() const {
  PrintJobInfo job;
  // The report title, kept after the last field's header; without one, the view's name.
  std::string title = s_.fields.fieldHeader.at(s_.capacity.maxFields + 1);
  // The title ends at the first "_" and loses its outer blanks: "  STOCK LIST_X" becomes "STOCK
  // LIST".
  title = title.substr(0, title.find('_'));
  const size_t first = title.find_first_not_of(' ');
  title = first == std::string::npos ? std::string() : title.substr(first);
  // For an empty title find_last_not_of gives npos, and npos + 1 wraps to 0, so it stays empty.
  title = title.substr(0, title.find_last_not_of(' ') + 1);
  if (title.empty()) {
    const std::string& file = s_.fields.screenFileName;
    // Drive and extension are cut off: "B:STOCK.SCR" gives "STOCK".
    const size_t colon = file.find(':');
    title = file.substr(colon == std::string::npos ? 0 : colon + 1);
    title = title.substr(0, title.find('.'));
  }
  job.title = title;
  const Date today = env_.clock.today();
  job.createdAt = fmt::format("{:04}-{:02}-{:02}T{}", today.year, today.month, today.day,
                              env_.clock.timeOfDay());
  // Lists feed a form every linesPerPage lines; a form that ends its pages with a form feed
  // has them as long as its marker row, any other form runs on continuous paper.
  job.pageLines = s_.printer.linesPerPage;
  if (s_.report.outputCode == outputcode::kFormOnPrinter) {
    const FormPlan plan = prepareForm(loadFormItems(s_), s_.screen.screenWidth);
    if (plan.pageEndMode != pageend::kNone) job.pageLines = plan.item(plan.count()).row;
    job.continuousForms = plan.pageEndMode != pageend::kBottomMargin;
  }
  return job;
}

// Without a channel the writing methods go to the console from here on. The output code changes
// along with it, so that startCapture and openOutput also treat the report as a list on the
// screen.
void ReportDevice::switchToScreen() {
  channel_.reset();
  device_.reset();
  s_.report.outputCode = outputcode::kListOnScreen;
  s_.report.printCopies = 0;
}

// Runs op until the printer has taken its output. F3 at the paper prompt leaves through
// ReportEnded and any other failure through PrinterFailed, so a normal return means success. op
// should make a single channel call, because a retry runs all of it again.
template <typename Op>
void ReportDevice::sendToPrinter(Op op) {
  // A write that fails takes none of its bytes, so repeating it after the paper prompt leaves
  // the printed output without a lost or doubled piece.
  for (;;) {
    const PrintStatus status = op();
    if (status == PrintStatus::Ok) return;
    if (status == PrintStatus::PaperOut) {
      paperOut();
      continue;
    }
    throw PrinterFailed{};
  }
}

void ReportDevice::write(std::string_view text) {
  if (channel_) {
    sendToPrinter([&] { return channel_->print(text); });
    return;
  }
  // What is shown is also kept in the page buffer, where it is shown.
  Screen& sc = con_.screen();
  // The capture comes first because printing moves the cursor whose row and column it needs.
  capture(sc.row(), sc.col(), text);
  sc.print(text);
}

void ReportDevice::writeLine(std::string_view text) {
  if (channel_) {
    sendToPrinter([&] { return channel_->printLine(text); });
    return;
  }
  write(text);
  newLine();
}

// The line must already end with kLineEnd. The printer gets text and line end in one write; for
// the screen that many characters are cut off unchecked and the cursor is moved instead.
void ReportDevice::writeEndedLine(std::string_view line) {
  if (channel_) {
    sendToPrinter([&] { return channel_->print(line); });
    return;
  }
  writeLine(line.substr(0, line.size() - PrinterChannel::kLineEnd.size()));
}

// On the printer the next text lands on the same line, as overprinting needs; on the screen it
// goes to a new line, so what is shown is not overwritten.
void ReportDevice::carriageReturn() {
  if (channel_)
    sendToPrinter([&] { return channel_->print("\r"); });
  else
    con_.screen().newline();
}

void ReportDevice::writeCode(std::string_view code) {
  if (channel_) sendToPrinter([&] { return channel_->print(code); });
}

void ReportDevice::newLine() {
  if (channel_)
    sendToPrinter([&] { return channel_->lineEnd(); });
  else
    con_.screen().newline();
}

void ReportDevice::formFeed() {
  if (channel_) sendToPrinter([&] { return channel_->formFeed(); });
}

void ReportDevice::sendPending() {
  if (pendingReset_.empty()) return;
  // The code is taken out before it is sent, so an exception from the printer cannot leave it to
  // be sent a second time.
  const std::string code = std::move(pendingReset_);
  pendingReset_.clear();
  writeCode(code);
}

// Unlike newLine, this also ends the page when the screen is full.
void ReportDevice::lineEnd() {
  if (channel_) {
    newLine();
    return;
  }
  Screen& sc = con_.screen();
  // With lastRow 25, a line ended on row 23 closes the page. After the last page the screen is not
  // cleared, so its text stays visible.
  if (sc.row() >= s_.screen.lastRow - 2) {
    screenPageEnd();
    if (!lastPage) sc.cls();
    return;
  }
  sc.newline();
}

void ReportDevice::pageEnd() {
  if (channel_) {
    formFeed();
    return;
  }
  screenPageEnd();
  if (!lastPage) con_.screen().cls();
}

void ReportDevice::screenPageEnd() {
  // While pages are captured the viewer handles the end of the page; the plain prompt below serves
  // reports without capture.
  if (capturing()) {
    runCaptureViewer(*this);
    return;
  }
  Screen& sc = con_.screen();
  sc.locate(s_.screen.keyBarRow, s_.screen.leftColumn);
  sc.print("PRESS ANY KEY TO PROCEED");
  paint(sc, colour::kText);
  readKey();
  if (keycode::isLeaveKey(lastKeyCode_)) throw ReportEnded{lastKeyCode_};
}

// Returns only on Enter, after which sendToPrinter or closeOutput tries again; F3 throws, and any
// other key repeats the prompt.
void ReportDevice::paperOut() {
  for (;;) {
    clearMessageArea(ctx_);
    con_.screen().print("INSERT PAPER IN PRINTER AND PRESS ENTER KEY, PRESS F3 KEY TO ABORT");
    const std::string key = readKey();
    if (lastKeyCode_ == keycode::kF3) throw ReportEnded{keycode::kF3};
    if (key == std::string(1, keys::kEnter)) {
      clearMessageArea(ctx_);
      return;
    }
  }
}

std::string ReportDevice::captureFileName() const { return s_.handover.dataPrefix + "SCREEN.PRT"; }

// Sets up an empty page buffer, then the work file if the report goes to the screen. capturePages_
// stays 0 unless that file is open, so a report without it still runs, only without stored pages.
void ReportDevice::startCapture() {
  // At least one row of one column, since flushCapturePage takes the width from row 1.
  const int rows = std::max(s_.screen.lastRow, 1);
  const std::string blank(static_cast<size_t>(std::max(s_.screen.screenWidth, 1)), ' ');
  screenPage_ = Table1<std::string>(rows, blank);
  capturePages_ = 0;
  captureRow = 1;
  const int code = s_.report.outputCode;
  if (code != outputcode::kListOnScreen && code != outputcode::kFormOnScreen) return;
  try {
    const std::filesystem::path path = env_.drives.resolveOrThrow(captureFileName());
    // Another operator's report on this data drive keeps its pages: this one goes without.
    if (!captureLock_.held()) {
      std::optional<FileLock> lock = FileLock::tryLock(path, LockMode::Exclusive);
      if (!lock) return;
      captureLock_ = std::move(*lock);
    }
    // Each screen row is one record, so the record length is the row width.
    captureFile_.open(path, static_cast<int>(blank.size()), RecordFile::Mode::Create);
    capturePages_ = 1;
  } catch (const FileError&) {
    capturePages_ = 0;
  }
}

// Row and column count from 1. On an 80-column page, 10 characters from column 75 put 6 on that
// row and 4 at the start of the next; text beyond the last row is dropped.
void ReportDevice::capture(int row, int column, std::string_view text) {
  if (!capturing() || column < 1) return;
  // Text that reaches the end of a row goes on on the next one, as on the screen.
  for (; !text.empty() && row >= 1 && row <= screenPage_.size(); ++row, column = 1) {
    std::string& line = screenPage_.at(row);
    const size_t start = static_cast<size_t>(column - 1);
    // A start beyond the row's end places nothing there; the whole text moves to column 1 of the
    // next row.
    if (start >= line.size()) continue;
    const size_t n = std::min(text.size(), line.size() - start);
    line.replace(start, n, text.substr(0, n));
    text.remove_prefix(n);
  }
}

void ReportDevice::captureLine(std::string_view text) {
  capture(captureRow, 1, text);
  ++captureRow;
}

// File errors are swallowed because the destructor calls this, and an exception leaving a
// destructor would end the program.
void ReportDevice::stopCapture() {
  capturePages_ = 0;
  const std::filesystem::path path = captureFile_.path();
  try {
    captureFile_.close();
  } catch (const FileError&) {
    // The file is deleted next; what could not be flushed does not matter.
  }
  try {
    if (!path.empty()) removeFile(path);
  } catch (const FileError&) {
  }
  // Released only after the deletion; earlier, another job could take the lock and have its new
  // file removed.
  captureLock_.release();
}

// Stores the buffer as the current page and starts an empty one. False means the write failed: the
// operator has been told, and the capture is stopped and its file deleted.
bool ReportDevice::flushCapturePage() {
  const int rows = screenPage_.size();
  const std::string blank(screenPage_.at(1).size(), ' ');
  try {
    for (int r = 1; r <= rows; ++r) {
      // Pages follow each other in the file: with 25 rows, row 1 of page 3 is record 2 * 25 + 1 =
      // 51.
      captureFile_.put((capturePages_ - 1) * rows + r, screenPage_.at(r));
      screenPage_.at(r) = blank;
    }
    // Forces the rows out now, so a full disk shows up here and not at some later page.
    captureFile_.flush();
  } catch (const FileError&) {
    // The failure may have come midway, with some rows not yet blanked.
    for (int r = 1; r <= rows; ++r) screenPage_.at(r) = blank;
    Screen& sc = con_.screen();
    sc.locate(s_.screen.keyBarRow, s_.screen.leftColumn);
    paint(sc, colour::kBright);
    sc.print("DISKETTE " + s_.handover.dataPrefix.substr(0, 2) + " IS FULL, SCROLLING ABORTED");
    waitAnyKey();
    paint(sc, colour::kText);
    stopCapture();
    return false;
  }
  ++capturePages_;
  captureRow = 1;
  return true;
}

}  // namespace lister
