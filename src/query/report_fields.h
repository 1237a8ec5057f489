// The per-item report values LISTASK keeps in the shared state block and the rules that set
// them: the fresh specification, usage codes (how an item is totalled), decimals held in the
// format's first character, the default selection and the extract record limit.
//
// Usage codes: 0 none; 1 computed item of the first kind ("TALLY "), 2 of the second kind
// ("COMPUTE "); 4 numeric item, totalled; 5, 6, 8 the same with an average; 11 date item;
// 12 date computed by "COMPUTE-DATE " (dates are never totalled).
#pragma once

#include <string>

#include "formats/selection_table.h"
#include "foundation/shared_state.h"

namespace lister {

constexpr int kMaxExtractRecord = 1580;  // longest extract record LISTSIFT writes

int usageCodeOf(const SharedState& state, int item);
void setUsageCode(SharedState& state, int item, int code);

// Sets the usage code of items 1..fieldCount from their formulas and formats.
void deriveUsageCodes(SharedState& state);

// Sets the report style: attribute 16 of the report slot and its copy reportStyle.  A style no
// screen offers (outside 1..3) becomes the default style.
void setReportStyle(SharedState& state, int style);

// A caption as a column header: a final ":" goes (a caption ":" alone becomes empty).
std::string headerFromCaption(const std::string& caption);

// The values of a new report specification on the current screen or view.
void startFreshSpecification(SharedState& state);

// The selection used when the operator chose no item: every eligible item.
void applyDefaultSelection(SharedState& state);

// A numeric item whose format's first character counts its decimals.
bool hasDecimals(const SharedState& state, int item);
// The decimals d of such an item (d = length: no decimal point).
int decimalsOf(const SharedState& state, int item);
// The item's mask as the report specification screen shows it: the expanded format cut to the
// smaller of 16 and the length, with "." at position length - d when the item has fewer decimals
// than its length.
std::string displayMask(const SharedState& state, int item);
// The decimals from an edited mask: length - (position of the first "."), or length when the
// mask has no "." or it stands at position length; stored into the format's first character.
void setDecimalsFromMask(SharedState& state, int item, const std::string& mask);

// The sum of printLength over the selected items.
int selectedRecordLength(const SharedState& state);

// A totals screen option on the current item: opt::kTally and opt::kCompute choose the kind of
// a computed item (an average stays), opt::kTotalAndAverage adds the average to codes 1..4.
// False (message 131) when the item is not a computed item for the first two.
bool applyTotalsOption(SharedState& state, int item, int option);

}  // namespace lister
