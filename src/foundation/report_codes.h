// The codes of the report specification that the programs pass on: report style, output code,
// report option, and the base of a formula's number in formulaLink.
#pragma once

#include <cstdint>

namespace lister {

namespace reportstyle {
inline constexpr std::int32_t kDetailAndTotals = 1;
inline constexpr std::int32_t kDetailOnly = 2;
inline constexpr std::int32_t kTotalsOnly = 3;
}  // namespace reportstyle

namespace outputcode {
inline constexpr std::int32_t kChoosingForm = -1;  // a form is being chosen
inline constexpr std::int32_t kFormOnScreen = -2;
inline constexpr std::int32_t kFormOnPrinter = 0;
inline constexpr std::int32_t kListOnScreen = 1;
inline constexpr std::int32_t kListOnPrinter = 2;
inline constexpr std::int32_t kExtractOpen = 3;  // extract file left open
}  // namespace outputcode

namespace reportoption {
inline constexpr std::int32_t kAllQuestions = 0;
inline constexpr std::int32_t kUpdatableView = 2;
inline constexpr std::int32_t kExtractRun = 7;
inline constexpr std::int32_t kUnattended = 9;
}  // namespace reportoption

// printWidthFactor of wide print: the condensed characters of the printer.
inline constexpr float kWidePrintFactor = 1.65f;

// formulaLink(3, 1, item) holds kFormulaLinkBase + f for the item whose formula is number f.
inline constexpr std::int32_t kFormulaLinkBase = 1000;

}  // namespace lister
