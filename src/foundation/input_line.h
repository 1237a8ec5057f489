// The keyboard and input-line primitives every dialogue is built from: reading one key, editing
// one input field in place, the host's key map, field colours and format masks.
//
// The screen mode is `statusCode`: 0 plain, 2 and 6 normal modes of the report programs, 20
// paged list mode; other values match none of the mode conditions.
#pragma once

#include <string>
#include <string_view>

#include "foundation/key_codes.h"
#include "foundation/program_context.h"

namespace lister {

struct KeyRead {
  int keyCode = keycode::kTyped;
  std::string key;  // the key string as read (keys.h), untranslated
};

// Waits for one key at the cursor.  F1..F4 give their key numbers 5..8 and Alt-F4 gives 53,
// without echo; any other key gives keyCode 1 and a typed character is echoed translated.  On
// the message rows the rest of the row right of the cursor is blanked first.
KeyRead readOneKey(ProgramContext& ctx);

// One input field: columns fieldStart..fieldEnd of the cursor row, one character of fieldText
// per column ("_" = not yet filled).  The caller prints fieldText and puts the cursor where
// typing starts; alnumOnly and letterExits hold for this one call.
struct InputField {
  int fieldStart = 1;
  int fieldEnd = 1;
  std::string fieldText;
  bool alnumOnly = false;    // ignore printable characters other than letters, digits, blank
  bool letterExits = false;  // a letter typed into the first position ends the edit at once
  // The editor reduced to its common keys, in every screen mode alike: typing, Left and
  // Backspace (never before the first position), Right, Del, Ins, Enter and F1-F3; every other
  // extended key is ignored.
  bool commonKeysOnly = false;
};

// Edits the field at the cursor row, from the cursor column, and returns the keyCode with which
// the edit ended; fieldText holds the result (the typed part translated through the key map
// where the ending calls for it).  The cursor is off on return.
int editField(ProgramContext& ctx, InputField& field);

// Every character of text translated through keyMapFrom -> keyMapTo.
std::string translateKeys(const SharedState& state, std::string_view text);

// Sets the screen colours for printing item `item` of the field table.
void applyFieldColours(ProgramContext& ctx, int item);

// The per-character mask of item `item` from the first formatLength characters of its
// fieldFormat (count character - 35, mask character), at most 80 characters.
std::string expandFieldFormat(const SharedState& state, int item, int formatLength);

// True when characters 46..49 of configRecord are "MONO".
bool isMonochrome(const SharedState& state);

}  // namespace lister
