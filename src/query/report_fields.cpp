/*
 * Keeps the per-item report values in the shared state: usage codes, selection flags, print
 * lengths, column headers and the decimals held in an item's format. Item numbers are 1-based. A
 * fresh specification resets these values first and then derives the usage codes from the header
 * and format texts; the totals options later only shift codes that are already set. Mask display
 * and mask editing are the two directions of one encoding, in which the format's first character
 * carries the decimals.
 */
#include "query/report_fields.h"

#include <algorithm>

#include "foundation/input_line.h"
#include "foundation/option_numbers.h"
#include "foundation/usage_codes.h"
#include "platform/dos_path.h"
#include "query/sort_keys.h"

namespace lister {
namespace {

bool contains(const std::string& text, std::string_view what) {
  return text.find(what) != std::string::npos;
}
int itemLength(const SharedState& state, int item) {
  return state.fields.fieldAttr.at(item, attr::kLength);
}

}  // namespace

int usageCodeOf(const SharedState& state, int item) {
  return state.fields.fieldAttr.at(item, attr::kUsageCode);
}
void setUsageCode(SharedState& state, int item, int code) {
  state.fields.fieldAttr.at(item, attr::kUsageCode) = code;
}

// The date tests come first, and the remaining tests run only while the code is still none, so an
// item recognised as a date never becomes a totalled one. A header holding both "TALLY " and
// "COMPUTE " counts as the first kind. The trailing blanks matter: "COMPUTE-DATE " does not
// contain "COMPUTE ".
void deriveUsageCodes(SharedState& state) {
  const auto& f = state.fields;
  for (int i = 1; i <= f.fieldCount; ++i) {
    const std::string& header = f.fieldHeader.at(i);
    const std::string& format = f.fieldFormat.at(i);
    const int length = itemLength(state, i);
    int code = usagecode::kNone;
    if (contains(header, "COMPUTE-DATE ")) {
      code = usagecode::kComputeDate;
    } else if (format.size() == 10 && header.size() >= 8 && (length == 10 || length == 8)) {
      const std::string mask = expandFieldFormat(state, i, 10);
      if (mask == "NNLNNLNNNN" || mask == "NNLNNLNN") code = usagecode::kDate;
    }
    if (code == usagecode::kNone) {
      if (contains(header, "TALLY "))
        code = usagecode::kTally;
      else if (contains(header, "COMPUTE "))
        code = usagecode::kCompute;
      else if (format.size() == 2 &&
               state.screen.wholeFieldFormatChars.find(format[1]) != std::string::npos)
        code = usagecode::kTotal;
    }
    setUsageCode(state, i, code);
  }
}

void setReportStyle(SharedState& state, int style) {
  if (style < kDetailAndTotalsStyle || style > kTotalsOnlyStyle) style = kDefaultReportStyle;
  state.fields.fieldAttr.at(state.capacity.maxFields + 1, attr::kComputedFlag) = style;
  state.report.reportStyle = style;
}

std::string headerFromCaption(const std::string& caption) {
  if (!caption.empty() && caption.back() == ':') return caption.substr(0, caption.size() - 1);
  return caption;
}

void startFreshSpecification(SharedState& state) {
  auto& f = state.fields;
  auto& r = state.report;
  // The report's own slot lies one past the item capacity, not one past fieldCount, so it never
  // collides with an item.
  const int report = state.capacity.maxFields + 1;
  f.fieldCaption.at(report).clear();
  f.fieldHeader.at(report).clear();
  for (int i = 1; i <= f.fieldCount; ++i) {
    r.fieldSelected.at(i) = 0;
    r.printLength.at(i) = itemLength(state, i);
    for (int c = 1; c <= SharedState::kSortKeyValues; ++c) r.sortKeys.at(i, c) = 0;
    r.columnHeader.at(i) = headerFromCaption(f.fieldCaption.at(i));
  }
  setReportStyle(state, kDefaultReportStyle);
  r.sortKeyLength = 0;
  r.breakCount = 0;
  r.selectionCurrent = 0;
  r.fieldsSelected = 0;
  r.formItemCount = 0;
  r.reentryCode = 0;
  state.query.queryText.clear();
  deriveUsageCodes(state);
  r.selectionFileName = withoutExtension(f.screenFileName) + ".SEL";
  r.formFileName = withoutExtension(f.screenFileName) + ".FRM";
}

// A single item flagged 1 leaves the whole selection untouched. Otherwise the eligible items are
// flagged, but fieldsSelected is left at 0 rather than counted here.
void applyDefaultSelection(SharedState& state) {
  auto& r = state.report;
  const int n = state.fields.fieldCount;
  for (int i = 1; i <= n; ++i)
    if (r.fieldSelected.at(i) == 1) return;
  r.fieldsSelected = 0;
  for (int i = 1; i <= n; ++i)
    if (isEligibleItem(state, i)) r.fieldSelected.at(i) = 1;
}

bool hasDecimals(const SharedState& state, int item) {
  const std::string& format = state.fields.fieldFormat.at(item);
  const std::string& whole = state.screen.wholeFieldFormatChars;
  // Only the first of the whole-field characters marks decimals, while deriveUsageCodes totals an
  // item for any of them; a totalled item may therefore have no decimals.
  return format.size() == 2 && !whole.empty() && format[1] == whole[0];
}

// The count is stored as character code 35 + d: '#' (35) means 0 and '%' (37) means 2. The
// unsigned cast keeps codes above 127 from turning negative. Call it only where hasDecimals holds,
// since it reads the first character unchecked.
int decimalsOf(const SharedState& state, int item) {
  return static_cast<unsigned char>(state.fields.fieldFormat.at(item)[0]) - 35;
}

std::string displayMask(const SharedState& state, int item) {
  const int length = itemLength(state, item);
  const int formatLength = static_cast<int>(state.fields.fieldFormat.at(item).size());
  std::string mask = expandFieldFormat(state, item, formatLength);
  // Clamping before the cast keeps a negative length from becoming a huge size.
  mask.resize(std::min<size_t>(mask.size(), static_cast<size_t>(std::clamp(length, 0, 16))));
  if (hasDecimals(state, item)) {
    const int d = decimalsOf(state, item);
    // Length 8 with 2 decimals gives position 6, leaving positions 7 and 8 behind the point. With
    // d equal to the length no point is drawn, nor is one that falls beyond the shortened mask.
    const int at = length - d;  // 1-based position of the point
    if (d >= 0 && d < length && at >= 1 && at <= static_cast<int>(mask.size()))
      mask[static_cast<size_t>(at - 1)] = '.';
  }
  return mask;
}

void setDecimalsFromMask(SharedState& state, int item, const std::string& mask) {
  if (!hasDecimals(state, item)) return;
  const int length = itemLength(state, item);
  const size_t dot = mask.find('.');
  int d = length;
  // For length 8, a point at index 5 is position 6 and gives d = 2; a point at index 7 is the last
  // position and leaves d at 8.
  if (dot != std::string::npos && static_cast<int>(dot) + 1 != length)
    d = length - (static_cast<int>(dot) + 1);
  // The upper bound of 220 keeps 35 + d within one byte, so decimalsOf reads the same number back.
  d = std::clamp(d, 0, 255 - 35);
  state.fields.fieldFormat.at(item)[0] = static_cast<char>(35 + d);
}

int selectedRecordLength(const SharedState& state) {
  int total = 0;
  for (int i = 1; i <= state.fields.fieldCount; ++i)
    if (state.report.fieldSelected.at(i) == 1) total += state.report.printLength.at(i);
  return total;
}

bool applyTotalsOption(SharedState& state, int item, int option) {
  using namespace usagecode;
  const int code = usageCodeOf(state, item);
  switch (option) {
    case opt::kTally:
    case opt::kCompute: {
      const int kind = option == opt::kTally ? kTally : kCompute;
      // Changing the kind keeps the average: code 5 with the second kind chosen becomes 2 + 4 = 6.
      // Any other code is refused before anything is stored.
      if (code == kTally || code == kCompute)
        setUsageCode(state, item, kind);
      else if (code == kTallyAverage || code == kComputeAverage)
        setUsageCode(state, item, kind + kAverageOffset);
      else
        return false;
      return true;
    }
    case opt::kTotalAndAverage:
      // The range check makes a repeated choice harmless: 4 becomes 8, and 8 is then out of range.
      // Items without a usage code and dates also stay unchanged, yet the result is still true.
      if (code >= kTally && code <= kTotal) setUsageCode(state, item, code + kAverageOffset);
      return true;
    default:
      return true;
  }
}

}  // namespace lister
