/*
 * Draws frames and screen forms on a scripted console and checks single rows, cells and colours.
 * The frame's shape depends on the frame mode in the context and on the row numbers in the shared
 * state, and a form also depends on the status code and the field tables. No test reads a key, so
 * the fixtures get no script. Rows, columns and table subscripts all count from 1.
 */
#include "foundation/frames.h"

#include <gtest/gtest.h>

#include "foundation/console_fixture.h"

namespace lister {
namespace {

using testing::ConsoleFixture;

// The horizontal double line of CP437, 78 long, which fills an 80-column row together with the two
// corners.
const std::string H(78, '\xCD');

TEST(DrawFrame, FullBoxBottomBorderAndKeyBar) {
  ConsoleFixture f;
  f.screen().print("old text");
  f.ctx.frameMode = 0;
  drawFrame(f.ctx);
  EXPECT_EQ(f.row(1), "\xC9" + H + "\xBB");
  EXPECT_EQ(f.at(2, 1, 1), "\xBA");
  EXPECT_EQ(f.at(20, 80, 80), "\xBA");
  EXPECT_EQ(f.row(21), "\xC8" + H + "\xBC");
  EXPECT_EQ(f.at(22, 1, 1), " ");
  EXPECT_EQ(f.cell(22, 1).bg, 7);  // blank sides of the message area
  EXPECT_EQ(f.cell(24, 80).bg, 7);
  EXPECT_EQ(f.cell(22, 2).bg, 0);
  for (int c : {1, 40, 80}) EXPECT_EQ(f.cell(25, c).bg, 7) << c;
  EXPECT_EQ(f.cell(1, 1).fg, 0);
  EXPECT_EQ(f.cell(10, 40).bg, 0);
  EXPECT_EQ(f.screen().row(), 2);
  EXPECT_EQ(f.screen().col(), 1);
  EXPECT_EQ(f.screen().foreground(), 7);
}

TEST(DrawFrame, ModeTwoLeavesTheUpperScreenBlankAndResets) {
  ConsoleFixture f;
  f.ctx.frameMode = 2;
  drawFrame(f.ctx);
  for (int r = 1; r <= 20; ++r) {
    EXPECT_EQ(f.row(r), "") << r;
    EXPECT_EQ(f.cell(r, 1).bg, 0) << r;
  }
  EXPECT_EQ(f.row(21), "\xC8" + H + "\xBC");
  EXPECT_EQ(f.cell(22, 1).bg, 7);
  EXPECT_EQ(f.ctx.frameMode, 0);
  drawFrame(f.ctx);  // one-shot: the next frame is a full box again
  EXPECT_EQ(f.row(1), "\xC9" + H + "\xBB");
}

// The "mode two" here is status code 2, not the frame mode. With the last row at 25, row 24 gets
// both blank sides, but row 25 gets only the left one, and only under that code.
TEST(DrawFrame, LastRowBelow24LeavesItsSidesExceptLeftInModeTwo) {
  struct Case {
    int statusCode;
    int leftBg;
  } cases[] = {{6, 0}, {2, 7}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statusCode);
    SharedState s = testing::standardState();
    s.screen.lastRow = 25;
    s.screen.keyBarRow = 26;
    s.handover.statusCode = c.statusCode;
    // The fixture passes just the keys to its console, so the 26-row screen this case needs is
    // built by hand.
    ScriptConsole console("", ScriptOptions{26, 80});
    Environment env;
    ProgramContext ctx(s, console, env);
    drawFrame(ctx);
    EXPECT_EQ(console.screen().cell(24, 1).bg, 7);
    EXPECT_EQ(console.screen().cell(24, 80).bg, 7);
    EXPECT_EQ(console.screen().cell(25, 1).bg, c.leftBg);
    EXPECT_EQ(console.screen().cell(25, 80).bg, 0);
    EXPECT_EQ(console.screen().cell(26, 40).bg, 7);
  }
}

// The context's own frame mode is left alone here, so the missing top border can only come from
// the state's default.
TEST(DrawDefaultFrame, UsesTheHostFrameMode) {
  ConsoleFixture f;
  f.state.screen.defaultFrameMode = 2;
  drawDefaultFrame(f.ctx);
  EXPECT_EQ(f.row(1), "");
  EXPECT_EQ(f.row(21), "\xC8" + H + "\xBC");
}

// Items: 1 "NAME:" with a 10-position field, 2 a caption ":" alone, 3 a hidden field, 4 a
// one-character caption ending the row.
void drawForm(ConsoleFixture& f, int statusCode, int hiddenExcluded) {
  f.state.handover.statusCode = statusCode;
  auto& fl = f.state.fields;
  fl.fieldCount = 4;
  fl.hiddenItemsExcluded = hiddenExcluded;
  struct Item {
    int row, col, length, intensity;
    const char* caption;
  } items[] = {
      {3, 5, 10, 0, "NAME:"}, {4, 5, 0, 0, ":"}, {5, 5, 4, 3, "SECRET:"}, {6, 5, 2, 2, "X"}};
  int i = 0;
  for (const auto& it : items) {
    // Raised before use because the field tables count from 1.
    ++i;
    fl.fieldAttr.at(i, attr::kRow) = it.row;
    fl.fieldAttr.at(i, attr::kColumn) = it.col;
    fl.fieldAttr.at(i, attr::kLength) = it.length;
    fl.fieldAttr.at(i, attr::kIntensity) = it.intensity;
    // Stored colours are one higher than those in the screen cells: foreground 5 is expected as 4
    // and background 2 as 1.
    fl.fieldAttr.at(i, attr::kForeground) = 5;
    fl.fieldAttr.at(i, attr::kBackground) = 2;
    fl.fieldCaption.at(i) = it.caption;
  }
  drawScreenForm(f.ctx);
}

// The last character is dropped from "NAME:" and "SECRET:", but a caption that is only ":" stays,
// since dropping it would leave nothing to show.
TEST(DrawScreenForm, NormalModeDropsColonsAndUnderscores) {
  ConsoleFixture f;
  drawForm(f, 6, 0);
  EXPECT_EQ(f.row(1), "");  // frame mode 2
  EXPECT_EQ(f.row(3), "    NAME");
  EXPECT_EQ(f.row(4), "    :");
  EXPECT_EQ(f.row(5), "    SECRET");  // hidden items show on a host screen
  EXPECT_EQ(f.row(6), "    X");
  EXPECT_EQ(f.cell(3, 5).fg, 4);
  EXPECT_EQ(f.cell(3, 5).bg, 1);
  // Intensity 2 adds 8 to the cell colour: 4 + 8 = 12.
  EXPECT_EQ(f.cell(6, 5).fg, 12);  // bright
}

TEST(DrawScreenForm, OtherModesShowCaptionsAsStoredWithUnderscores) {
  ConsoleFixture f;
  drawForm(f, 0, 0);
  EXPECT_EQ(f.row(1), "\xC9" + H + "\xBB");  // default frame
  // The left border, 3 blanks, 5 caption characters, 10 underscores, 60 blanks and the right
  // border make up 80 columns.
  EXPECT_EQ(f.row(3), "\xBA   NAME:__________" + std::string(60, ' ') + "\xBA");
  // A length of 0 draws no underscores behind the caption.
  EXPECT_EQ(f.at(4, 5, 6), ": ");
  EXPECT_EQ(f.at(5, 5, 15), "SECRET:____");
  EXPECT_EQ(f.cell(3, 15).bg, 1);  // underscores in the field colours
}

// The same hidden item appears in the normal mode test above, so the flag alone removes it here;
// its neighbours stay.
TEST(DrawScreenForm, HiddenItemsLeftOutWhileAViewIsInUse) {
  ConsoleFixture f;
  drawForm(f, 6, 1);
  EXPECT_EQ(f.row(5), "");
  EXPECT_EQ(f.row(3), "    NAME");
}

// The caption takes column 70, which leaves room for ten of the 30000 underscores. They overwrite
// the right border but must not run on into row 4, whose left border is checked last.
TEST(DrawScreenForm, DamagedLengthStopsAtTheRightEdge) {
  ConsoleFixture f;
  f.state.handover.statusCode = 0;
  f.state.fields.fieldCount = 1;
  f.state.fields.fieldAttr.at(1, attr::kRow) = 3;
  f.state.fields.fieldAttr.at(1, attr::kColumn) = 70;
  f.state.fields.fieldAttr.at(1, attr::kLength) = 30000;
  f.state.fields.fieldCaption.at(1) = "A";
  drawScreenForm(f.ctx);
  EXPECT_EQ(f.at(3, 71, 80), std::string(10, '_'));
  EXPECT_EQ(f.row(1), "\xC9" + H + "\xBB");
  EXPECT_EQ(f.at(4, 1, 1), "\xBA");
}

}  // namespace
}  // namespace lister
