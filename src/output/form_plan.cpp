#include "output/form_plan.h"

#include <cmath>

#include "foundation/table_slots.h"

namespace lister {

std::vector<FormPlanItem> loadFormItems(const SharedState& state) {
  std::vector<FormPlanItem> items;
  const auto& f = state.report.formItems;
  const int count = std::min(state.report.formItemCount, f.cols());
  for (int i = 1; i <= count; ++i) {
    FormPlanItem item;
    item.row = f.at(formslot::kRow, i);
    item.column = f.at(formslot::kColumn, i);
    item.width = f.at(formslot::kWidth, i);
    item.field = f.at(formslot::kField, i);
    item.style = f.at(formslot::kStyle, i);
    item.section = f.at(formslot::kSection, i);
    item.label = state.report.formItemLabel.at(i);
    items.push_back(std::move(item));
  }
  return items;
}

bool isUnderlineItem(const FormPlanItem& item) {
  return item.width == 0 && item.label.find("UNDER") != std::string::npos;
}

namespace {

// The page-end marker (the last item) and, when it lies beyond the screen width, the wide
// page: condensed width, or twice the screen width when even that is too narrow.
void placePageEnd(FormPlan& p, int screenWidth) {
  const FormPlanItem& lastItem = p.item(p.count());
  if (lastItem.width == 0 && lastItem.label == "BOTTOM MARGIN:")
    p.pageEndMode = pageend::kBottomMargin;
  if (lastItem.width == 0 && lastItem.label == "FORM END:") p.pageEndMode = pageend::kFormEnd;
  if (p.pageEndMode != pageend::kNone && lastItem.column > screenWidth) {
    p.wideForm = true;
    const int condensed = static_cast<int>(std::lround(screenWidth * 1.65));
    p.outputWidth = lastItem.column <= condensed ? condensed : 2 * screenWidth;
  }
}

// Section ends and keyword items (the last match counts).
void findSections(FormPlan& p) {
  for (int i = 1; i <= p.count(); ++i) {
    const FormPlanItem& it = p.item(i);
    if (it.section == formsection::kHeader) p.sectionEnd1 = i;
    if (it.section == formsection::kDetail) p.sectionEnd2 = i;
    if (it.section == formsection::kTotals) p.sectionEnd3 = i;
    if (it.width == 0 && (it.label == "MM/DD/YY:" || it.label == "MM-DD-YY:")) p.dateItem = i;
    if (it.label == "PAGE:" && it.width > 0 && it.field == 0) p.pageItem = i;
    if (it.label == "TALLY:") {
      if (it.section == formsection::kDetail)
        p.detailTallyItem = i;
      else if (it.section == formsection::kTotals && it.width > 0)
        p.totalTallyItem = i;
      else
        p.otherTallyItem = i;
    }
  }
}

// Column headings: label-only items directly after the header whose row lies above the last
// detail row join the header.
void joinColumnHeadings(FormPlan& p) {
  const int detailRow = p.item(p.sectionEnd2).row;
  int k = p.sectionEnd1;
  for (int i = p.sectionEnd1 + 1; i <= p.sectionEnd2; ++i) {
    const FormPlanItem& it = p.item(i);
    if (it.width > 0) continue;
    if (i == k + 1 && it.row < detailRow) {
      k = i;
      continue;
    }
    break;
  }
  p.sectionEnd1 = k;
}

// The sections of a form with a detail group.
void settleDetailForm(FormPlan& p) {
  const int last = p.count();
  const bool labelOnlyLast = p.item(last).width == 0;
  joinColumnHeadings(p);
  // A tally item on the detail row counts the detail records.
  if (p.otherTallyItem > 0 && p.detailTallyItem == 0 &&
      p.item(p.otherTallyItem).row == p.item(p.sectionEnd2).row) {
    p.detailTallyItem = p.otherTallyItem;
    if (p.otherTallyItem > p.sectionEnd2) {
      p.sectionEnd2 = p.otherTallyItem;
      if (p.otherTallyItem == last) {
        p.sectionEnd3 = 0;
        return;
      }
    }
  }
  // Whatever follows the detail group belongs to the totals section; a detail group that ends
  // the form (its last line a label, an underline) leaves none.
  if ((labelOnlyLast && p.sectionEnd2 < last) || p.hasTotals())
    p.sectionEnd3 = last;
  else
    p.sectionEnd2 = last;
}

// The sections of a form without a detail group: header and totals, or a header only.
void settleHeaderForm(FormPlan& p) {
  if (p.hasTotals())
    p.sectionEnd3 = p.count();
  else
    p.sectionEnd1 = p.count();
  if (p.otherTallyItem > 0 && p.totalTallyItem == 0 && p.hasTotals() &&
      p.otherTallyItem >= p.sectionEnd1) {
    p.totalTallyItem = p.otherTallyItem;
    p.item(p.totalTallyItem).width = 5;
  }
}

}  // namespace

FormPlan prepareForm(std::vector<FormPlanItem> items, int screenWidth) {
  FormPlan p;
  p.items = std::move(items);
  p.outputWidth = screenWidth;
  if (p.count() == 0) return p;
  placePageEnd(p, screenWidth);
  findSections(p);
  // A form without sections prints nothing.
  if (p.sectionEnd1 == 0 && p.sectionEnd2 == 0 && p.sectionEnd3 == 0) return p;
  p.usable = true;
  if (p.hasDetail())
    settleDetailForm(p);
  else
    settleHeaderForm(p);
  return p;
}

}  // namespace lister
