// The option numbers of optionTable (the host gives each its code letter, text and enabled mark).
#pragma once

namespace lister::opt {

// Names the columns of optionTable, so that a menu can be given to offerOptions as a list of these
// numbers. They need not be contiguous, but each must lie in 1..99, the width of the table,
// because menus skip a number outside it as not enabled. chooseOption returns a position in the
// list, not the number itself: with {60, 61, 34, 78} offered, a choice of 3 means kSelect.
inline constexpr int kAscending = 9;
inline constexpr int kSimpleBreak = 10;
inline constexpr int kCancel = 12;
inline constexpr int kRemove = 13;
inline constexpr int kDescending = 15;
inline constexpr int kDeleteTable = 17;
inline constexpr int kDecimals = 19;
inline constexpr int kRunExtract = 20;
inline constexpr int kForm = 21;
inline constexpr int kAllSelections = 22;
inline constexpr int kInsert = 23;
inline constexpr int kLength = 25;
inline constexpr int kFieldSpecs = 26;
inline constexpr int kLoadTable = 28;
inline constexpr int kHeader = 29;
inline constexpr int kMainMenu = 30;
// Not interchangeable with kPageNext (60): each number selects its own code, text and enabled mark
// in the table.
inline constexpr int kNextPage = 31;
inline constexpr int kPageBreak = 32;
inline constexpr int kQuery = 33;
inline constexpr int kSelect = 34;
inline constexpr int kSort = 35;
inline constexpr int kSaveTable = 37;
inline constexpr int kList = 38;
inline constexpr int kReportTitle = 39;
inline constexpr int kWidePrint = 42;
inline constexpr int kTotals = 43;
inline constexpr int kTally = 44;
inline constexpr int kCompute = 45;
inline constexpr int kTotalAndAverage = 46;
inline constexpr int kDetailAndTotals = 47;
inline constexpr int kDetailOnly = 48;
inline constexpr int kTotalsOnly = 49;
inline constexpr int kStyle = 50;
inline constexpr int kOverview = 51;
inline constexpr int kNewView = 52;
inline constexpr int kComputedField = 53;
inline constexpr int kDescriptor = 56;
inline constexpr int kPageNext = 60;  // NEXT PAGE of the form and help pages
inline constexpr int kPreviousPage = 61;
inline constexpr int kFinish = 72;
inline constexpr int kDisplay = 74;
inline constexpr int kPrinter = 75;
inline constexpr int kExit = 76;
inline constexpr int kPrint = 77;
inline constexpr int kEnd = 78;

}  // namespace lister::opt
