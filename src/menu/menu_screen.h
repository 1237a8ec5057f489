// Small drawing pieces the main menu program's dialogues share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/palette.h"
#include "foundation/program_context.h"

namespace lister {

// Prints text at (row, col) in the pair; the colours stay set.
void printAt(ProgramContext& ctx, int row, int col, std::string_view text, colour::Pair pair);
// The row above the message area redrawn as frame line (black on white) from leftColumn.
void drawFrameLine(ProgramContext& ctx);
// The frame line with a text written over its start, in black on white.
void drawFrameLine(ProgramContext& ctx, std::string_view text, int col = 0);
// The answer of a field up to its last character that is neither "_" nor a blank.
std::string fieldContent(std::string_view fieldText);
// An input field of `width` positions offering `text`: the text's trailing blanks and the
// positions after it show as "_", the blanks inside it stay blanks.
std::string offeredField(std::string_view text, size_t width);
// The numeric value of an answer as BASIC's VAL reads it (0 for no digits).
int answerNumber(std::string_view text);

}  // namespace lister
