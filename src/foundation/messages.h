// The message area (rows messageRow .. messageRow + 2, columns leftColumn .. for areaWidth), the
// acknowledgement of messages, and option menus with their "ENTER =>" prompt.
//
// Messages read: a number of two or three digits, a hyphen and upper-case text
// ("47-PROGRAM TERMINATED").  The usual dialogue pieces, ready made:
//
//   showMessage(ctx, "04-NOTE: " + name + " IS EMPTY");        // clear, print, wait for a key
//   Answer a = askQuestion(ctx, "ENTER FORM NAME=>", 8, "");     // clear, prompt, edit a field
//   OptionMenu m = offerOptions(ctx.state, {60, 61, 34, 78}, 0);
//   showOptionMenu(ctx, m);  OptionAnswer choice = chooseOption(ctx, m);
//
// Numbers inside messages are printed with a leading sign position and a trailing blank:
// messageNumber(5) is " 5 ".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "foundation/program_context.h"

namespace lister {

// Blanks the three message rows; the cursor ends at (messageRow, leftColumn).
void clearMessageArea(ProgramContext& ctx);

// Appends ", PRESS ANY KEY TO PROCEED" to the text just printed (on the next row when the cursor
// is right of areaWidth - 28), waits for one key and returns it.  The cursor is off afterwards.
std::string waitAnyKey(ProgramContext& ctx);

// The program values of one option menu.  The options offered are the option numbers in
// optionList(1..optionCount) of the shared state; only enabled ones (optionTable column 3 "Y")
// are shown and can be chosen.
struct OptionMenu {
  int menuKind = 0;      // 0 plain; 1 "FIELD_NUMBER"; -1 "WINDOW_NUMBER" without clearing the
                         // message area; 2 and more "WINDOW_NUMBER" (changed by showOptionMenu)
  int optionCount = 0;   // entries of optionList in use
  int answerColumn = 0;  // column of the answer field, set by showOptionMenu
};

// Fills optionList with the given option numbers and returns the menu for them.
OptionMenu offerOptions(SharedState& state, std::initializer_list<int> optionNumbers,
                        int menuKind = 0);

// Draws the prompt "ENTER =>__" and the enabled options; a menu of more than eleven slots uses
// the key-help bar as its fourth row.
void showOptionMenu(ProgramContext& ctx, OptionMenu& menu);

struct OptionAnswer {
  int optionChoice = 0;   // position in optionList of the option chosen; 0 = none
  int keyCode = 0;        // how the answer ended (input_line.h)
  std::string fieldText;  // the answer as typed (a field number, for example)
};

// Reads the answer to the menu just shown.  F1..F3, help, PgUp and PgDn end without a choice.
OptionAnswer chooseOption(ProgramContext& ctx, const OptionMenu& menu);

// clearMessageArea, the text at the cursor, waitAnyKey; returns the key.
std::string showMessage(ProgramContext& ctx, std::string_view text);

struct Answer {
  int keyCode = 0;
  std::string fieldText;
};

// clearMessageArea, the prompt at the cursor in the current colours, then an input field of
// `width` positions right after it, prefilled with `prefill` and "_" for the rest, edited from
// its first position.
Answer askQuestion(ProgramContext& ctx, std::string_view prompt, int width,
                   std::string_view prefill = {}, bool alnumOnly = false);

// A number as messages print it: the sign position (blank or "-"), the digits, a blank.
std::string messageNumber(std::int64_t n);
// "36- " + the entry's position + the record number + " BAD DATA IN FILE " + file: an entry of
// an index or a tuple naming a record its file does not hold.
std::string badDataMessage(std::int64_t position, std::int64_t record, std::string_view file);

}  // namespace lister
