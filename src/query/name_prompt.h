// The name prompt that the table and form dialogues share: the exit note above the message
// rows, the prompt with its name field and the selection hint, and the help or notes a key
// that ended the prompt may ask for.
#pragma once

#include <string_view>

#include "foundation/program_context.h"

namespace lister {

struct NamePromptText {
  std::string_view exitNote;   // above the message rows, e.g. "PRESS F1 KEY TO EXIT"
  std::string_view prompt;     // e.g. "ENTER TABLE NAME =>"
  std::string_view selection;  // the hint right of the field, e.g. " ( S - TABLE NAME SELECTION )"
  std::string_view helpTopic;
};

// Draws the prompt on the message rows; returns the column of its name field.
int drawNamePrompt(ProgramContext& ctx, const NamePromptText& prompt);

// Help (the screen drawn again) or notes for a key that ended the prompt: true when the key was
// one of them and the name is to be asked again.
bool helpOrNotesAtPrompt(ProgramContext& ctx, const NamePromptText& prompt, int code);

}  // namespace lister
