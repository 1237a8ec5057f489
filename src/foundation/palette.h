// The sixteen text colours (foreground 0..15, 8..15 bright; background 0..7) and the pairs the
// screens draw in, with their monochrome variants (configRecord "MONO").
#pragma once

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

// The message area's prompts: bright white on blue, on black on a monochrome display.
inline constexpr Shade kMessagePrompt{{kBrightWhite, kBlue}, {kBrightWhite, kBlack}};
// The box of the multi-file report menu.
inline constexpr Shade kMenuBox{{kBrightWhite, kMagenta}, {kBrightWhite, kBlack}};
// The status band of the view definition screens.
inline constexpr Shade kViewBand{{kBrightWhite, kMagenta}, {kWhite, kBlack}};

}  // namespace lister::colour
