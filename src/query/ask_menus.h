// The option menus of LISTASK: what each screen offers, in the order shown, with its help topic
// and menu kind (1: "FIELD_NUMBER" beside the options).
#pragma once

#include "foundation/dialogue.h"
#include "foundation/help_topics.h"
#include "foundation/option_numbers.h"

namespace lister::askmenu {

inline constexpr int kFieldNumber = 1;  // menu kind: an item number may be typed instead

// The field screen of a report chosen from the report menu; an ad hoc report has no NEW VIEW.
inline constexpr int kFieldScreenOptions[] = {
    opt::kSort,      opt::kQuery,     opt::kFieldSpecs,  opt::kTotals,  opt::kCancel,
    opt::kLoadTable, opt::kSaveTable, opt::kDeleteTable, opt::kPrinter, opt::kOverview,
    opt::kMainMenu,  opt::kNewView,   opt::kExit};
inline constexpr int kAdHocFieldScreenOptions[] = {
    opt::kSort,    opt::kQuery,     opt::kFieldSpecs, opt::kTotals,
    opt::kCancel,  opt::kLoadTable, opt::kSaveTable,  opt::kDeleteTable,
    opt::kPrinter, opt::kOverview,  opt::kMainMenu,   opt::kExit};
inline constexpr MenuTable kFieldScreen{kFieldScreenOptions, helptopic::kReportMenu, kFieldNumber};
inline constexpr MenuTable kAdHocFieldScreen{kAdHocFieldScreenOptions, helptopic::kReportMenu,
                                             kFieldNumber};

// The main menu of a report; its last option is END or EXIT as exitLabelChoice says.
inline constexpr int kReportMainOptions[] = {
    opt::kDisplay, opt::kPrint, opt::kWidePrint, opt::kStyle, opt::kForm, opt::kSelect, opt::kExit};
inline constexpr int kReportMainEndOptions[] = {
    opt::kDisplay, opt::kPrint, opt::kWidePrint, opt::kStyle, opt::kForm, opt::kSelect, opt::kEnd};
inline constexpr MenuTable kReportMain{kReportMainOptions, helptopic::kReportMenu};
inline constexpr MenuTable kReportMainEnd{kReportMainEndOptions, helptopic::kReportMenu};

// The main menu of an extract.
inline constexpr int kExtractMainOptions[] = {opt::kDisplay, opt::kPrint,      opt::kWidePrint,
                                              opt::kStyle,   opt::kRunExtract, opt::kSelect,
                                              opt::kExit};
inline constexpr MenuTable kExtractMain{kExtractMainOptions, helptopic::kExtractMenu};

// The output menu of an unattended run whose form did not load.
inline constexpr int kOutputOptions[] = {opt::kDisplay, opt::kPrint, opt::kWidePrint, opt::kExit};
inline constexpr MenuTable kOutput{kOutputOptions, helptopic::kUnattendedOutput};

// The cancel menu: which of the report's choices are given up.
inline constexpr int kCancelOptions[] = {
    opt::kAllSelections, opt::kSort,   opt::kSimpleBreak, opt::kQuery,
    opt::kReportTitle,   opt::kTotals, opt::kEnd};
inline constexpr MenuTable kCancel{kCancelOptions, helptopic::kCancelMenu, kFieldNumber};

// The field specifications of the current item, and the report title.
inline constexpr int kFieldSpecsOptions[] = {opt::kLength, opt::kDecimals, opt::kHeader,
                                             opt::kReportTitle, opt::kEnd};
inline constexpr MenuTable kFieldSpecs{kFieldSpecsOptions, helptopic::kFieldSpecs, kFieldNumber};

// The totals of the current item.
inline constexpr int kTotalsOptions[] = {opt::kTally, opt::kCompute, opt::kTotalAndAverage,
                                         opt::kList, opt::kEnd};
inline constexpr MenuTable kTotals{kTotalsOptions, helptopic::kTotals, kFieldNumber};

// The report style.
inline constexpr int kReportStyleOptions[] = {opt::kDetailAndTotals, opt::kDetailOnly,
                                              opt::kTotalsOnly, opt::kEnd};
inline constexpr MenuTable kReportStyle{kReportStyleOptions, helptopic::kReportStyle};

// The pages of the current selections overview.
inline constexpr int kOverviewOptions[] = {opt::kNextPage, opt::kPreviousPage, opt::kEnd};
inline constexpr MenuTable kOverview{kOverviewOptions, helptopic::kOverview, kFieldNumber};

// The sort screen: order, breaks, start and length of the key, clearing, the list of keys.
inline constexpr int kSortOptions[] = {opt::kAscending, opt::kDescending, opt::kSimpleBreak,
                                       opt::kPageBreak, opt::kLength,     opt::kCancel,
                                       opt::kList,      opt::kEnd};
inline constexpr MenuTable kSort{kSortOptions, helptopic::kSortScreen, kFieldNumber};

}  // namespace lister::askmenu
