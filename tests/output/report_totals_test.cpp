#include "output/report_totals.h"

#include <gtest/gtest.h>

#include "foundation/usage_codes.h"
#include "output/report_fixture.h"

namespace lister {
namespace {

using test::addBreak;
using test::addField;
using test::setValue;

TEST(TotalKind, FollowsUsageCodes) {
  struct Case {
    int usage, kind;
    bool averaged;
  };
  for (const Case c : {Case{0, 0, false}, Case{1, 1, false}, Case{2, 2, false}, Case{4, 1, false},
                       Case{5, 1, true}, Case{6, 2, true}, Case{8, 1, true}, Case{10, 1, true},
                       Case{11, 0, false}, Case{12, 0, false}}) {
    EXPECT_EQ(totalKindOf(c.usage), c.kind) << "usage " << c.usage;
    EXPECT_EQ(usagecode::isAveraged(c.usage), c.averaged) << "usage " << c.usage;
  }
}

TEST(Totals, AccumulateSumsEveryLevelAndCountsRecords) {
  SharedState s = test::reportState();
  const int name = addField(s, "NAME", 6);
  const int qty = addField(s, "QTY", 5, 7, 4);
  const int skip = addField(s, "GONE", 5, -1, 4);  // a field without a place in the record
  addBreak(s, name, 1, 6, 0);
  ReportTotals t = startTotals(s);
  EXPECT_TRUE(t.hasTotals);
  for (const char* v : {"  2.5", "   10", "-0.5 "}) {
    setValue(s, qty, v);
    setValue(s, skip, "99");
    accumulate(t, s);
  }
  EXPECT_DOUBLE_EQ(t.totals.at(qty, 1).toDouble(), 12.0);
  EXPECT_DOUBLE_EQ(t.totals.at(qty, 2).toDouble(), 12.0);
  EXPECT_DOUBLE_EQ(t.totals.at(skip, 2).toDouble(), 0.0);
  EXPECT_DOUBLE_EQ(t.totals.at(t.counterColumn, 1).toDouble(), 3.0);
  clearLevels(t, 1);
  EXPECT_DOUBLE_EQ(t.totals.at(qty, 1).toDouble(), 0.0);
  EXPECT_DOUBLE_EQ(t.totals.at(t.counterColumn, 1).toDouble(), 0.0);
  EXPECT_DOUBLE_EQ(t.totals.at(qty, 2).toDouble(), 12.0);
}

TEST(Totals, UnprintedTotalledFieldGivesNoTotals) {
  SharedState s = test::reportState();
  addField(s, "NAME", 6);
  addField(s, "QTY", 5, 7, 4, 0);
  EXPECT_FALSE(startTotals(s).hasTotals);
}

TEST(Totals, AverageDividedOnlyWhenShownAndTableKeepsTheSum) {
  SharedState s = test::reportState();
  const int qty = addField(s, "QTY", 5, 1, 8);
  ReportTotals t = startTotals(s);
  for (const char* v : {"1", "2", "3", "4"}) {
    setValue(s, qty, v);
    accumulate(t, s);
  }
  EXPECT_DOUBLE_EQ(totalValue(t, s, qty, 1).toDouble(), 2.5);
  EXPECT_DOUBLE_EQ(totalValue(t, s, qty, 1).toDouble(), 2.5);  // shown twice: still 2.5
  EXPECT_DOUBLE_EQ(t.totals.at(qty, 1).toDouble(), 10.0);
  clearLevels(t, 1);
  EXPECT_DOUBLE_EQ(totalValue(t, s, qty, 1).toDouble(), 0.0);  // a group without records shows 0
}

TEST(Breaks, OutermostChangedLevelWithFinishedGroupTextsRestored) {
  SharedState s = test::reportState();
  s.screen.keyMapFrom = "abcdefghijklmnopqrstuvwxyz";
  s.screen.keyMapTo = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const int dept = addField(s, "DEPT", 4);
  const int sect = addField(s, "SECT", 6, 5);
  addBreak(s, sect, 3, 2, 0);  // level 1: characters 3-4 of the section
  addBreak(s, dept, 1, 4, 0);  // level 2: the department
  BreakTracker b;
  setValue(s, dept, "SALE");
  setValue(s, sect, "XXA1YY");
  b.saveGroup(s);

  setValue(s, sect, "ZZa1QQ");  // translated key "A1" is the same
  EXPECT_EQ(b.detectBreak(s), 0);
  EXPECT_EQ(s.fields.fieldValue.at(sect), "ZZa1QQ");

  setValue(s, sect, "ZZB2QQ");
  EXPECT_EQ(b.detectBreak(s), 1);
  EXPECT_EQ(s.fields.fieldValue.at(sect), "ZZa1QQ");  // the finished group's texts
  b.resumeAfterBreak(s);
  EXPECT_EQ(s.fields.fieldValue.at(sect), "ZZB2QQ");

  setValue(s, dept, "WORK");  // both keys change: the outer level counts
  setValue(s, sect, "ZZC3QQ");
  EXPECT_EQ(b.detectBreak(s), 2);
  EXPECT_EQ(s.fields.fieldValue.at(dept), "SALE");
  b.resumeAfterBreak(s);
  setValue(s, sect, "ZZC3QQ");
  EXPECT_EQ(b.detectBreak(s), 0);  // the keys of both levels were renewed
}

// Through a run of records with breaks at every level, each break hands the totals the texts
// of the group's last record (the one just before the break) in every field they may print,
// and the record that caused it comes back afterwards, whichever fields are kept.
// A key that runs past the end of its text is made up with blanks, which the key map
// translates as it translates the rest.
TEST(Breaks, AKeyPastItsTextsEndIsMadeUpWithBlanksThroughTheKeyMap) {
  SharedState s = test::reportState();
  s.screen.keyMapFrom = " ";
  s.screen.keyMapTo = "_";
  const int code = addField(s, "CODE", 4);
  addBreak(s, code, 1, 4, 0);
  BreakTracker b;
  s.fields.fieldValue.at(code) = "AB";
  b.saveGroup(s);
  const std::pair<const char*, int> records[] = {{"AB", 0},  {"AB__", 0}, {"AB  ", 0},
                                                 {"ABC", 1}, {"ABC ", 0}, {"", 1}};
  for (const auto& [text, level] : records) {
    s.fields.fieldValue.at(code) = text;
    EXPECT_EQ(b.detectBreak(s), level) << '"' << text << '"';
    if (level > 0) b.resumeAfterBreak(s);
  }
}

TEST(Breaks, EveryLevelGivesTheFinishedGroupsLastTextsAndThenTheNewRecord) {
  SharedState s = test::reportState();
  const int dept = addField(s, "DEPT", 4);
  const int sect = addField(s, "SECT", 4, 5);
  const int note = addField(s, "NOTE", 4, 9);
  addBreak(s, sect, 3, 2, 0);  // level 1: characters 3-4 of the section
  addBreak(s, sect, 1, 2, 0);  // level 2: characters 1-2 of the same field
  addBreak(s, dept, 1, 4, 0);  // level 3: the department
  struct Row {
    const char *dept, *sect, *note;
    int level;
  };
  const Row rows[] = {
      {"SALE", "AA11", "nt01", 0}, {"SALE", "AA11", "nt02", 0}, {"SALE", "AA22", "nt03", 1},
      {"SALE", "AA22", "nt04", 0}, {"SALE", "BB22", "nt05", 2}, {"WORK", "BB22", "nt06", 3},
      {"WORK", "BB22", "nt07", 0}, {"HOME", "CC33", "nt08", 3}, {"HOME", "CC44", "nt09", 1},
  };
  for (const auto kept : {BreakTracker::Kept::AllFields, BreakTracker::Kept::BreakFields}) {
    SCOPED_TRACE(kept == BreakTracker::Kept::AllFields ? "all fields" : "break fields");
    BreakTracker b(kept);
    const Row* before = nullptr;
    for (const Row& r : rows) {
      SCOPED_TRACE(r.note);
      setValue(s, dept, r.dept);
      setValue(s, sect, r.sect);
      setValue(s, note, r.note);
      if (!before) {
        b.saveGroup(s);
        before = &r;
        continue;
      }
      ASSERT_EQ(b.detectBreak(s), r.level);
      if (r.level > 0) {
        EXPECT_EQ(s.fields.fieldValue.at(dept), before->dept);
        EXPECT_EQ(s.fields.fieldValue.at(sect), before->sect);
        if (kept == BreakTracker::Kept::AllFields) {
          EXPECT_EQ(s.fields.fieldValue.at(note), before->note);
        }
        setValue(s, sect, "****");  // a form's totals star the finer keys
        b.resumeAfterBreak(s);
      }
      EXPECT_EQ(s.fields.fieldValue.at(dept), r.dept);
      EXPECT_EQ(s.fields.fieldValue.at(sect), r.sect);
      EXPECT_EQ(s.fields.fieldValue.at(note), r.note);
      before = &r;
    }
  }
}

}  // namespace
}  // namespace lister
