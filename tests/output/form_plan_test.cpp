/*
 * Hands short item lists to prepareForm and checks the plan it returns: where header, detail and
 * totals end, which items serve as page number, date, tally or page-end marker, and how wide the
 * output is. Item numbers in a plan count from 1 in list order, so a section end of 4 means the
 * fourth item is the last one in it. Each test builds its own lists and shares nothing with the
 * others.
 */
#include "output/form_plan.h"

#include <gtest/gtest.h>

namespace lister {
namespace {

FormPlanItem label(int row, int col, int section, std::string text) {
  return FormPlanItem{row, col, 0, 0, 0, section, std::move(text)};
}
// The field may be 0, and that matters: a "PAGE:" item takes on the page number's role only when
// it is bound to no field.
FormPlanItem value(int row, int col, int width, int field, int section, std::string text = "") {
  return FormPlanItem{row, col, width, field, 0, section, std::move(text)};
}

TEST(FormPlan, ColumnHeadingsJoinTheHeaderAndTrailingItemsFormTotals) {
  std::vector<FormPlanItem> items = {
      label(1, 30, 1, "SALES LIST"),      // 1 header
      value(1, 70, 4, 0, 1, "PAGE:"),     // 2 header
      label(3, 1, 2, "NAME."),            // 3 heading above the detail row
      label(3, 20, 2, "AMOUNT"),          // 4 heading
      value(4, 1, 10, 1, 2),              // 5 detail
      value(4, 20, 8, 2, 2),              // 6 detail
      value(6, 20, 8, 2, 3, "TOTAL:"),    // 7 totals
      label(60, 1, 0, "BOTTOM MARGIN:"),  // 8 marker
  };
  FormPlan p = prepareForm(items, 80);
  ASSERT_TRUE(p.usable);
  EXPECT_EQ(p.pageEndMode, 1);
  // Items 3 and 4 carry section 2, but they are plain labels on row 3 and the first value of that
  // section is on row 4, so the header ends at 4 instead of 2.
  EXPECT_EQ(p.sectionEnd1, 4);
  EXPECT_EQ(p.sectionEnd2, 6);
  EXPECT_EQ(p.sectionEnd3, 8);
  EXPECT_EQ(p.totalsStart(), 7);
  EXPECT_EQ(p.pageItem, 2);
  EXPECT_TRUE(p.isPageEndMarker(8));
  EXPECT_FALSE(p.wideForm);
}

TEST(FormPlan, HeadingSearchStopsAtALabelOnTheDetailRow) {
  std::vector<FormPlanItem> items = {label(1, 1, 1, "TITLE"), label(4, 1, 2, "NAME:"),
                                     value(4, 7, 10, 1, 2), label(3, 1, 0, "LATE")};
  FormPlan p = prepareForm(items, 80);
  EXPECT_EQ(p.sectionEnd1, 1);  // "NAME:" is on the detail row itself
  EXPECT_EQ(p.sectionEnd2, 3);
  EXPECT_EQ(p.sectionEnd3, 4);  // a label-only last item opens a totals section
}

TEST(FormPlan, AnUnderlineEndingTheFormLeavesNoTotalsSection) {
  std::vector<FormPlanItem> items = {label(1, 5, 1, "CARD:"), value(3, 5, 6, 1, 2, "CUSTOMER: "),
                                     label(4, 5, 2, "UNDERLINE:")};
  FormPlan p = prepareForm(items, 80);
  ASSERT_TRUE(p.usable);
  // The underline stays in the detail group, which so ends at item 3, the last of the list, and
  // nothing is left to open a totals section.
  EXPECT_EQ(p.sectionEnd2, 3);
  EXPECT_FALSE(p.hasTotals());
}

TEST(FormPlan, PageEndModesAndWideForms) {
  struct Case {
    const char* marker;
    int column, mode, outputWidth;
    bool wide;
  };
  // A marker beyond column 80 picks the next width that holds it: 120 fits into 132, while 133
  // needs 160. "END:" is no marker, so its column 120 leaves the width at 80.
  for (const Case c : {Case{"BOTTOM MARGIN:", 70, 1, 80, false},
                       Case{"FORM END:", 66, 2, 80, false}, Case{"FORM END:", 120, 2, 132, true},
                       Case{"FORM END:", 133, 2, 160, true}, Case{"END:", 120, 0, 80, false}}) {
    std::vector<FormPlanItem> items = {value(1, 1, 5, 1, 2), label(66, c.column, 0, c.marker)};
    FormPlan p = prepareForm(items, 80);
    EXPECT_EQ(p.pageEndMode, c.mode) << c.marker << " at " << c.column;
    EXPECT_EQ(p.outputWidth, c.outputWidth) << c.marker << " at " << c.column;
    EXPECT_EQ(p.wideForm, c.wide) << c.marker << " at " << c.column;
  }
}

TEST(FormPlan, TallyItemsTakeTheirRoles) {
  // An unsectioned TALLY: on the detail row it counts detail records and extends the group.
  std::vector<FormPlanItem> items = {value(2, 1, 10, 1, 2), value(2, 20, 5, 0, 0, "TALLY:")};
  FormPlan p = prepareForm(items, 80);
  EXPECT_EQ(p.detailTallyItem, 2);
  EXPECT_EQ(p.sectionEnd2, 2);
  EXPECT_EQ(p.sectionEnd3, 0);

  // Without a detail section it becomes the totals tally, five wide.
  items = {label(1, 1, 1, "HEAD"), value(3, 1, 9, 2, 3, "SUM:"), value(4, 1, 0, 0, 0, "TALLY:")};
  p = prepareForm(items, 80);
  EXPECT_EQ(p.totalTallyItem, 3);
  EXPECT_EQ(p.item(3).width, 5);
  EXPECT_EQ(p.sectionEnd3, 3);
}

TEST(FormPlan, HeaderOnlyAndEmptyForms) {
  FormPlan p = prepareForm({label(1, 1, 1, "A"), value(2, 1, 5, 1, 0)}, 80);
  EXPECT_TRUE(p.usable);
  // The value has section 0 and stays with the header item before it, which moves the header's end
  // to 2.
  EXPECT_EQ(p.sectionEnd1, 2);
  EXPECT_FALSE(p.hasDetail());
  EXPECT_FALSE(p.hasTotals());
  // With section 0 and no sectioned item before it, the label belongs to no section and the form
  // cannot be used.
  EXPECT_FALSE(prepareForm({label(1, 1, 0, "A")}, 80).usable);
  EXPECT_FALSE(prepareForm({}, 80).usable);
}

TEST(FormPlan, KeywordItems) {
  FormPlan p = prepareForm(
      {label(1, 1, 1, "MM-DD-YY:"), label(1, 20, 1, "MM/DD/YY:"), value(1, 40, 3, 0, 1, "PAGE:"),
       value(2, 1, 3, 1, 2, "PAGE:"), value(3, 1, 5, 0, 2, "TALLY:")},
      80);
  EXPECT_EQ(p.dateItem, 2);  // the last match counts
  EXPECT_EQ(p.pageItem, 3);  // a field-bound "PAGE:" is an ordinary item
  EXPECT_EQ(p.detailTallyItem, 5);
  EXPECT_TRUE(isUnderlineItem(label(3, 1, 2, "UNDERLINE")));
  // The text alone does not decide: bound to field 1, this is a value to print.
  EXPECT_FALSE(isUnderlineItem(value(3, 1, 2, 1, 2, "UNDER")));
}

}  // namespace
}  // namespace lister
