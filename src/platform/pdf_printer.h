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
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/printer.h"

namespace lister {

enum class Paper { A4, Letter };

// The shape of the font's character cell, in units of the font size: the advance of a
// character and how far a box-drawing line reaches above and below the baseline.
struct FontCell {
  double advance = 0.6;
  double top = 0.9;
  double bottom = 0.25;
};

// The layout of every page of a job, in points.
struct PageGeometry {
  bool landscape = false;
  double pageWidth = 0, pageHeight = 0;
  double margin = 0;
  double column = 0;            // advance of a normal character
  double pitch = 0;             // line spacing
  double fontX = 0, fontY = 0;  // font scale of a normal character across and up
  int linesPerPage = 0;         // lines a page holds; a longer page goes on on the next one
};

// The layout for `columns` normal columns (at least 80) and `lines` lines a page.  A column is
// at most a tenth of an inch and a line a sixth (the printer's own pitch); a page too wide for
// portrait gets the orientation with the larger characters, and characters are never much wider
// than they are high.
PageGeometry choosePageGeometry(Paper paper, double columns, int lines, const FontCell& font);

// Opens a pdf: device; `spec` is what follows "pdf:".  FileError BadName for an empty path or
// an unknown paper, NotFound when the folder of the file does not exist, AccessDenied when it
// cannot be written.
std::unique_ptr<PrinterDevice> openPdfPrinter(std::string_view spec,
                                              const std::filesystem::path& baseDir);

}  // namespace lister
