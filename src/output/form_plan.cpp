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

FormPlan prepareForm(std::vector<FormPlanItem> items, int screenWidth) {
  FormPlan p;
  p.items = std::move(items);
  p.outputWidth = screenWidth;
  const int last = p.count();
  if (last == 0) return p;

  // 1. The page-end marker.
  const FormPlanItem& lastItem = p.item(last);
  if (lastItem.width == 0 && lastItem.label == "BOTTOM MARGIN:") p.pageEndMode = 1;
  if (lastItem.width == 0 && lastItem.label == "FORM END:") p.pageEndMode = 2;

  // 2. Wide forms: a marker beyond the screen width widens the page to condensed width, or
  // to twice the screen width when even that is too narrow.
  if (p.pageEndMode > 0 && lastItem.column > screenWidth) {
    p.wideForm = true;
    const int condensed = static_cast<int>(std::lround(screenWidth * 1.65));
    p.outputWidth = lastItem.column <= condensed ? condensed : 2 * screenWidth;
  }

  // 4. Section ends and keyword items (the last match counts).
  for (int i = 1; i <= last; ++i) {
    const FormPlanItem& it = p.item(i);
    if (it.section == 1) p.sectionEnd1 = i;
    if (it.section == 2) p.sectionEnd2 = i;
    if (it.section == 3) p.sectionEnd3 = i;
    if (it.width == 0 && (it.label == "MM/DD/YY:" || it.label == "MM-DD-YY:")) p.dateItem = i;
    if (it.label == "PAGE:" && it.width > 0 && it.field == 0) p.pageItem = i;
    if (it.label == "TALLY:") {
      if (it.section == 2)
        p.detailTallyItem = i;
      else if (it.section == 3 && it.width > 0)
        p.totalTallyItem = i;
      else
        p.otherTallyItem = i;
    }
  }

  // 5. A form without sections prints nothing.
  if (p.sectionEnd1 == 0 && p.sectionEnd2 == 0 && p.sectionEnd3 == 0) return p;
  p.usable = true;
  const bool labelOnlyLast = p.item(last).width == 0;

  if (p.hasDetail()) {
    // 6.1 Column headings: label-only items directly after the header whose row lies above
    // the last detail row join the header.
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

    // 6.2 A tally item on the detail row counts the detail records.
    if (p.otherTallyItem > 0 && p.detailTallyItem == 0 &&
        p.item(p.otherTallyItem).row == detailRow) {
      p.detailTallyItem = p.otherTallyItem;
      if (p.otherTallyItem > p.sectionEnd2) {
        p.sectionEnd2 = p.otherTallyItem;
        if (p.otherTallyItem == last) {
          p.sectionEnd3 = 0;
          return p;
        }
      }
    }
    // 6.3 Whatever follows the detail group belongs to the totals section; a detail group
    // that ends the form (its last line a label, an underline) leaves none.
    if ((labelOnlyLast && p.sectionEnd2 < last) || p.hasTotals())
      p.sectionEnd3 = last;
    else
      p.sectionEnd2 = last;
  } else {
    // 7. Without a detail section: header and totals, or a header only.
    if (p.hasTotals())
      p.sectionEnd3 = last;
    else
      p.sectionEnd1 = last;
    if (p.otherTallyItem > 0 && p.totalTallyItem == 0 && p.hasTotals() &&
        p.otherTallyItem >= p.sectionEnd1) {
      p.totalTallyItem = p.otherTallyItem;
      p.item(p.totalTallyItem).width = 5;
    }
  }
  return p;
}

}  // namespace lister
