// Screen pieces every dialogue of LISTASK shares: the status line in its two forms, the item
// numbers next to the screen image, the row above the message line, option labels, and an
// input field edited at a given place.
#pragma once

#include <string>
#include <string_view>

#include "foundation/program_context.h"

namespace lister {

// How a sub-screen of LISTASK ended.
enum class AskExit {
  Done,      // the screen finished normally
  TopLevel,  // F1: back to the current top-level screen
  Restart,   // F2: restart the field screen (or go to the main menu from it)
  Leave,     // F3: leave LISTASK for LISTHOME
};

AskExit exitForKey(int keyCode);  // 5, 6, 7 -> TopLevel, Restart, Leave; others Done

std::string optionCode(const SharedState& state, int option);
std::string optionLabel(const SharedState& state, int option);
// The label of the option of the current report style.
std::string styleLabel(const SharedState& state);

// F4 on a screen of LISTASK: shows `topic` when help is available and returns true; without
// help the key means nothing and false comes back.  The caller redraws its screen.
bool offerHelp(ProgramContext& ctx, std::string_view topic);

// Row messageRow - 1 from leftColumn: areaWidth frameHorizontal characters in black on white.
void drawRuleAboveMessages(ProgramContext& ctx);
// Text at column `column` of the row above the message line, in black on white.
void writeAboveMessages(ProgramContext& ctx, int column, std::string_view text);

// The status line of the field screen and, with the style label (" " + the label) of the main
// menu: the label at leftColumn, then " QUERY IS ACTIVE" while there is a query; the report
// type or the sort notice and the fields notice in their places, the middle one moved right
// only as far as the label needs.
void drawStatusLine(ProgramContext& ctx, std::string_view styleLabel = {});
// The variant the sort and query screens draw.
void drawSortQueryStatusLine(ProgramContext& ctx);

// The number of an item, two digits right-aligned, at its row and column - 2, in colour fg.
void drawItemNumber(ProgramContext& ctx, int item, int fg);
// Numbers of every item whose intensity is not 3, white; while fieldsSelected is 0 every
// selection is cleared as they are drawn.
void drawItemNumbers(ProgramContext& ctx);
// When at least one eligible item is not selected: the numbers again, bright blue for selected
// items and white for the others.
void numberRedraw(ProgramContext& ctx);
// The screen image (captions without input areas) and the number redraw.
void redrawScreenImage(ProgramContext& ctx);

// An input field of `width` positions at (row, column) prefilled with `text` ("_" for the
// rest), edited from its first position; returns the key code and leaves the field's text.
int editAt(ProgramContext& ctx, int row, int column, int width, std::string& text,
           bool alnumOnly = false);

// Text without trailing blanks and "_".
std::string trimAnswer(std::string_view text);

}  // namespace lister
