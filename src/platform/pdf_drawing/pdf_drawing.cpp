// The module that draws a pdf: printer's job (lister-pdf.so): the pages of the printer's bytes
// in DejaVu Sans Mono through cairo, with the box and block characters the font lacks drawn as
// lines and shades.  Only this file and what it is built with reach cairo and fontconfig.
#include "platform/pdf_drawing.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/cp437.h"
#include "platform/pdf_geometry.h"
#include "platform/printed_pages.h"

namespace lister {

namespace {

// ---------------------------------------------------------------------------------------------
// Box and block characters without a glyph in the font.

// Arms of a box character from the centre of its cell: up, down, left, right; 0 none, 1 single
// line, 2 double line.  Characters 179 to 218 of code page 437.
constexpr std::array<std::array<std::uint8_t, 4>, 40> kBoxArms = {{
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0}, {0, 1, 2, 0},
    {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 2, 0},
    {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1},
    {1, 1, 1, 1}, {1, 1, 0, 2}, {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2},
    {0, 2, 2, 2}, {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},
    {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2}, {0, 2, 0, 1},
    {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},
}};

// Shades and blocks: characters 176 to 178 and 219 to 223 of code page 437, as the shade of
// the rectangle they fill and where it lies in the cell, in parts of the cell's width and
// height.
struct Block {
  double shade, left, top, width, height;
};
constexpr std::array<Block, 8> kBlocks = {{
    {0.25, 0, 0, 1, 1},
    {0.5, 0, 0, 1, 1},
    {0.75, 0, 0, 1, 1},
    {1, 0, 0, 1, 1},
    {1, 0, 0.5, 1, 0.5},
    {1, 0, 0, 0.5, 1},
    {1, 0.5, 0, 0.5, 1},
    {1, 0, 0, 1, 0.5},
}};

bool drawnAsShape(std::uint8_t b) { return (b >= 176 && b <= 223); }

// Draws a box or block character (176 to 223) into the cell (x, y, w, h).
void drawShape(cairo_t* cr, std::uint8_t b, double x, double y, double w, double h) {
  if (b >= 179 && b <= 218) {
    const auto& arms = kBoxArms[static_cast<size_t>(b - 179)];
    const double cx = x + w / 2, cy = y + h / 2, gap = std::min(w, h) * 0.18;
    cairo_set_line_width(cr, std::min(w, h) * 0.08);
    auto arm = [&](int kind, double dx, double dy, double ex, double ey) {
      // Double lines run either side of the centre line, across the direction of the arm.
      const double nx = dy != 0 ? gap : 0, ny = dx != 0 ? gap : 0;
      for (int k = 0; k < kind; ++k) {
        const double off = kind == 1 ? 0 : (k == 0 ? -1 : 1);
        cairo_move_to(cr, cx + off * nx, cy + off * ny);
        cairo_line_to(cr, ex + off * nx, ey + off * ny);
      }
    };
    arm(arms[0], 0, -1, cx, y);
    arm(arms[1], 0, 1, cx, y + h);
    arm(arms[2], -1, 0, x, cy);
    arm(arms[3], 1, 0, x + w, cy);
    cairo_stroke(cr);
    return;
  }
  const Block& block = kBlocks.at(static_cast<size_t>(b < 179 ? b - 176 : b - 216));
  cairo_save(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, block.shade);
  cairo_rectangle(cr, x + block.left * w, y + block.top * h, block.width * w, block.height * h);
  cairo_fill(cr);
  cairo_restore(cr);
}

// ---------------------------------------------------------------------------------------------
// The font.

class Font {
 public:
  Font() {
    // A configuration of our own, given back when the job is drawn, rather than the library's
    // default one that lives to the end of the process.
    config_ = FcInitLoadConfigAndFonts();
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans Mono"));
    if (!config_ || !wanted) {
      if (wanted) FcPatternDestroy(wanted);
      return;
    }
    FcConfigSubstitute(config_, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result;
    FcPattern* match = FcFontMatch(config_, wanted, &result);
    FcPatternDestroy(wanted);
    if (!match) return;
    face_ = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    if (cairo_font_face_status(face_) != CAIRO_STATUS_SUCCESS) return;

    // Glyphs and shape at a large size, so that the measures are exact.
    cairo_matrix_t size, identity;
    cairo_matrix_init_scale(&size, 1000, 1000);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face_, &size, &identity, options);
    cairo_font_options_destroy(options);
    if (cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS) {
      for (int b = 32; b < 256; ++b) {
        text_[static_cast<size_t>(b)] = cp437ToUtf8(std::string(1, static_cast<char>(b)));
        glyph_[static_cast<size_t>(b)] = glyphOf(scaled, text_[static_cast<size_t>(b)]);
      }
      cairo_text_extents_t e;
      cairo_glyph_t g{glyph_['M'], 0, 0};
      cairo_scaled_font_glyph_extents(scaled, &g, 1, &e);
      if (e.x_advance > 0) cell_.advance = e.x_advance / 1000;
      g.index = glyph_[179];  // the vertical box line reaches from the top of a line to its foot
      if (g.index != 0) {
        cairo_scaled_font_glyph_extents(scaled, &g, 1, &e);
        if (e.height > 0) {
          cell_.top = -e.y_bearing / 1000;
          cell_.bottom = (e.height + e.y_bearing) / 1000;
        }
      }
      usable_ = glyph_['A'] != 0;
    }
    cairo_scaled_font_destroy(scaled);
  }
  ~Font() {
    if (face_) cairo_font_face_destroy(face_);
    if (config_) FcConfigDestroy(config_);
  }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool usable() const { return usable_; }
  cairo_font_face_t* face() const { return face_; }
  const FontCell& cell() const { return cell_; }
  unsigned long glyph(std::uint8_t b) const { return glyph_[b]; }
  const std::string& text(std::uint8_t b) const { return text_[b]; }

