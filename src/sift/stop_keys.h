// The keys that stop a long run between records: F1, F2 and F3, as the key codes the programs
// hand back.
#pragma once

#include <string_view>

#include "foundation/key_codes.h"
#include "platform/keys.h"

namespace lister {

// The key code of a stopping key, keycode::kNone for any other key (or none).
inline int stopKeyCode(std::string_view key) {
  switch (keys::scanCode(key)) {
    case keys::kF1:
      return keycode::kF1;
    case keys::kF2:
      return keycode::kF2;
    case keys::kF3:
      return keycode::kF3;
    default:
      return keycode::kNone;
  }
}

}  // namespace lister
