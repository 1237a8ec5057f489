/*
 * Runs the sort step of a listing from start to finish and checks what it leaves for the next
 * program. A test fills a SiftFixture with data records, sort keys, flags or scripted keystrokes
 * and calls run(), which returns the program to start next. The outcome is read from that value,
 * the shared state, screen row 22 and the files CONTROL.SRT and INDEX.SRT. Record order is
 * compared through sortedRecords, which needs both files, because the control file tells how to
 * read the index.
 */
#include "sift/list_sift.h"

#include <gtest/gtest.h>

#include "formats/byte_codec.h"
#include "formats/control_file.h"
#include "formats/paged_index.h"
#include "foundation/table_slots.h"
#include "sift/sift_fixture.h"

namespace lister::testing {
namespace {

// Record numbers of INDEX.SRT's entries in key order, read as LISTPRNT reads them.
std::vector<int> sortedRecords(SiftFixture& x) {
  // The control file is read first because its key length fixes the entry size. A key of 3 gives
  // entries of 7 bytes, with the record number in the two bytes from offset 5.
  ControlFile control = parseControlFile(x.file("CONTROL.SRT"));
  const int entrySize = 2 + control.values.ctlKeyLength + 2;
  std::vector<int> out;
  for (const std::string& e : readIndexEntries(control, x.file("INDEX.SRT"), entrySize, 64))
    out.push_back(getInt16(e, static_cast<size_t>(entrySize - 2), "entry"));
  return out;
}

TEST(ListSiftSort, WritesTheSortIndexAndItsControlFile) {
  SiftFixture x;
  x.writeData(customers());
  // A sort key is item, first character and length; a negative item sorts descending.
  x.sortOn({{1, 1, 3}});
  x.f.state.multi.relationPosition = 7;
  EXPECT_EQ(x.run(), ProgramName::ListPrnt);
  EXPECT_EQ(x.f.state.handover.statusCode, 6);
  EXPECT_EQ(x.f.state.report.selectionCurrent, 1);
  EXPECT_EQ(x.f.state.multi.relationPosition, 7);  // LISTPRNT's reading state is kept

  // Entries of 2 + 3 + 2 = 7 bytes, nine to a 64-byte record, pages of four: the fifth key
  // splits page 1 (AAA BBB | CCC EEE) and DDD goes to the new page 2 at record 2.
  std::string control = x.file("CONTROL.SRT");
  // A directory entry takes 24 characters: three numbers of width 5 and a key of width 9. The
  // second number is the page's entry count, the third leads to the next page and is 0 at the end,
  // and the key is the page's highest.
  std::string dir =
      "    1    2    2BBB      "
      "    2    3    0EEE      ";
  dir.resize(120, ' ');
  EXPECT_EQ(control, " 3  5  2  4  6  5 \r\n" + dir + "\r\n");
  std::string index = x.file("INDEX.SRT");
  ASSERT_GE(index.size(), 85u);
  // The length is passed because the text holds zero bytes, and the literals are split so that the
  // letters of a key are not read as part of the hex escape before them.
  EXPECT_EQ(index.substr(0, 14), std::string("\x01\x00"
                                             "AAA\x02\x00"
                                             "\x01\x00"
                                             "BBB\x04\x00",
                                             14));
  EXPECT_EQ(index.substr(64, 21), std::string("\x01\x00"
                                              "CCC\x01\x00"
                                              "\x01\x00"
                                              "DDD\x05\x00"
                                              "\x01\x00"
                                              "EEE\x03\x00",
                                              21));
  EXPECT_EQ(sortedRecords(x), (std::vector<int>{2, 4, 1, 5, 3}));
  EXPECT_EQ(x.f.state.fields.ctlNextEntry, 6);
}

TEST(ListSiftSort, KeyKindsGiveTheRequestedOrder) {
  struct Case {
    const char* name;
    std::vector<std::array<int, 3>> keys;
    std::vector<int> order;
  };
  // The partial key is the day in DATE: 15, 01, 01, 30, 29 gives 2, 3, 1, 5, 4, where records 2
  // and 3 tie and keep their order. With two keys the year decides first, and the three records of
  // 2020 follow by name descending: 5, 1, 4.
  const Case cases[] = {
      {"numeric with negatives", {{2, 1, 7}}, {4, 2, 5, 3, 1}},
      {"numeric descending", {{-2, 1, 7}}, {1, 3, 5, 2, 4}},
      {"date of ten characters", {{3, 1, 10}}, {2, 5, 1, 4, 3}},
      {"text descending", {{-1, 1, 3}}, {3, 5, 1, 4, 2}},
      {"partial key, equal keys in arrival order", {{3, 4, 2}}, {2, 3, 1, 5, 4}},
      {"two keys", {{3, 7, 4}, {-1, 1, 3}}, {2, 5, 1, 4, 3}},
  };
  for (const Case& c : cases) {
    SiftFixture x;
    x.writeData(customers());
    x.sortOn(c.keys);
    EXPECT_EQ(x.run(), ProgramName::ListPrnt) << c.name;
    EXPECT_EQ(sortedRecords(x), c.order) << c.name;
  }
}

TEST(ListSiftSort, ShortDatesSortByYearMonthDay) {
  SiftFixture x;
  x.item(3, "DATE", 8, 11, "");
  x.writeData({"AAA   1.0012/31/99  ", "BBB   1.0001/01/00  ", "CCC   1.0006/15/99  "});
  x.sortOn({{3, 1, 8}});
  x.run();
  // Two-digit years compare as written: 00 before 99.
  EXPECT_EQ(sortedRecords(x), (std::vector<int>{2, 3, 1}));
}

TEST(ListSiftSort, NoQualifiedRecordsReturnsToTheSpecification) {
  // The x answers the note. Records of blanks only do not qualify, so nothing reaches the sort.
  SiftFixture x("x");
  x.writeData({std::string(20, ' '), std::string(20, ' ')});
  x.sortOn({{1, 1, 3}});
  EXPECT_EQ(x.run(), ProgramName::ListAsk);
  EXPECT_EQ(x.f.row(22), "50-NOTE: QUALIFIED RECORDS NOT FOUND, PRESS ANY KEY TO PROCEED");
  EXPECT_EQ(x.f.state.report.selectionCurrent, 0);
  EXPECT_FALSE(x.exists("INDEX.SRT"));
}

TEST(ListSiftSort, AnIndexOfMoreThan360PagesKeepsTheConfiguredPageSize) {
  SiftFixture x;
  std::vector<std::string> records;
  for (int i = 0; i < 800; ++i) {
    // Adding 1000 and dropping the first digit pads to three characters, 7 to 007, so text order
    // equals record order.
    std::string name = std::to_string(1000 + i).substr(1);
    records.push_back(name + "   1.0001/01/2020");
  }
  x.writeData(records);
  x.f.state.capacity.sortPageEntries = 2;  // ascending keys: about one page per key
  x.sortOn({{1, 1, 3}});
  EXPECT_EQ(x.run(), ProgramName::ListPrnt);
  ControlFile control = parseControlFile(x.file("CONTROL.SRT"));
  EXPECT_EQ(control.values.ctlPageSize, 2);
  // A full page of two splits one and one, and the next higher key joins the upper half, so the
  // pages left behind hold a single entry.
  EXPECT_GT(control.values.ctlPageCount, 360);
  std::vector<int> expected;
  for (int i = 1; i <= 800; ++i) expected.push_back(i);
  EXPECT_EQ(sortedRecords(x), expected);
}

TEST(ListSiftFlow, NoSelectionWithoutKeysOrWithACurrentSortResult) {
  // Without keys there is nothing to sort; with selectionCurrent at 1 the earlier result stands.
  // The absent INDEX.SRT shows that no sort ran.
  for (bool current : {false, true}) {
    SiftFixture x;
    x.writeData(customers());
    if (current) {
      x.sortOn({{1, 1, 3}});
      x.f.state.report.selectionCurrent = 1;
    }
    EXPECT_EQ(x.run(), ProgramName::ListPrnt);
    EXPECT_FALSE(x.exists("INDEX.SRT"));
    EXPECT_EQ(x.f.state.report.printCopies, 1);
  }
}

TEST(ListSiftFlow, SortResultReplacedByAnotherOperatorIsMadeAgain) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "as written");
    SiftFixture x;
    x.writeData(customers());
    x.sortOn({{1, 1, 3}});
    ASSERT_EQ(x.run(), ProgramName::ListPrnt);
    const std::string ours = x.file("INDEX.SRT");
    ASSERT_EQ(x.f.state.report.selectionCurrent, 1);
    // The replacement is as long as our own index, so the file size alone does not give the change
    // away.
    const std::string theirs = std::string(ours.size(), '\x01');
    if (replaced) writeFileAtomic(x.dir / "INDEX.SRT", theirs);
    EXPECT_EQ(x.run(), ProgramName::ListPrnt);
    EXPECT_EQ(x.f.state.report.selectionCurrent, 1);
    EXPECT_EQ(x.file("INDEX.SRT"), ours);
    EXPECT_EQ(sortedRecords(x), (std::vector<int>{2, 4, 1, 5, 3}));
  }
}

