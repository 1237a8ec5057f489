// The key codes with which the editor and the one-key reader end, and which programs hand over
// in lastExitKey.  The platform's scan codes (platform/keys.h) are a different numbering.
#pragma once

namespace lister::keycode {

enum KeyCode : int {
  kNone = 0,
  kTyped = 1,     // a character typed (readOneKey), or the field filled up
  kAltDigit = 2,  // Alt-1..Alt-8 stored in a one-position field
  kUp = 3,        // Up, or Left on the first position (modes 0 and 6)
  kDown = 4,      // Down (modes 0 and 6)
  kF1 = 5,
  kF2 = 6,
  kF3 = 7,
  kF4OrBack = 8,    // F4 from readOneKey; Left or Backspace before the field start from editField
                    // (modes 6 and 20)
  kEnd = 9,         // End key (modes 0, 2, 6, 20)
  kF6 = 10,         // F6 in mode 0
  kHelp = 11,       // F4 in editField
  kRightPast = 12,  // Right arrow past the end of the field
  kF5 = 14,
  kHome = 16,  // Home in mode 0
  kPgUp = 19,  // mode 20
  kEnter = 20,
  kPgDn = 27,  // mode 20
  kF7 = 40,    // F7..F10: mode 6, one-position field
  kF8 = 41,
  kF9 = 42,
  kF10 = 43,
  kNotepad = 53,  // Alt-F4
};

// F1, F2 or F3: the keys that leave a screen with their code.
inline constexpr bool isLeaveKey(int code) { return code == kF1 || code == kF2 || code == kF3; }

}  // namespace lister::keycode
