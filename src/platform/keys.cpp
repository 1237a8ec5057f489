/*
 * Finds a letter's scan code by table, since the codes follow the keyboard's rows and not the
 * alphabet.
 */
#include "platform/keys.h"

#include <array>

namespace lister::keys {

int altLetterScanCode(char letter) {
  // Scan codes of the letter keys in alphabetical order.
  static constexpr std::array<int, 26> kCodes = {
      kAltA, kAltB, kAltC, kAltD, kAltE, kAltF, kAltG, kAltH, kAltI, kAltJ, kAltK, kAltL, kAltM,
      kAltN, kAltO, kAltP, kAltQ, kAltR, kAltS, kAltT, kAltU, kAltV, kAltW, kAltX, kAltY, kAltZ};
  // 'b' becomes 'B', index 1, and gives kAltB, 48.
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return -1;
  return kCodes[static_cast<size_t>(letter - 'A')];
}

}  // namespace lister::keys