 private:
  static unsigned long glyphOf(cairo_scaled_font_t* scaled, const std::string& utf8) {
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    unsigned long index = 0;
    if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         &glyphs, &count, nullptr, nullptr,
                                         nullptr) == CAIRO_STATUS_SUCCESS &&
        count == 1)
      index = glyphs[0].index;
    cairo_glyph_free(glyphs);
    return index;
  }

  FcConfig* config_ = nullptr;
  cairo_font_face_t* face_ = nullptr;
  FontCell cell_;
  std::array<unsigned long, 256> glyph_{};
  std::array<std::string, 256> text_{};
  bool usable_ = false;
};

// ---------------------------------------------------------------------------------------------
// Drawing.

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void drawLine(cairo_t* cr, const Font& font, const PageGeometry& g, const PrintedLine& line,
              int lineIndex) {
  const double top = g.margin + lineIndex * g.pitch;
  const double baseline = top + font.cell().top * g.fontY;
  // Runs of characters of one pitch are drawn as one piece of text with each glyph at its own
  // column, so that the page reads as text and every character stands on the printer's grid.
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::string utf8;
  double runWidth = 0;
  auto flush = [&] {
    if (glyphs.empty()) return;
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, g.fontX * runWidth, g.fontY);
    cairo_set_font_matrix(cr, &m);
    cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(),
                           static_cast<int>(glyphs.size()), clusters.data(),
                           static_cast<int>(clusters.size()), cairo_text_cluster_flags_t{});
    glyphs.clear();
    clusters.clear();
    utf8.clear();
  };
  for (const PrintedChar& c : line.chars) {
    const double x = g.margin + c.column * g.column;
    const unsigned long glyph = font.glyph(c.byte);
    if (glyph == 0 && drawnAsShape(c.byte)) {
      drawShape(cr, c.byte, x, top, c.width * g.column, g.pitch);
      continue;
    }
    if (!glyphs.empty() && c.width != runWidth) flush();
    runWidth = c.width;
    const std::string& text = font.text(c.byte);
    glyphs.push_back({glyph, x, baseline});
    clusters.push_back({static_cast<int>(text.size()), 1});
    utf8 += text;
  }
  flush();
}

// The whole job as a PDF document; empty when nothing was printed.  The bytes are read twice:
// once to measure the widest line and the longest page, once to draw the pages.
std::string renderJob(const ListerPdfJob& job) {
  const std::string_view bytes(job.bytes, job.size);
  const int formLength = std::max(job.formLength, 0);
  double columns = 0;
  int lines = std::max(job.pageLines, 1);
  int pages = 0;
  forEachPrintedPage(bytes, formLength, [&](const PrintedPage& p) {
    columns = std::max(columns, p.width());
    lines = std::max(lines, static_cast<int>(p.lines.size()));
    ++pages;
  });
  if (pages == 0) return {};
  const Font font;
  if (!font.usable()) throw std::runtime_error("no font for the printer");
  const PageGeometry g =
      choosePageGeometry(job.letter ? Paper::Letter : Paper::A4, columns, lines, font.cell());

  std::string out;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(appendBytes, &out, g.pageWidth, g.pageHeight);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, cp437ToUtf8(job.title).c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "lister");
  if (*job.createdAt)
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, job.createdAt);
  cairo_t* cr = cairo_create(surface);
  cairo_set_font_face(cr, font.face());
  cairo_set_source_rgb(cr, 0, 0, 0);
  // A page longer than a sheet holds goes on on the next sheet, as on continuous paper.
  const size_t sheetLines = static_cast<size_t>(std::max(g.linesPerPage, 1));
  forEachPrintedPage(bytes, formLength, [&](const PrintedPage& page) {
    size_t i = 0;
    do {
      for (size_t onSheet = 0; onSheet < sheetLines && i < page.lines.size(); ++onSheet, ++i)
        drawLine(cr, font, g, page.lines[i], static_cast<int>(onSheet));
      cairo_show_page(cr);
    } while (i < page.lines.size());
  });
  const cairo_status_t drawn = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t finished = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (drawn != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(
        std::string("cannot draw the pages: ") +
        cairo_status_to_string(drawn != CAIRO_STATUS_SUCCESS ? drawn : finished));
  return out;
}

}  // namespace

}  // namespace lister

// No exception leaves the module: a failure of any kind is the error text.
extern "C" __attribute__((visibility("default"))) int lister_pdf_draw_v1(const ListerPdfJob* job,
                                                                         ListerPdfSink document,
                                                                         ListerPdfSink error,
                                                                         void* closure) {
  std::string reason;
  try {
    const std::string pdf = lister::renderJob(*job);
    document(closure, pdf.data(), pdf.size());
    return 1;
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
    reason = "cannot draw the pages";
  }
  error(closure, reason.data(), reason.size());
  return 0;
}
static_assert(std::is_same_v<decltype(&lister_pdf_draw_v1), ListerPdfDraw>);
