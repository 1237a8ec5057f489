// The page layout of a pdf: printer's job: the sheet, the orientation, the size of a character
// cell and the line spacing that let every line of the job fit across and every page down.
#pragma once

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

}  // namespace lister
