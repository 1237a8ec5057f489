// The output channel of a report: the screen (lists at the cursor, forms as a screen "file"),
// or one of the three printers of the configuration.  It ends lines and pages the way each
// device needs, keeps every screen page in SCREEN.PRT for the scroll and search viewer, asks
// for paper when the printer runs out, and reads the keys of the run.
//
// A report that ends early (F1-F3 at a prompt or a poll, F3 at the paper prompt, a printer
// error) unwinds with ReportEnded to the copy loop, which closes everything and hands back.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "evaluate/evaluation_reporter.h"
#include "foundation/program_context.h"
#include "foundation/shared_state.h"
#include "foundation/table.h"
#include "output/capture_viewer.h"
#include "output/report_keys.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/file_lock.h"
#include "platform/printer.h"
#include "platform/record_file.h"

namespace lister {

// The printer failed for a reason other than paper (the copy loop shows message 51 and ends).
struct PrinterFailed {};

// "51-PRINTER n  IS NOT AVAILABLE".
std::string printerNotAvailable(int printerId);
// "56-PRINTER n  IS STILL PRINTING, NOT WAITED FOR".
std::string printerStillRunning(int printerId);

// The printer codes of a print style (2 double width, 3 condensed) for a printer type: "OKI"
// has its own set, every other type the common one.
std::string styleOnCode(std::string_view printerType, int style);
std::string styleOffCode(std::string_view printerType, int style);

// The printer of a whole report run.  A device that holds the whole report (a PDF file) stays
// here from one copy to the next and is closed when the last copy is done.
struct PrinterJob {
  std::string deviceName;
  std::unique_ptr<PrinterDevice> device;
};

// The device is also how the evaluation library speaks to the operator during the report.
class ReportDevice : public EvaluationReporter, public CapturedPages {
 public:
  // With a job, a printer that holds the whole report is taken from it and left in it.
  ReportDevice(SharedState& state, Console& console, Environment& env, PrinterJob* job = nullptr);
  ~ReportDevice() override;
  ReportDevice(const ReportDevice&) = delete;
  ReportDevice& operator=(const ReportDevice&) = delete;

  // --- keys and messages -------------------------------------------------------------------
  // Waits for one key with the shared key routine (buffer emptied, a typed key echoed);
  // remembers its code.
  std::string readKey();
  // Waits for one key without echo or blanking, for an input line that shows keys itself and
  // for key bars that must stay visible while the key is awaited.  Keys typed ahead are dropped
  // unless an input line already running asks for them.
  std::string readRawKey(bool dropTypedAhead = true) override;
  // A non-blocking look at the keyboard: F1-F3 end the report (after a carriage return to the
  // printer when asked).
  void pollKeys(bool carriageReturnFirst);
  int lastKeyCode() const override { return lastKeyCode_; }
  void noteKeyCode(int code) override { lastKeyCode_ = code; }
  // The press-any-key wait after the text just printed.
  std::string waitAnyKey();
  // Clears the message area, shows text on the message row and waits for a key.
  std::string showMessage(std::string_view text) override;
  // A numbered error of the evaluation library (file opening, the query).
  void showError(std::string_view message) override { showMessage(message); }
  // The first date error of a copy and the question whether to end the report.
  bool askInterruptAfterDateError(std::string_view message) override;

  // --- opening and sizing ------------------------------------------------------------------
  // openOutput: the screen for outputCode 1 and -2, else the printer chosen by printerId.
  // False when that printer cannot be opened (nothing is open then).  A printer file another
  // job holds is waited for; F3 there ends the report (ReportEnded).
  bool openOutput();
  bool toPrinter() const { return channel_ != nullptr; }
  Screen& screen() { return con_.screen(); }
  // Line width of the printer channel: round(width) characters.
  void setPrinterWidth(double width);
  int printerWidth() const { return channel_ ? channel_->width() : 0; }
  // Ends the printer job (the paper prompt when a file printer's last block finds the disk
  // full).  Error: the printer failed at the end (a print command that ended with a failure);
  // Unfinished: its command was still running and was left to finish on its own.  A job given
  // up with F3, or one that had already failed, is Ok.  A printer that holds the whole report
  // goes back to the job instead (Ok).
  PrintStatus closeOutput();
  // Closes the job's printer after the last copy; a failure shows message 51.
  void finishJob();
  // Gives up a failed printer: the rest of the report goes to the screen.
  void switchToScreen();

