// The dialogues around selection tables and the printer: the table name prompt with its name
// list and drive question, loading, saving and deleting with their messages, and the printer
// prompt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/key_codes.h"
#include "foundation/program_context.h"
#include "query/ask_screen.h"

namespace lister {

struct NamePrompt {
  std::string fileName;          // d:NAME.EXT when chosen
  int keyCode = keycode::kNone;  // the key that ended the prompt instead (F1, F2, F3, Alt-F4)
};

// The name list of FORM.ADM entries of `kind` for the current screen: the names are shown one
// at a time in the input field at (row, column) and scrolled with the arrows; Enter chooses.
// Returns the chosen name, or nothing for an empty list; `keyCode` reports F1..F3 or help.
std::optional<std::string> chooseName(ProgramContext& ctx, const std::string& formAdmName,
                                      std::string_view kind, int row, int column, int& keyCode);

// The drive question at (messageRow, leftColumn + 30); returns the letter, or 0 with keyCode.
char askDrive(ProgramContext& ctx, std::string_view prompt, int& keyCode);

// "ENTER TABLE NAME =>": the table to load, save or delete.
NamePrompt askTableName(ProgramContext& ctx, const std::string& formAdmName);

// Field screen option 28: ask and load; F-keys end the operation with their exit.
AskExit loadTableDialogue(ProgramContext& ctx, const std::string& formAdmName);
// Loads a named table without asking; messages 58 and 99 are shown unless `silent`.  False
// when nothing was loaded.
bool loadNamedTable(ProgramContext& ctx, const std::string& tableFileName, bool silent);
// Field screen option 37.
AskExit saveTableDialogue(ProgramContext& ctx, const std::string& formAdmName);
// Field screen option 17.
AskExit deleteTableDialogue(ProgramContext& ctx, const std::string& formAdmName);
// Field screen option 75.
AskExit askPrinter(ProgramContext& ctx);

}  // namespace lister
