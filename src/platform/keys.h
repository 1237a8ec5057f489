// Key strings: one character for an ordinary key, or NUL followed by the keyboard scan code for
// an extended key.  The key number of an extended key is its scan code minus 54.
#pragma once

#include <string>
#include <string_view>

namespace lister::keys {

// Scan codes.
constexpr int kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65, kF8 = 66,
              kF9 = 67, kF10 = 68;
constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
              kPgDn = 81, kIns = 82, kDel = 83;
constexpr int kAltF4 = 107;
constexpr int kAlt1 = 120;  // Alt-1..Alt-8 are 120..127
// Alt-letters: the scan code of the letter's key.
constexpr int kAltQ = 16, kAltW = 17, kAltE = 18, kAltR = 19, kAltT = 20, kAltY = 21, kAltU = 22,
              kAltI = 23, kAltO = 24, kAltP = 25, kAltA = 30, kAltS = 31, kAltD = 32, kAltF = 33,
              kAltG = 34, kAltH = 35, kAltJ = 36, kAltK = 37, kAltL = 38, kAltZ = 44, kAltX = 45,
              kAltC = 46, kAltV = 47, kAltB = 48, kAltN = 49, kAltM = 50;

// Ordinary control characters.
constexpr char kCtrlC = 3, kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27;

inline std::string extended(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }
inline bool isExtended(std::string_view key) { return key.size() == 2 && key[0] == '\0'; }
inline int scanCode(std::string_view key) {
  return isExtended(key) ? static_cast<unsigned char>(key[1]) : -1;
}
inline int keyNumber(std::string_view key) { return isExtended(key) ? scanCode(key) - 54 : -1; }
// Alt-letter scan code for 'A'..'Z' (either case), -1 otherwise.
int altLetterScanCode(char letter);

}  // namespace lister::keys