  // A file of the program directory (programPrefix + name) for reading; FileError when it
  // cannot be opened.
  RecordFile openProgramFile(const std::string& name, int recordLength);

  // --- writing -----------------------------------------------------------------------------
  // Text at the cursor (screen, also into the capture) or to the printer, with the paper-out
  // recovery.
  void write(std::string_view text);
  // write and newLine; on the printer the text and its line end go out in one piece.
  void writeLine(std::string_view text);
  // writeLine of the text that `line` holds before its printer line end (kLineEnd), which
  // the printer takes with it as it stands.
  void writeEndedLine(std::string_view line);
  // A control code for the printer (nothing on the screen).
  void writeCode(std::string_view code);
  // A carriage return on the printer; on the screen the cursor moves to the next row.
  void newLine();
  // A bare carriage return: the printer head back to the start of the line; on the screen, an
  // output file, the cursor moves to the next row.
  void carriageReturn();
  // Form feed on the printer.
  void formFeed();
  // An off-code owed to the printer, sent at the start of the next line and at the end of the
  // report.
  void oweCode(std::string code) { pendingReset_ = std::move(code); }
  void sendPending();

  // lineEnd and pageEnd of form reports.
  void lineEnd();
  void pageEnd();
  // Ends a screen page: the viewer when capturing, else the press-any-key prompt.
  void screenPageEnd();
  // The printer ran out of paper: asks for paper; F3 ends the report.
  void paperOut();

  bool lastPage = false;  // the next screen page end is the last one

  // --- screen capture ----------------------------------------------------------------------
  // Blanks the page buffer and opens SCREEN.PRT (screen output only); capture stays off when
  // the file cannot be opened or another report on the data drive captures into it.
  void startCapture();
  bool capturing() const { return capturePages_ > 0; }
  // Puts text into the page buffer at (row, column), going on on the next rows as the screen
  // does; rows outside the page are ignored.
  void capture(int row, int column, std::string_view text);
  // Puts a list line at the capture row and advances the row.
  void captureLine(std::string_view text);
  int captureRow = 1;
  // Closes and deletes SCREEN.PRT and turns capture off.
  void stopCapture() override;

  // --- what the viewer reads ---------------------------------------------------------------
  ProgramContext& context() override { return ctx_; }
  // Writes the page buffer as the next page of SCREEN.PRT; false when the disk is full (the
  // message has been shown and capture is off).
  bool flushCapturePage() override;
  int keptPages() const override { return capturePages_ - 1; }
  std::string keptLine(int line) override { return captureFile_.get(line); }

 private:
  template <typename Op>
  void sendToPrinter(Op op);
  // The title, date and page length of the report for the printer.
  PrintJobInfo printJobInfo() const;
  std::string captureFileName() const;

  SharedState& s_;
  Console& con_;
  Environment& env_;
  ProgramContext ctx_;
  PrinterJob* job_;
  std::string deviceName_;
  std::unique_ptr<PrinterDevice> device_;
  std::unique_ptr<PrinterChannel> channel_;
  int lastKeyCode_ = 0;
  std::string pendingReset_;

  int capturePages_ = 0;  // 0 = capture off; else the number of the page being filled
  Table1<std::string> screenPage_;
  RecordFile captureFile_;
  FileLock captureLock_;  // SCREEN.PRT, while this report captures into it
};

}  // namespace lister
