// The drawing half of the pdf: printer, a loadable module of its own (lister-pdf.so) so that
// cairo and fontconfig are mapped only into a run that draws a PDF.  Its one entry point is
// plain C: the printer's bytes, what is known of the job and the paper go in; the document, or
// a text saying why there is none, comes out through the caller's sink.  The device part
// (pdf_printer) loads the module when it first draws a job.
//
// The entry point's name carries the version of this interface, so a module of another build
// whose interface differs is not found rather than called wrongly.
#pragma once

#include <cstddef>

extern "C" {

struct ListerPdfJob {
  const char* bytes;  // the job as the printer received it
  size_t size;
  const char* title;      // CP437, NUL-ended: the document's title
  const char* createdAt;  // NUL-ended "YYYY-MM-DDTHH:MM:SS", or empty
  int pageLines;          // lines the report puts on a page (0: not known)
  int formLength;         // > 0: continuous forms of that many lines
  int letter;             // 1 US Letter, 0 A4
};

// Takes `size` bytes of the document or of the error text.
typedef void (*ListerPdfSink)(void* closure, const char* data, size_t size);

// Draws the job.  1: the whole document went to `document`; 0: nothing went there and the
// reason went to `error`.  A job that prints no page draws a document of no bytes.
typedef int (*ListerPdfDraw)(const ListerPdfJob* job, ListerPdfSink document, ListerPdfSink error,
                             void* closure);
}

namespace lister {

// The name of the module's file and of its entry point.
inline constexpr const char* kPdfModuleFile = "lister-pdf.so";
inline constexpr const char* kPdfDrawEntry = "lister_pdf_draw_v1";

}  // namespace lister
