// The sixteen text colours (foreground 0..15, 8..15 bright; background 0..7) and the pairs the
// screens draw in, with their monochrome variants (configRecord "MONO").
#pragma once

#include "platform/screen.h"

namespace lister::colour {

enum Colour : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kWhite = 7,
  kGrey = 8,
  kBrightBlue = 9,
  kBrightGreen = 10,
  kBrightCyan = 11,
  kBrightRed = 12,
  kBrightMagenta = 13,
  kYellow = 14,
  kBrightWhite = 15,
};

struct Pair {
  int foreground;
  int background;
  constexpr bool operator==(const Pair&) const = default;
};

// A pair as a colour display shows it, and as a monochrome one does.
struct Shade {
  Pair colour;
  Pair mono;
  constexpr Pair pick(bool monochrome) const { return monochrome ? mono : colour; }
};

inline constexpr Pair kText{kWhite, kBlack};          // ordinary text
inline constexpr Pair kBright{kBrightWhite, kBlack};  // prompts and values
inline constexpr Pair kReverse{kBlack, kWhite};       // frame, key-help bar, status lines
inline constexpr Pair kTitle{kBrightBlue, kBlack};    // titles of the menus and lists

// Added to a foreground colour: the text blinks.
inline constexpr int kBlink = 16;
// A request the operator must not miss: blinking bright white.
inline constexpr Pair kBlinkingBright{kBrightWhite + kBlink, kBlack};

// Prompts on the message rows and the host's panels: bright white on blue (black on monochrome).
inline constexpr Shade kPanel{{kBrightWhite, kBlue}, {kBrightWhite, kBlack}};
// The box of the multi-file report menu.
inline constexpr Shade kMenuBox{{kBrightWhite, kMagenta}, {kBrightWhite, kBlack}};
// The highlighted text of a help page.
inline constexpr Shade kHelpMark{{kBrightWhite, kRed}, {kBlack, kWhite}};
// The right part of the selection menu's box (the kind or the name of each entry).
inline constexpr Shade kListSide{{kBrightWhite, kRed}, {kBrightWhite, kBlack}};
// The status band of the view definition screens.
inline constexpr Shade kViewBand{{kBrightWhite, kMagenta}, {kWhite, kBlack}};

}  // namespace lister::colour

namespace lister {

// Sets the screen's current colours to the pair.
inline void paint(Screen& screen, colour::Pair p) { screen.color(p.foreground, p.background); }

}  // namespace lister
