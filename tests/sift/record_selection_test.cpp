#include "sift/record_selection.h"

#include <gtest/gtest.h>

#include "evaluate/file_opening.h"
#include "foundation/program_context.h"
#include "foundation/table_slots.h"
#include "sift/sift_fixture.h"
#include "sift/sift_reporter.h"

namespace lister::testing {
namespace {

// Two files: CUST (items 1..3) and a second view of the same data file as file 2 (item 4).
struct TwoFileSelection {
  SiftFixture x;
  ReportFiles files;
  std::unique_ptr<RecordSelection> selection;

  explicit TwoFileSelection(const std::vector<int>& tuples, RecordSelection::Hooks hooks = {}) {
    x.writeData(customers());
    x.writeRelationIndex(tuples, 2);
    SharedState& s = x.f.state;
    s.fields.fieldCount = 4;
    x.item(4, "NAME2", 3, 1, "");
    s.fields.fieldAttr.at(4, attr::kFileNumber) = 2;
    s.multi.recordLength.at(2) = 20;
    s.multi.reportFileSource.at(originslot::kSlot, 2) = 8;
    s.multi.reportFileSource.at(originslot::kLine, 2) = 1;
    SiftReporter reporter(x.f.ctx);
    openRelationFiles(s, x.f.env.drives, files, reporter);
    s.multi.relationRecord = 2;
    s.multi.relationPosition = 1;
    // A sort by items 1 and 4: the values they fill are those read below.
    s.report.sortKeys.at(1, keyslot::kItem) = 1;
    s.report.sortKeys.at(2, keyslot::kItem) = -4;
    selection = std::make_unique<RecordSelection>(s, x.f.console, files.relationIndex, files.data,
                                                  std::move(hooks), RecordSelection::Purpose::Sort);
  }
  // The next tuple's values of items 1 and 4, or "end".
  std::string next() {
    selection->selectNextRecord();
    if (x.f.state.multi.recordReady == 0) return "end";
    return x.f.state.fields.fieldValue.at(1) + "+" + x.f.state.fields.fieldValue.at(4);
  }
};

TEST(RecordSelection, RecordNumberZeroBlanksAndForgetsTheFile) {
  // The third tuple names record 1 of file 2 again after a tuple without it: its fields are
  // read again, not left blank.
  TwoFileSelection t({1, 1, 2, 0, 3, 1, 0, 0, 0, 4});
  EXPECT_EQ(t.next(), "CCC+CCC");
  EXPECT_EQ(t.next(), "AAA+   ");
  EXPECT_EQ(t.next(), "EEE+CCC");
  // A tuple without any record has no data and is skipped.
  EXPECT_EQ(t.next(), "   +BBB");
  EXPECT_EQ(t.next(), "end");
  EXPECT_EQ(t.selection->tuplesRead(), 5);
}

TEST(RecordSelection, TuplesContinueInTheNextRecord) {
  // 64-byte records hold 16 tuples of two files; the seventeenth comes from record 3.
  std::vector<int> tuples;
  for (int i = 0; i < 17; ++i) {
    tuples.push_back(1 + i % 5);
    tuples.push_back(0);
  }
  TwoFileSelection t(tuples);
  int delivered = 0;
  while (t.next() != "end") ++delivered;
  EXPECT_EQ(delivered, 17);
  EXPECT_EQ(t.x.f.state.multi.relationRecord, 4);
}

TEST(RecordSelection, QueryDecidesWhichTuplesQualify) {
  RecordSelection::Hooks hooks;
  hooks.qualifies = [](SharedState& s) { return s.fields.fieldValue.at(1) != "AAA"; };
  TwoFileSelection t({1, 0, 2, 0, 3, 0}, hooks);
  t.x.f.state.query.queryText = "#1<>AAA";
  EXPECT_EQ(t.next(), "CCC+   ");
  EXPECT_EQ(t.next(), "EEE+   ");
  EXPECT_EQ(t.next(), "end");
}

TEST(RecordSelection, TuplesPastTheDataOrTheStoredTuplesAreSkippedAndReported) {
  std::vector<std::string> messages;
  RecordSelection::Hooks hooks;
  hooks.badData = [&](const std::string& m) { messages.push_back(m); };
  // The data file has five records: the second tuple names record 9 of file 2.  One whole
  // record of 16 tuples is stored; the header counts 40.
  std::vector<int> tuples = {1, 1, 2, 9};
  while (tuples.size() < 32) tuples.insert(tuples.end(), {3, 0});
  TwoFileSelection t(tuples, hooks);
  t.x.f.state.multi.tupleCount = 40;
  EXPECT_EQ(t.next(), "CCC+CCC");
  int delivered = 1;
  while (t.next() != "end") ++delivered;
  EXPECT_EQ(delivered, 15);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "36-  2  9  BAD DATA IN FILE B:CUST.DAT");
  EXPECT_EQ(messages[1], "36-  17  3  BAD DATA IN FILE B:CUST.CTR");
}

}  // namespace
}  // namespace lister::testing
