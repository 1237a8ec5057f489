// How a loaded form divides into sections and which items play a special part, worked out
// once at the start of every copy of a form report.
//
// Items 1 .. sectionEnd1 are the page header, sectionEnd1 + 1 .. sectionEnd2 the detail group
// printed for every record, and the items after that up to sectionEnd3 the totals section; 0
// means the section is absent.  Label-only items drawn directly above the detail line (column
// headings) are moved into the header so that they print once per page.
#pragma once

#include <string>
#include <vector>

#include "foundation/shared_state.h"

namespace lister {

// FormPlanItem::section.
namespace formsection {
inline constexpr int kHeader = 1;  // the page header
inline constexpr int kDetail = 2;  // the detail group, printed for every record
inline constexpr int kTotals = 3;
}  // namespace formsection

// FormPlanItem::style (0 and 1 are normal print).
namespace formstyle {
inline constexpr int kDoubleWidth = 2;
inline constexpr int kCondensed = 3;
inline constexpr int kLarge = 4;  // large letters
}  // namespace formstyle

// FormPlan::pageEndMode.
namespace pageend {
inline constexpr int kNone = 0;          // no marker: the form runs on
inline constexpr int kBottomMargin = 1;  // "BOTTOM MARGIN:": each page ends with a form feed
inline constexpr int kFormEnd = 2;       // "FORM END:": continuous forms, line by line
}  // namespace pageend

// One item of the loaded form as it is printed (the form file's own items are FormItem of
// formats/form_file.h; the names differ so that the two never meet in one program).
struct FormPlanItem {
  int row = 0;      // line of the item on the page, from 1
  int column = 0;   // column where its text starts, from 1
  int width = 0;    // width of its value; 0 = a label-only item
  int field = 0;    // field whose value it shows; 0 = none
  int style = 0;    // formstyle::
  int section = 0;  // formsection::
  std::string label;
};

struct FormPlan {
  std::vector<FormPlanItem> items;  // items(i - 1) is item i; widths may be adjusted for printing
  int pageEndMode = pageend::kNone;
  int sectionEnd1 = 0, sectionEnd2 = 0, sectionEnd3 = 0;
  int dateItem = 0, pageItem = 0;
  int detailTallyItem = 0, totalTallyItem = 0, otherTallyItem = 0;
  bool wideForm = false;  // the page-end marker lies beyond the screen width
  int outputWidth = 0;    // line width of the output
  bool usable = false;    // false: no item belongs to any section, nothing can be printed

  int count() const { return static_cast<int>(items.size()); }
  const FormPlanItem& item(int i) const { return items.at(static_cast<size_t>(i - 1)); }
  FormPlanItem& item(int i) { return items.at(static_cast<size_t>(i - 1)); }
  bool hasDetail() const { return sectionEnd2 > 0; }
  bool hasTotals() const { return sectionEnd3 > 0; }
  // First item of the totals section: after the detail section, or after the header when
  // there is none.
  int totalsStart() const { return (hasDetail() ? sectionEnd2 : sectionEnd1) + 1; }
  // The last item is the page-end marker, which is never printed.
  bool isPageEndMarker(int i) const { return pageEndMode != pageend::kNone && i == count(); }
  // The most large letters of one item: 12 on a wide form, otherwise the installation's limit.
  // It holds for this report only.
  int largeLetterLimit(int configured) const { return wideForm ? 12 : configured; }
};

// The items of the form in the shared state block.
std::vector<FormPlanItem> loadFormItems(const SharedState& state);

// Prepares a form: page-end mode, wide forms, section ends and keyword items.
FormPlan prepareForm(std::vector<FormPlanItem> items, int screenWidth);

// A label-only item whose label contains "UNDER" turns its detail line into a line of "-".
bool isUnderlineItem(const FormPlanItem& item);

}  // namespace lister
