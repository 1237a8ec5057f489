/*
 * Draws a prompt with its name field on the message rows, and after a key has ended the input
 * tells the caller whether the name is to be asked for again.
 */
#include "query/name_prompt.h"

#include <string>

#include "foundation/dialogue.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "foundation/palette.h"
#include "query/ask_screen.h"

namespace lister {

int drawNamePrompt(ProgramContext& ctx, const NamePromptText& prompt) {
  SharedState& s = ctx.state;
  Screen& scr = ctx.screen();
  drawRuleAboveMessages(ctx);
  writeAboveMessages(ctx, s.screen.leftColumn, prompt.exitNote);
  clearMessageArea(ctx);
  paint(scr, colour::kPanel.pick(isMonochrome(s)));
  scr.print(std::string(prompt.prompt));
  const int field = s.screen.leftColumn + static_cast<int>(prompt.prompt.size());
  // The hint starts 15 columns right of the field, which leaves that room for the name.
  scr.locate(s.screen.messageRow, field + 15);
  scr.print(std::string(prompt.selection));
  return field;
}

bool helpOrNotesAtPrompt(ProgramContext& ctx, const NamePromptText& prompt, int code) {
  switch (handleCommonKeys(ctx, code, prompt.helpTopic)) {
    // Only help that was shown needs the image redrawn; the other two cases just ask again.
    case CommonKey::kHelpShown:
      redrawScreenImage(ctx);
      return true;
    case CommonKey::kNoHelp:
    case CommonKey::kNotesTaken:
      return true;
    case CommonKey::kLeave:
    case CommonKey::kOther:
      return false;
  }
  return false;
}

}  // namespace lister
