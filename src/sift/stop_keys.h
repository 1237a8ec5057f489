// The keys that stop a long run between records: F1, F2 and F3, as the key codes the programs
// hand back (5, 6, 7).
#pragma once

#include <string_view>

#include "platform/keys.h"

namespace lister {

constexpr int kKeyF1 = 5, kKeyF2 = 6, kKeyF3 = 7;

// The key code of a stopping key, 0 for any other key (or none).
inline int stopKeyCode(std::string_view key) {
  switch (keys::scanCode(key)) {
    case keys::kF1:
      return kKeyF1;
    case keys::kF2:
      return kKeyF2;
    case keys::kF3:
      return kKeyF3;
    default:
      return 0;
  }
}

}  // namespace lister
