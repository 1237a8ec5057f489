// The control codes a printer acts on, shared by what sends them (the report output) and what
// draws a printer's pages (the PDF printer).  Printer types other than "OKI" use the common set.
#pragma once

namespace lister::printer_code {

inline constexpr char kBackspace = 8;
inline constexpr char kLineFeed = 10;
inline constexpr char kFormFeed = 12;
inline constexpr char kCarriageReturn = 13;

// The common set: double width for the rest of the line, and condensed print.
inline constexpr char kDoubleOn = 14;
inline constexpr char kDoubleOff = 20;
inline constexpr char kCondensedOn = 15;
inline constexpr char kCondensedOff = 18;

// The "OKI" set: one code ends both.
inline constexpr char kOkiDoubleOn = 31;
inline constexpr char kOkiCondensedOn = 29;
inline constexpr char kOkiOff = 30;

}  // namespace lister::printer_code
