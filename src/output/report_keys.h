// The keys of a report run: the code each key is remembered by, and the unwinding of a report
// that a key (or a printer failure) ends early.
#pragma once

#include <string_view>

#include "foundation/key_codes.h"

namespace lister {

// Thrown to the copy loop, which closes everything and hands back.
struct ReportEnded {
  int keyCode = keycode::kNone;  // the key that ended the report (kNone: not a key)
};

// The key code of a key read during the run: F1-F10 and Alt-F4 by their key numbers (F1-F3 are
// keycode::kF1..kF3, Alt-F4 keycode::kNotepad), End keycode::kEnd, every other key kTyped.
int reportKeyCode(std::string_view key);

}  // namespace lister