TEST(ListSiftFlow, NegativeCodesStartNoJob) {
  struct Case {
    int code;
    ProgramName next;
  };
  // Of these codes only -180 leads to ShellMnu. The status ends at 6 each time, so the negative
  // code is not passed on.
  for (Case c : {Case{-1, ProgramName::ListAsk}, Case{-180, ProgramName::ShellMnu},
                 Case{-181, ProgramName::ListAsk}}) {
    SiftFixture x;
    x.f.state.handover.statusCode = c.code;
    EXPECT_EQ(x.run(), c.next) << c.code;
    EXPECT_EQ(x.f.state.handover.statusCode, 6);
    EXPECT_FALSE(x.exists("INDEX.SRT"));
  }
}

TEST(ListSiftFlow, CopiesQuestion) {
  struct Case {
    const char* keys;
    ProgramName next;
    int copies;
    int status;
  };
  const Case cases[] = {
      {"3{Enter}", ProgramName::ListPrnt, 3, 6},
      {"{Space}{Space}", ProgramName::ListAsk, 0, 6},       // blanks: no output
      {"0{Enter}12{Enter}", ProgramName::ListPrnt, 12, 6},  // 0 is asked again
      {"{F3}", ProgramName::ListHome, 0, 120},
  };
  for (const Case& c : cases) {
    SiftFixture x(c.keys);
    x.f.state.report.outputCode = 2;
    EXPECT_EQ(x.run(), c.next) << c.keys;
    EXPECT_EQ(x.f.state.handover.statusCode, c.status) << c.keys;
    // Copies count only where printing follows; the 0 in the other rows is never compared.
    if (c.next == ProgramName::ListPrnt) {
      EXPECT_EQ(x.f.state.report.printCopies, c.copies) << c.keys;
    }
  }
  SiftFixture shown("");
  shown.f.state.report.outputCode = 2;
  // With no keystrokes the run throws at its first key read, which leaves the question and its
  // default of 1 on the screen.
  EXPECT_THROW(shown.run(), ScriptExhausted);
  EXPECT_EQ(shown.f.row(22), " HOW MANY COPIES ? =>1_");
}

