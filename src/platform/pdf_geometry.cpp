#include "platform/pdf_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lister {

namespace {

constexpr double kMargin = 36;           // half an inch all round
constexpr double kWidestColumn = 7.2;    // 10 characters to the inch
constexpr double kWidestPitch = 12;      // 6 lines to the inch
constexpr double kNarrowestPitch = 5;    // below this a page goes on on the next one
constexpr double kMostWidening = 1.25;   // characters at most this much wider than high
constexpr double kLandscapeGain = 1.02;  // landscape only when characters grow by more
constexpr int kNormalColumns = 80;

// Points of the sheet, portrait.
std::pair<double, double> paperSize(Paper paper) {
  if (paper == Paper::Letter) return {612, 792};
  return {595.276, 841.89};
}

}  // namespace

PageGeometry choosePageGeometry(Paper paper, double columns, int lines, const FontCell& font) {
  columns = std::max(columns, static_cast<double>(kNormalColumns));
  lines = std::max(lines, 1);
  auto layout = [&](bool landscape) {
    PageGeometry g;
    const auto [w, h] = paperSize(paper);
    g.landscape = landscape;
    g.pageWidth = landscape ? h : w;
    g.pageHeight = landscape ? w : h;
    g.margin = kMargin;
    const double width = g.pageWidth - 2 * kMargin, height = g.pageHeight - 2 * kMargin;
    g.pitch = std::clamp(height / lines, kNarrowestPitch, kWidestPitch);
    g.linesPerPage = static_cast<int>(std::floor(height / g.pitch + 1e-9));
    // The box-drawing lines of one line meet those of the next.
    g.fontY = g.pitch / (font.top + font.bottom);
    g.fontX =
        std::min(std::min(kWidestColumn, width / columns) / font.advance, g.fontY * kMostWidening);
    g.column = g.fontX * font.advance;
    return g;
  };
  const PageGeometry portrait = layout(false), landscape = layout(true);
  auto size = [](const PageGeometry& g) { return std::min(g.fontX, g.fontY); };
  return size(landscape) > size(portrait) * kLandscapeGain ? landscape : portrait;
}

}  // namespace lister
