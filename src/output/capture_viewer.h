// The scroll and search viewer of screen reports: at every full screen page the page is kept
// in SCREEN.PRT and the operator may scroll back through the pages or search them before the
// report goes on.
#pragma once

#include <string>
#include <string_view>

#include "foundation/program_context.h"

namespace lister {

// The pages kept of a screen report and the keys of its run, as the viewer reads them (the
// report's output device provides them).
class CapturedPages {
 public:
  virtual ProgramContext& context() = 0;
  // Writes the page being filled as the next kept page; false when that fails (the message has
  // been shown and capture is off).
  virtual bool flushCapturePage() = 0;
  virtual int keptPages() const = 0;
  // Line `line` of the kept pages, counted from the first line of the first page.
  virtual std::string keptLine(int line) = 0;
  // Drops the kept pages and turns capture off.
  virtual void stopCapture() = 0;
  // One key without echo, its code remembered (reportKeyCode).
  virtual std::string readRawKey(bool dropTypedAhead) = 0;
  virtual int lastKeyCode() const = 0;
  virtual void noteKeyCode(int code) = 0;
  // Text on the message row and a key.
  virtual std::string showMessage(std::string_view text) = 0;

 protected:
  ~CapturedPages() = default;
};

// Keeps the page being filled and runs the viewer dialogue.  Returns when the output is to
// continue; F1-F3 end the report (ReportEnded).
void runCaptureViewer(CapturedPages& pages);

}  // namespace lister