TEST(ListSiftFlow, FormOutputMenu) {
  struct Case {
    const char* keys;
    ProgramName next;
    int outputCode;
  };
  const Case cases[] = {
      {"D", ProgramName::ListPrnt, -2},
      {"P2{Enter}", ProgramName::ListPrnt, 0},
      {"E", ProgramName::ListAsk, 0},
  };
  for (const Case& c : cases) {
    SiftFixture x(c.keys);
    x.f.state.report.outputCode = 0;
    EXPECT_EQ(x.run(), c.next) << c.keys;
    EXPECT_EQ(x.f.state.report.outputCode, c.outputCode) << c.keys;
  }
  // A form wider than the screen is never offered for display.
  SiftFixture wide("4{Enter}");
  wide.f.state.report.outputCode = 0;
  wide.f.state.report.formItemCount = 1;
  wide.f.state.report.formItems.at(formslot::kColumn, 1) = 70;
  wide.f.state.report.formItems.at(formslot::kWidth, 1) = 10;
  wide.f.state.report.formItemLabel.at(1) = "AMOUNT:";
  EXPECT_EQ(wide.run(), ProgramName::ListPrnt);
  // Four copies show that the 4 went straight to the copies question, with no P typed at a menu
  // first.
  EXPECT_EQ(wide.f.state.report.printCopies, 4);
}

TEST(ListSiftFlow, ProcedureStepDecidesWithoutQuestions) {
  SiftFixture x;
  x.writeData(customers());
  x.sortOn({{1, 1, 3}});
  x.f.state.procedureRunState() = 2;
  x.f.state.procedure.procedureStep = 1;
  // The step text replaces the keystrokes: P2 gives output code 0, as at the form menu, and two
  // copies.
  x.f.state.procedure.stepFlags.at(1) = "P2;F";
  EXPECT_EQ(x.run(), ProgramName::ListPrnt);
  EXPECT_EQ(x.f.state.report.outputCode, 0);
  EXPECT_EQ(x.f.state.report.printCopies, 2);
}

TEST(ListSiftFlow, FailedProcedureStepIsMarkedWithoutANote) {
  SiftFixture x;
  x.writeData({std::string(20, ' ')});
  x.sortOn({{1, 1, 3}});
  x.f.state.procedureRunState() = 2;
  x.f.state.procedure.procedureStep = 1;
  x.f.state.procedure.stepFlags.at(1) = "D";
  EXPECT_EQ(x.run(), ProgramName::ListHome);
  EXPECT_EQ(x.f.state.handover.statusCode, 120);
  // In a procedure the failed step is flagged and the step number moves on to 2; outside one,
  // blank data ends in the 50- note and ListAsk.
  EXPECT_EQ(x.f.state.procedure.stepFailed.at(1), 1);
  EXPECT_EQ(x.f.state.procedure.procedureStep, 2);
  EXPECT_EQ(x.f.row(22), "");
}

TEST(ListSiftFlow, StopKeyDuringTheSelectionAbandonsTheRun) {
  SiftFixture x("{Poll}{F3}");
  x.writeData(customers());
  x.sortOn({{1, 1, 3}});
  EXPECT_EQ(x.run(), ProgramName::ListHome);
  EXPECT_EQ(x.f.state.handover.statusCode, 120);
  EXPECT_EQ(x.f.state.handover.lastExitKey, 7);
  EXPECT_FALSE(x.exists("INDEX.SRT"));
}

TEST(ListSiftFlow, UnattendedRunAbandonedReturnsToTheMenu) {
  SiftFixture x("x");
  x.writeData({std::string(20, ' ')});
  x.sortOn({{1, 1, 3}});
  // Option 9 changes the way out from ListAsk to ListHome, with status 102 and not the 120 of a
  // stop key or a failed procedure step.
  x.f.state.report.reportOption = 9;
  EXPECT_EQ(x.run(), ProgramName::ListHome);
  EXPECT_EQ(x.f.state.handover.statusCode, 102);
}

}  // namespace
}  // namespace lister::testing
