// The PDF printer: a printer device that keeps the bytes of a job and, when the job ends, draws
// the pages a printer of the period would have printed into one PDF file, replacing the file as
// one step (nothing half-written is ever left; a job that printed nothing leaves the file alone).
//
//   pdf:PATH           A4 paper
//   pdf:PATH;letter    US Letter paper (";a4" names the default)
//
// The characters are code page 437 drawn in DejaVu Sans Mono (found through fontconfig); box and
// block characters the font lacks are drawn as lines and shades.  One page layout serves the whole
// job: the widest line decides between portrait and landscape and the size of a column, the
// longest page (at least the report's lines per page) the line spacing, so no line wraps and
// every page fits.  The document's title is the report's, its creation date the system date.
// The pages are drawn by the drawing module (pdf_drawing.h), loaded when the first job is drawn;
// a job it cannot draw, the module missing included, is an error and leaves the file alone.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/pdf_geometry.h"
#include "platform/printer.h"

namespace lister {

// Opens a pdf: device; `spec` is what follows "pdf:".  FileError BadName for an empty path or
// an unknown paper, NotFound when the folder of the file does not exist, AccessDenied when it
// cannot be written.
std::unique_ptr<PrinterDevice> openPdfPrinter(std::string_view spec,
                                              const std::filesystem::path& baseDir);

}  // namespace lister
