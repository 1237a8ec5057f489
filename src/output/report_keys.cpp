#include "output/report_keys.h"

#include "platform/keys.h"

namespace lister {

int reportKeyCode(std::string_view key) {
  const int scan = keys::scanCode(key);
  if (scan == keys::kEnd) return keycode::kEnd;
  // F1-F10 and Alt-F4 keep their key numbers (F1 is keycode::kF1, Alt-F4 keycode::kNotepad).
  if ((scan >= keys::kF1 && scan <= keys::kF10) || scan == keys::kAltF4)
    return keys::keyNumber(key);
  return keycode::kTyped;
}

}  // namespace lister
