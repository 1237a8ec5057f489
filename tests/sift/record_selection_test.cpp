#include "sift/record_selection.h"

#include <gtest/gtest.h>

#include <functional>

#include "evaluate/file_opening.h"
#include "formats/byte_codec.h"
#include "foundation/program_context.h"
#include "foundation/report_codes.h"
#include "foundation/table_slots.h"
#include "foundation/usage_codes.h"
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

// One file (NAME 1, AMOUNT 2, DATE 3) and two computed items 4 and 5, read by the run's own
// query and formula evaluation.
struct EvaluatedSelection {
  SiftFixture x;
  SharedState& s = x.f.state;

  explicit EvaluatedSelection(const std::vector<std::string>& records = customers()) {
    x.writeData(records);
    s.fields.fieldCount = 5;
    for (int c : {4, 5}) {
      s.fields.fieldAttr.at(c, attr::kUsageCode) = usagecode::kCompute;
      s.fields.fieldAttr.at(c, attr::kLength) = 10;
    }
  }
  // Computed item c is formula k, the value of item n.
  void copyOf(int c, int k, int n) {
    s.formula.formulaLink.at(linkslot::kRow, linkslot::kColumn, c) = kFormulaLinkBase + k;
    s.formula.formulaOperands.at(k, 1, operandslot::kStartOrItem) = n;
    s.formula.formulaOperands.at(k, 1, operandslot::kLength) = 0;
    s.formula.formulaTokens.at(k, 1, 1) = 1;
    s.formula.formulaTokenCount.at(1, k) = 1;
  }
  // The query of the single condition `values` (queryCondition 1..7).
  void query(std::initializer_list<int> values, const std::string& literals) {
    int j = 1;
    for (int v : values) s.query.queryCondition.at(j++, 1) = v;
    s.query.queryLiterals = literals;
    s.query.setProgram.at(1, 1) = 1;
    s.query.setState.at(2, 1) = 1;
    s.query.queryText = "the query";
  }
  // The texts of item `item` in the tuples delivered, blanks trimmed on the right, for a run that
  // takes `item` from them (as its sort key or as the one extracted field).
  std::string delivered(RecordSelection::Purpose purpose, int item) {
    if (purpose == RecordSelection::Purpose::Sort)
      s.report.sortKeys.at(1, keyslot::kItem) = item;
    else
      s.report.fieldSelected.at(item) = 1;
    SiftReporter reporter(x.f.ctx);
    ReportFiles files;
    openRelationFiles(s, x.f.env.drives, files, reporter);
    s.multi.relationRecord = 2;
    s.multi.relationPosition = 1;
    RecordEvaluation evaluation(s, reporter, Date{2031, 7, 4});
    RecordSelection selection(s, x.f.console, files.relationIndex, files.data, evaluation.hooks(),
                              purpose);
    std::string out;
    for (selection.selectNextRecord(); s.multi.recordReady != 0; selection.selectNextRecord()) {
      out += std::string(trimRight(s.fields.fieldValue.at(item))) + "|";
      records += std::to_string(selection.recordNumber(1)) + " ";
    }
    return out;
  }
  std::string records;  // the record numbers delivered
};

TEST(RecordSelection, FillsEveryFieldTheQueryAndTheFormulasRead) {
  using namespace querycode;
  using Purpose = RecordSelection::Purpose;
  struct Case {
    const char* what;
    std::function<void(EvaluatedSelection&)> setUp;
    Purpose purpose;
    int item;  // the item the run takes from the records
    const char* expected;
  };
  const Case cases[] = {
      {"query on a field nothing else reads",
       [](EvaluatedSelection& t) {
         t.query({kOperandNumber, 2, 7, kGreater, kOperandLiteral, 1, 1}, "0");
       },
       Purpose::Sort, 1, "CCC|EEE|"},
      {"query with the field on its right",
       [](EvaluatedSelection& t) {
         t.query({kOperandLiteral, 1, 1, kLess, kOperandNumber, 2, 7}, "1");
       },
       Purpose::Sort, 1, "CCC|EEE|"},
      {"query on a computed field of a field nothing else reads",
       [](EvaluatedSelection& t) {
         t.copyOf(4, 1, 2);
         t.query({kOperandNumber, 4, 10, kGreater, kOperandLiteral, 1, 1}, "0");
       },
       Purpose::Sort, 1, "CCC|EEE|"},
      {"query on a computed field of a computed field",
       [](EvaluatedSelection& t) {
         t.copyOf(4, 1, 2);
         t.copyOf(5, 2, 4);
         t.query({kOperandNumber, 5, 10, kGreater, kOperandLiteral, 1, 1}, "0");
       },
       Purpose::Sort, 1, "CCC|EEE|"},
      {"sort key on a computed field", [](EvaluatedSelection& t) { t.copyOf(4, 1, 2); },
       Purpose::Sort, 4, " 12.5|-99| 5|-100| 0|"},
      {"extracted field", [](EvaluatedSelection&) {}, Purpose::Extract, 3,
       "03/15/2020|12/01/2019|01/01/2021|06/30/2020|02/29/2020|"},
      {"extracted computed field", [](EvaluatedSelection& t) { t.copyOf(5, 1, 2); },
       Purpose::Extract, 5, " 12.5|-99| 5|-100| 0|"},
  };
  for (const Case& c : cases) {
    EvaluatedSelection t;
    c.setUp(t);
    EXPECT_EQ(t.delivered(c.purpose, c.item), c.expected) << c.what;
  }
}

TEST(RecordSelection, ATupleHasDataWhenAnyFieldOfItsFileIsNotBlank) {
  // Only NAME is filled.  Records 2 and 5 have a blank NAME but an AMOUNT or a DATE; record 3
  // is blank throughout.
  EvaluatedSelection t({"AAA  12.5003/15/2020", "      1.00          ", "                    ",
                        "BBB                 ", "                   X"});
  t.delivered(RecordSelection::Purpose::Sort, 1);
  EXPECT_EQ(t.records, "1 2 4 5 ");
}

}  // namespace
}  // namespace lister::testing
