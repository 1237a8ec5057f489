// The scroll and search viewer of screen reports: at every full screen page the page is kept
// in SCREEN.PRT and the operator may scroll back through the pages or search them before the
// report goes on.
#pragma once

namespace lister {

class ReportDevice;

// Writes the current page buffer to SCREEN.PRT and runs the viewer dialogue.  Returns when the
// output is to continue; F1-F3 end the report (ReportEnded).
void runCaptureViewer(ReportDevice& device);

}  // namespace lister
