#include "foundation/frames.h"

#include <algorithm>

#include "foundation/input_line.h"
#include "foundation/palette.h"
#include "foundation/status_codes.h"

namespace lister {
namespace {

// A frame member's character; a missing one draws as a blank.
char frameChar(const std::string& member) { return member.empty() ? ' ' : member[0]; }

std::string border(const SharedState& s, const std::string& left, const std::string& right) {
  std::string line(1, frameChar(left));
  line.append(static_cast<size_t>(std::max(s.screen.screenWidth - 2, 0)),
              frameChar(s.screen.frameHorizontal));
  line += frameChar(right);
  return line;
}

}  // namespace

void drawFrame(ProgramContext& ctx) {
  const SharedState& s = ctx.state;
  const auto& g = s.screen;
  Screen& scr = ctx.screen();
  // A clear screen.
  paint(scr, colour::kText);
  scr.cls();
  // The key-help bar.
  paint(scr, colour::kReverse);
  scr.locate(g.keyBarRow, 1);
  scr.print(std::string(static_cast<size_t>(std::max(g.screenWidth, 0)), ' '));
  // The top border, or none when the frame is open at the top.
  int startRow = 2;
  if (ctx.frameMode == kFrameOpenTop) {
    startRow = g.messageRow;
  } else {
    scr.locate(1, 1);
    scr.print(border(s, g.frameTopLeft, g.frameTopRight));
  }
  // The sides: bars above the message area, blanks beside it.  On a last row below row 24
  // nothing is printed, except the left blank in mode 2.
  for (int col : {1, g.screenWidth}) {
    for (int r = startRow; r <= g.lastRow; ++r) {
      if (r == g.lastRow && g.lastRow > 24 &&
          !(col == 1 && s.handover.statusCode == statuscode::kNameMode))
        continue;
      scr.locate(r, col);
      scr.print(std::string(1, r >= g.messageRow ? ' ' : frameChar(g.frameVertical)));
    }
  }
  // The bottom border.
  scr.locate(g.messageRow - 1, 1);
  scr.print(border(s, g.frameBottomLeft, g.frameBottomRight));
  paint(scr, colour::kText);
  // The frame mode back to closed, the cursor at the top of the work area.
  ctx.frameMode = 0;
  scr.locate(2, g.leftColumn);
}

void drawDefaultFrame(ProgramContext& ctx) {
  ctx.frameMode = ctx.state.screen.defaultFrameMode;
  drawFrame(ctx);
}

void drawScreenForm(ProgramContext& ctx) {
  const SharedState& s = ctx.state;
  Screen& scr = ctx.screen();
  const bool normalMode = s.handover.statusCode == statuscode::kNormal;
  // A normal-mode screen is framed open at the top.
  if (normalMode) {
    ctx.frameMode = kFrameOpenTop;
    drawFrame(ctx);
  } else {
    drawDefaultFrame(ctx);
  }
  // The items.
  const auto& f = s.fields;
  const int count = std::min(f.fieldCount, std::min(f.fieldAttr.rows(), f.fieldCaption.size()));
  for (int i = 1; i <= count; ++i) {
    if (s.hiddenAndExcluded(i)) continue;
    applyFieldColours(ctx, i);
    scr.locate(f.fieldAttr.at(i, attr::kRow), f.fieldAttr.at(i, attr::kColumn));
    std::string caption = f.fieldCaption.at(i);
    if (normalMode && caption.size() > 1 && caption.back() == ':') caption.pop_back();
    scr.print(caption);
    const int length = f.fieldAttr.at(i, attr::kLength);
    // The underscores stop at the right edge: a damaged length never scrolls the frame away.
    const int room = std::max(ctx.screen().cols() - scr.col() + 1, 0);
    if (!normalMode && length > 0)
      scr.print(std::string(static_cast<size_t>(std::min(length, room)), '_'));
    paint(scr, colour::kText);
  }
}

}  // namespace lister
