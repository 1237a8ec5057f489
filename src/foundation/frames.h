// The frame every full-screen step starts from, and the current screen definition drawn as a
// form.  The frame is drawn in black on white: top border (row 1), side bars, bottom border at
// messageRow - 1, blank sides beside the message area, and the key-help bar at keyBarRow.
#pragma once

#include "foundation/program_context.h"

namespace lister {

// Clears the screen and draws the frame in ctx.frameMode (2 = no top border and no side bars
// above the message area); then frameMode is 0 and the cursor at (2, leftColumn).
void drawFrame(ProgramContext& ctx);

// drawFrame in the host's defaultFrameMode.
void drawDefaultFrame(ProgramContext& ctx);

// The frame (mode 2 in normal mode 6, else the default frame) and the items of the field table:
// each caption at its row and column in the item's colours; in normal mode a caption longer than
// one character loses a final ":", outside it a data field is followed by its length in "_".
// Hidden items are left out while hiddenItemsExcluded is not 0.
void drawScreenForm(ProgramContext& ctx);

}  // namespace lister
