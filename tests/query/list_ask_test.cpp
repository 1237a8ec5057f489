/*
 * Plays key scripts through the whole question dialogue and checks the shared state that the next
 * program would receive. AskRun takes the keys and an optional start code; a test may change the
 * state between building it and calling run(), which returns the program to go to. A script that
 * stops in mid-dialogue makes run() throw ScriptExhausted, and the screen can then be read as it
 * stood. Blanks in a script only separate keys; a typed blank is {Space}. The tests of unattended
 * runs and procedure steps load a table that StoredTable first writes to a temporary drive B.
 */
#include "query/list_ask.h"

#include <gtest/gtest.h>

#include <functional>

#include "formats/form_file.h"
#include "foundation/table_slots.h"
#include "platform/file_ops.h"
#include "query/ask_menus.h"
#include "query/report_fields.h"
#include "query/selection_tables.h"
#include "query_fixture.h"

namespace lister {
namespace {

using testing::AskRun;
using testing::TempDir;

// With nothing typed, the default selection is made on the way out. Item 7 is a caption and item 9
// is hidden, so with hiddenItemsExcluded set both stay out.
TEST(ListAsk, DisplayWithoutSelectionTakesEveryEligibleItem) {
  AskRun r("M D");
  r.f.state.fields.hiddenItemsExcluded = 1;
  EXPECT_EQ(r.run(), ProgramName::ListSift);
  const auto& rep = r.f.state.report;
  EXPECT_EQ(rep.outputCode, 1);
  EXPECT_EQ(r.f.state.handover.statusCode, 6);
  // The count stays 0 although the flags below are filled: 0 marks the default selection, not an
  // empty one.
  EXPECT_EQ(rep.fieldsSelected, 0);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(rep.fieldSelected.at(i), (i == 7 || i == 9) ? 0 : 1) << i;
  EXPECT_EQ(rep.columnHeader.at(1), "NAME");
}

TEST(ListAsk, TypedNumbersSelectItemsAndTheStatusLineSaysSo) {
  AskRun r("02 03 M W");
  EXPECT_EQ(r.run(), ProgramName::ListSift);
  const auto& rep = r.f.state.report;
  // Two items were typed and the value is still 1: it says that a selection was made, not how many
  // items it has.
  EXPECT_EQ(rep.fieldsSelected, 1);
  EXPECT_EQ(rep.fieldSelected.at(2), 1);
  EXPECT_EQ(rep.fieldSelected.at(1), 0);
  EXPECT_EQ(rep.outputCode, 2);
  // W prints (outputCode 2) like P, but wide; the factor is 1.0 otherwise.
  EXPECT_FLOAT_EQ(rep.printWidthFactor, 1.65f);
}

TEST(ListAsk, StatusLineShowsTheSortAndTheSelection) {
  // E goes back from the sort screen to the field screen, where F3 leaves. The last screen can
  // still be read after run() has returned.
  AskRun r("02 S 03 E {F3}");
  EXPECT_EQ(r.run(), ProgramName::ListHome);
  const std::string status = r.f.row(21);
  EXPECT_NE(status.find("SORT IS ACTIVE"), std::string::npos) << status;
  EXPECT_NE(status.find(" FIELDS SELECTED "), std::string::npos) << status;
}

TEST(ListAsk, SortScreenKeysReachTheHandOver) {
  // A numeric key of length 7, then breaks on 3, 5, 8 marked in that order.
  AskRun r("S 06 E S 03 B 05 N 08 B E M D");
  EXPECT_EQ(r.run(), ProgramName::ListSift);
  const auto& rep = r.f.state.report;
  // Item 6 adds 10, more than its length of 7; items 3, 5 and 8 add their lengths 12, 15 and 6,
  // which makes 43.
  EXPECT_EQ(rep.sortKeyLength, 10 + 12 + 15 + 6);
  ASSERT_EQ(rep.breakCount, 3);
  // Breaks are stored in the reverse of the order they were marked: 3, 5, 8 becomes 8, 5, 3. In
  // each row column 1 is the item, column 3 the length, and column 4 is 1 for a new page (N) and 0
  // for a simple break (B).
  EXPECT_EQ(rep.breakFields.at(1, 1), 8);
  EXPECT_EQ(rep.breakFields.at(2, 1), 5);
  EXPECT_EQ(rep.breakFields.at(2, 4), 1);
  EXPECT_EQ(rep.breakFields.at(3, 1), 3);
  EXPECT_EQ(rep.breakFields.at(3, 3), 12);
}

// F1 has to drop the breaks along with the keys, since a break refers to a sort key. The D on item
// 3 and the B on item 5 give it one of each to clear.
TEST(ListAsk, SortScreenF1ClearsEveryKey) {
  AskRun r("S 03 D 05 B {F1} E M D");
  EXPECT_EQ(r.run(), ProgramName::ListSift);
  const auto& rep = r.f.state.report;
  EXPECT_EQ(rep.sortKeys.at(1, 1), 0);
  EXPECT_EQ(rep.sortKeyLength, 0);
  EXPECT_EQ(rep.breakCount, 0);
}

// D has no item to apply to, so the first key row must stay empty; F3 then leaves without a sort.
TEST(ListAsk, SortScreenRefusesAnOptionBeforeAnyItem) {
  AskRun r("S D {Enter} {F3}");
  EXPECT_EQ(r.run(), ProgramName::ListHome);
  EXPECT_EQ(r.f.state.report.sortKeys.at(1, 1), 0);
  EXPECT_EQ(r.f.state.handover.lastExitKey, 7);
}

TEST(ListAsk, SortScreenStartAndLengthAreChecked) {
  // Item 3 is 12 long: start 5, length 9 is refused with 41 naming 8, then 8 is taken.
  AskRun r("S 03 P 5{Enter} 9{Enter} {Enter} 5{Enter} 8{Enter} E {F3}");
  EXPECT_EQ(r.run(), ProgramName::ListHome);
  EXPECT_EQ(r.f.state.report.sortKeys.at(1, 2), 5);
  EXPECT_EQ(r.f.state.report.sortKeys.at(1, 3), 8);
}

TEST(ListAsk, QueryScreenCompilesOrShowsTheMessage) {
  // The first query does not compile, and x answers its message. F1 then empties the line, so that
  // #6<5 alone is compiled.
  AskRun r("Q #2=''{Enter} x Q {F1} #6<5{Enter} M D");
  EXPECT_EQ(r.run(), ProgramName::ListSift);
  const auto& q = r.f.state.query;
  EXPECT_EQ(q.queryText, "#6<5");
  EXPECT_EQ(q.queryCondition.at(4, 1), 2);
  EXPECT_EQ(q.setState.at(2, 1), 1);
}

// The text and its compiled form must go back together: a rejected query may leave neither its
// text nor half of its conditions behind. F2 stays inside LISTASK, so its row needs an X to end
// the run.
TEST(ListAsk, LeavingTheQueryScreenWithF2OrF3KeepsOnlyAQueryThatCompiled) {
  struct Case {
    const char* keys;
    const char* text;  // the query in force afterwards, compiled
  };
  const Case cases[] = {
      {"Q #6<5{Enter} Q #2=''{Enter} x {F3}", "#6<5"},  // rejected: the query before
      {"Q #6<5{Enter} Q #2=''{Enter} x {F2} X", "#6<5"},
      {"Q #2=''{Enter} x {F3}", ""},
      {"Q #6<5{Enter} Q {F3}", "#6<5"},   // opened and left at once
      {"Q #6<5{Enter} Q {F1} {F3}", ""},  // F1 empties the line
      {"Q #6<5{Enter} Q {F1} #2=''{Enter} x {F3}", "#6<5"},
  };
  for (const Case& c : cases) {
    AskRun r(c.keys);
    EXPECT_EQ(r.run(), ProgramName::ListHome) << c.keys;
    const auto& q = r.f.state.query;
    EXPECT_EQ(q.queryText, c.text) << c.keys;
    // #6<5: one condition, numeric item 6 "<" the constant 5.
    const bool compiled = q.queryCondition.at(1, 1) == 2 && q.queryCondition.at(2, 1) == 6 &&
                          q.queryCondition.at(4, 1) == 2 && q.queryLiterals == "5" &&
                          q.setState.at(2, 1) == 1;
    // Works in both directions: a text without its compiled condition fails, and so does a
    // condition left over after the text was emptied.
    EXPECT_EQ(compiled, !q.queryText.empty()) << c.keys;
  }
}

TEST(ListAsk, QueryWithTheBytesThatMarkTheTableRecordIsAskedAgain) {
  // 253, 254 and 255 separate the parts of a selection table's first record; a key script
  // types them as the characters they show in CP437 (255 shows as a blank, which a script
  // cannot type).
  for (const char* mark : {"\u00B2", "\u25A0"}) {
    // The second query is typed without another Q, so the prompt has to be still open after the
    // refusal.
    AskRun r(std::string("Q #2=A") + mark + "{Enter} #6<5{Enter} M D");
    EXPECT_EQ(r.run(), ProgramName::ListSift) << mark;
    EXPECT_EQ(r.f.state.query.queryText, "#6<5") << mark;
  }
}

TEST(ListAsk, ExtractMenuPositionFiveHandsOverWith181) {
  AskRun r("M R");
  // This is what puts the extract menu behind M. R on it hands over with 181, where display and
  // print on the report menu give 6.
  r.f.state.report.reportKind = 1;
  EXPECT_EQ(r.run(), ProgramName::ListSift);
  EXPECT_EQ(r.f.state.handover.statusCode, 181);
}

TEST(ListAsk, AdHocFieldScreenHasTwelveOptionsAndTwelveExits) {
  AskRun r("X");
  // hostFunction() returns a reference, so this writes into the state before the run. The second
  // run leaves it alone and tries N on the ordinary field screen.
  r.f.state.hostFunction() = 12;
  EXPECT_EQ(r.run(), ProgramName::ListHome);
  EXPECT_EQ(r.f.state.handover.statusCode, 6);

  AskRun view("N");
  EXPECT_EQ(view.run(), ProgramName::ListHome);
  EXPECT_EQ(view.f.state.handover.statusCode, 140);
}

TEST(ListAsk, F3WithAnOpenExtractClosesItFirst) {
  AskRun r("{F3}", 6);
  // outputCode 3 is the open extract. F3 has to bring it back to 0 before the hand-over, or the
  // next program would still find it open.
  r.f.state.report.outputCode = 3;
  r.f.state.report.fieldScreenActive = 1;
  EXPECT_EQ(r.run(), ProgramName::ListHome);
  EXPECT_EQ(r.f.state.report.outputCode, 0);
}

TEST(ListAsk, NegativeStatusGoesStraightToTheHandOver) {
  // The script is empty, so a single question would throw ScriptExhausted. Reaching ListSift
  // proves that nothing was asked.
  AskRun r("", -1);
  EXPECT_EQ(r.run(), ProgramName::ListSift);
}

TEST(ListAsk, CancelMenuUndoesSelectionsAndSort) {
  // In the cancel menu A drops the item selection and S the sort; E goes back. Item 1 was never
  // typed, so finding it selected afterwards shows that the default selection is in force.
  AskRun r("02 S 03 E C A S E M D");
  EXPECT_EQ(r.run(), ProgramName::ListSift);
  EXPECT_EQ(r.f.state.report.sortKeyLength, 0);
  EXPECT_EQ(r.f.state.report.fieldsSelected, 0);  // default selection again
  EXPECT_EQ(r.f.state.report.fieldSelected.at(1), 1);
}

TEST(ListAsk, TheMainMenuShowsTheStyleAndTheWholeStatus) {
  struct Case {
    const char* keys;
    int column;  // where `text` stands on the row above the message line
    const char* text;
  };
  // An active sort takes the place of the report type: its notice with four blanks on each side
  // fills columns 32 to 53 and covers the 33 to 49 of MULTI FILE REPORT.
  const Case cases[] = {
      {"M", 1, " DETAIL ONLY"},
      {"M", 33, "MULTI FILE REPORT"},
      {"02 M", 63, " FIELDS SELECTED "},
      {"S 03 E M", 32, "    SORT IS ACTIVE    "},
      {"Q #6<5{Enter} M", 1, " DETAIL ONLY QUERY IS ACTIVE"},
      {"Q #6<5{Enter} M", 33, "MULTI FILE REPORT"},
      // The longest label and the query notice need the columns up to 34: the report type
      // moves right, clear of them.
      {"Q #6<5{Enter} M Y 1", 1, " DETAIL AND TOTALS QUERY IS ACTIVE"},
      {"Q #6<5{Enter} M Y 1", 36, "MULTI FILE REPORT"},
      {"Q #6<5{Enter} S 03 E M Y 1", 36, "    SORT IS ACTIVE    "},
  };
  for (const Case& c : cases) {
    AskRun r(c.keys);
    EXPECT_THROW(r.run(), ScriptExhausted) << c.keys;
    // Columns count from 1 and the last one is included: the 34 characters of the longest label
    // with the query notice fill columns 1 to 34, which is why the next text starts at 36.
    const int last = c.column + static_cast<int>(std::string_view(c.text).size()) - 1;
    EXPECT_EQ(r.f.at(21, c.column, last), c.text) << c.keys << "\n" << r.f.row(21);
  }
}

TEST(ListAsk, TheCancelNoteStaysOnTheMessageLineUntilTheNextAnswer) {
  // Finds the text anywhere in the row, so these checks do not fix its column.
  const auto shows = [](const AskRun& r, int row, const char* text) {
    return r.f.row(row).find(text) != std::string::npos;
  };
  AskRun sort("02 S 03 E C S");
  EXPECT_THROW(sort.run(), ScriptExhausted);
  EXPECT_TRUE(shows(sort, 22, "ENTER =>__ SORT- CANCELLED")) << sort.f.row(22);
  EXPECT_TRUE(shows(sort, 23, "B-SIMPLE BREAK"));  // the menu asks again

  // The second cancel must replace the first note, not add to it.
  AskRun next("02 S 03 E C S R");
  EXPECT_THROW(next.run(), ScriptExhausted);
  EXPECT_TRUE(shows(next, 22, "REPORT TITLE- CANCELLED")) << next.f.row(22);
  EXPECT_FALSE(shows(next, 22, "SORT- CANCELLED"));

  AskRun number("02 S 03 E C S 02");  // an item unselected: the menu in full again
  EXPECT_THROW(number.run(), ScriptExhausted);
  EXPECT_TRUE(shows(number, 22, "FIELD_NUMBER")) << number.f.row(22);
}

// Every way out of LISTASK: the program it hands over to, statusCode and lastExitKey.
TEST(ListAskExits, EachWayOutHandsOverWithItsCodes) {
  // One row for each way out. The optional setUp stands last so that most rows can omit it.
  struct Case {
    const char* way;
    const char* keys;
    ProgramName next;
    int statusCode;
    int lastExitKey;
    int outputCode;
    std::function<void(SharedState&)> setUp = nullptr;
  };
  const auto extract = [](SharedState& s) { s.report.reportKind = 1; };
  // Rows that go to ListHome carry lastExitKey 7 and those that go to ListSift 0. statusCode is 6
  // except for the extract (181) and the new view (140). F2 only changes the screen, so those rows
  // need one more key to leave.
  const Case cases[] = {
      {"display", "M D", ProgramName::ListSift, 6, 0, 1},
      {"print", "M P", ProgramName::ListSift, 6, 0, 2},
      {"extract", "M R", ProgramName::ListSift, 181, 0, 0, extract},
      {"field screen exit option", "X", ProgramName::ListHome, 6, 7, 0},
      {"a view from this selection", "N", ProgramName::ListHome, 140, 7, 0},
      {"F3 on the field screen", "{F3}", ProgramName::ListHome, 6, 7, 0},
      {"F3 on the main menu", "M {F3}", ProgramName::ListHome, 6, 7, 0},
      {"main menu exit option", "M X", ProgramName::ListHome, 6, 7, 0},
      {"main menu end option", "M E", ProgramName::ListHome, 6, 7, 0,
       [](SharedState& s) { s.report.exitLabelChoice = 1; }},
      {"extract menu exit option", "M X", ProgramName::ListHome, 6, 7, 0, extract},
      {"F3 in the cancel menu", "C {F3}", ProgramName::ListHome, 6, 7, 0},
      {"F3 on the sort screen", "S 03 {F3}", ProgramName::ListHome, 6, 7, 0},
      {"F3 on the query screen", "Q {F3}", ProgramName::ListHome, 6, 7, 0},
      {"F3 in the specifications", "F {F3}", ProgramName::ListHome, 6, 7, 0},
      {"F3 in the totals", "T {F3}", ProgramName::ListHome, 6, 7, 0},
      {"F3 at the table name", "L {F3}", ProgramName::ListHome, 6, 7, 0},
      {"F3 at the printer", "P {F3}", ProgramName::ListHome, 6, 7, 0},
      {"F2 from the field screen to the main menu", "{F2} D", ProgramName::ListSift, 6, 0, 1},
      {"F2 from the main menu to the field screen", "M {F2} X", ProgramName::ListHome, 6, 7, 0},
      {"F2 from the sort screen redraws all", "S {F2} X", ProgramName::ListHome, 6, 7, 0},
  };
  for (const Case& c : cases) {
    AskRun r(c.keys);
    if (c.setUp) c.setUp(r.f.state);
    EXPECT_EQ(r.run(), c.next) << c.way;
    EXPECT_EQ(r.f.state.handover.statusCode, c.statusCode) << c.way;
    EXPECT_EQ(r.f.state.handover.lastExitKey, c.lastExitKey) << c.way;
    EXPECT_EQ(r.f.state.report.outputCode, c.outputCode) << c.way;
  }
}

TEST(ListAskExits, AMainMenuWithoutOptionsActsAsF3) {
  // The script holds nothing after M. With its options switched off the menu must leave by itself,
  // because asking for a key would throw ScriptExhausted.
  AskRun r("M");
  for (int option : askmenu::kReportMainOptions)
    r.f.state.options.optionTable.at(optionslot::kEnabled, option) = "N";
  EXPECT_EQ(r.run(), ProgramName::ListHome);
  EXPECT_EQ(r.f.state.handover.lastExitKey, 7);
}

TEST(ListAskExits, TheHandOverCarriesTheWholeSpecification) {
  // Item 2 printed 15 wide under "TOWN", sorted by item 3 with a break, a query, printer 3,
  // style 1, a title, totals with an average on item 6, wide print.
  AskRun r(
      "F 02 P 15 H TOWN{Enter} 06 R Towns{Enter} E T 06 A E S 03 B E Q #6<5{Enter} "
      "P 3 M Y 1 W");
  SharedState& s = r.f.state;
  // Values unlike the starting ones, so that the checks at the end can tell a reset from fields
  // that were not touched. The position restarts at 1, the other three at 0.
  s.multi.relationPosition = 9;
  s.multi.relationRecord = 4;
  s.multi.recordReady = 1;
  s.multi.numbersPerRecord = 12;
  EXPECT_EQ(r.run(), ProgramName::ListSift);
  const auto& rep = s.report;
  EXPECT_EQ(s.handover.statusCode, 6);
  EXPECT_EQ(rep.outputCode, 2);
  EXPECT_FLOAT_EQ(rep.printWidthFactor, 1.65f);
  EXPECT_EQ(rep.printerId, 3);
  EXPECT_EQ(rep.reportStyle, 1);
  EXPECT_EQ(rep.fieldsSelected, 1);
  // Items 2 and 6 were not typed on the field screen: setting their specifications and totals is
  // enough to select them.
  EXPECT_EQ(rep.fieldSelected.at(2), 1);
  EXPECT_EQ(rep.fieldSelected.at(6), 1);
  EXPECT_EQ(rep.fieldSelected.at(1), 0);
  EXPECT_EQ(rep.printLength.at(2), 15);
  EXPECT_EQ(rep.columnHeader.at(2), "TOWN");
  // Typed as "Towns" and stored in capitals.
  EXPECT_EQ(s.fields.fieldHeader.at(61), "TOWNS");
  EXPECT_EQ(usageCodeOf(s, 6), 8);
  EXPECT_EQ(rep.sortKeyLength, 12);
  EXPECT_EQ(rep.sortKeys.at(1, 1), 3);
  ASSERT_EQ(rep.breakCount, 1);
  EXPECT_EQ(rep.breakFields.at(1, 1), 3);
  EXPECT_EQ(s.query.queryText, "#6<5");
  EXPECT_EQ(s.query.queryCondition.at(4, 1), 2);
  EXPECT_EQ(rep.selectionCurrent, 0);
  EXPECT_EQ(rep.formItemCount, 0);
  // LISTPRNT's reading state starts afresh.
  EXPECT_EQ(s.multi.relationPosition, 1);
  EXPECT_EQ(s.multi.relationRecord, 0);
  EXPECT_EQ(s.multi.recordReady, 0);
  EXPECT_EQ(s.multi.numbersPerRecord, 0);
}

// A stored table B:CUSTOMER.SEL that names form `form`, and the forms B:GOOD.FRM (usable) and
// nothing else.
struct StoredTable {
  // Builds the table from a copy of the state and leaves the run's own state fresh, so whatever a
  // test finds selected afterwards must have come from loading the table. Drive B has to be set
  // first, because saveTable() writes to it.
  explicit StoredTable(AskRun& r, const std::string& form) {
    SharedState& s = r.f.state;
    r.f.env.drives.set('B', dir.path());
    writeFileAtomic(dir.path() / "GOOD.FRM", serialiseFormFile({[] {
                      FormItem i;
                      i.row = i.column = 1;
                      i.width = 10;
                      i.field = 1;
                      i.label = "NAME:";
                      return i;
                    }()}));
    SharedState saved = s;
    startFreshSpecification(saved);
    saved.report.fieldsSelected = 1;
    saved.report.fieldSelected.at(2) = 1;
    saved.report.formFileName = form;
    // The unattended test expects this 3 back as reportStyle.
    saved.fields.fieldAttr.at(61, attr::kComputedFlag) = 3;
    saveTable(saved, r.f.env.drives, "B:FORM.ADM", "B:CUSTOMER.SEL");
    startFreshSpecification(s);
  }
  // The run reads its files from here, so the StoredTable must stay in scope until run() has
  // returned; a temporary would not do.
  TempDir dir;
};

TEST(ListAskExits, AnUnattendedRunWithAUsableFormAsksNothing) {
  AskRun r("", 6);
  StoredTable table(r, "B:GOOD.FRM");
  // Option 9 is the unattended run. With the empty script, one question would end it in
  // ScriptExhausted.
  r.f.state.report.reportOption = 9;
  EXPECT_EQ(r.run(), ProgramName::ListSift);
  EXPECT_EQ(r.f.state.report.outputCode, 0);
  EXPECT_EQ(r.f.state.report.formItemCount, 1);
  EXPECT_EQ(r.f.state.report.reportStyle, 3);
  EXPECT_EQ(r.f.state.report.fieldSelected.at(2), 1);
}

TEST(ListAskExits, AnUnattendedRunWithoutItsFormOffersTheOutputMenu) {
  struct Case {
    const char* keys;
    ProgramName next;
    int outputCode;
    float width;
  };
  // The form is missing (formItemCount -1), so the choice of output is asked after all. X leaves
  // for ListHome, yet outputCode is 1 and the width normal, as after D.
  for (const Case& c :
       {Case{"D", ProgramName::ListSift, 1, 1.0f}, Case{"W", ProgramName::ListSift, 2, 1.65f},
        Case{"X", ProgramName::ListHome, 1, 1.0f}}) {
    AskRun r(c.keys, 6);
    StoredTable table(r, "B:GONE.FRM");
    r.f.state.report.reportOption = 9;
    EXPECT_EQ(r.run(), c.next) << c.keys;
    EXPECT_EQ(r.f.state.report.outputCode, c.outputCode) << c.keys;
    EXPECT_FLOAT_EQ(r.f.state.report.printWidthFactor, c.width) << c.keys;
    EXPECT_EQ(r.f.state.report.formItemCount, -1) << c.keys;
  }
}

TEST(ListAskExits, AnUnattendedRunWhoseTableFailsGoesToTheFieldScreen) {
  // {Space} answers the message about the table that cannot be loaded, and X then leaves from the
  // field screen.
  AskRun r("{Space} X", 6);
  TempDir dir;
  r.f.env.drives.set('B', dir.path());
  startFreshSpecification(r.f.state);
  r.f.state.report.reportOption = 9;
  r.f.state.fields.screenFileName = "B:NOSUCHSC.SCR";
  EXPECT_EQ(r.run(), ProgramName::ListHome);
  EXPECT_EQ(r.f.state.handover.lastExitKey, 7);
}

TEST(ListAskExits, ProcedureSteps) {
  struct Case {
    const char* step;
    const char* table;
    const char* flags;
    const char* form;  // of the stored table
    ProgramName next;
    int failed;
    const char* flagsAfter;
  };
  // F makes the form compulsory: without it a missing form is passed over and the step still runs.
  // A blank table name means no table to load, and then F is blanked while W keeps its position,
  // so "FW" becomes " W".
  const Case cases[] = {
      {"no table", "   ", "FW", "", ProgramName::ListSift, 0, " W"},
      {"table and form", "B:CUSTOMER", "F", "B:GOOD.FRM", ProgramName::ListSift, 0, "F"},
      {"form missing, F", "B:CUSTOMER", "F", "B:GONE.FRM", ProgramName::ListHome, 1, "F"},
      {"form missing, no F", "B:CUSTOMER", "W", "B:GONE.FRM", ProgramName::ListSift, 0, "W"},
      {"table missing", "B:NOTABLE", "", "B:GOOD.FRM", ProgramName::ListHome, 1, ""},
  };
  for (const Case& c : cases) {
    AskRun r("", 6);
    // The table is on the drive in every row; the name given to the step decides whether it is
    // found.
    StoredTable table(r, c.form);
    auto& p = r.f.state.procedure;
    r.f.state.procedureRunState() = 1;
    p.procedureStep = 1;
    p.stepTableName.at(1) = c.table;
    p.stepFlags.at(1) = c.flags;
    EXPECT_EQ(r.run(), c.next) << c.step;
    EXPECT_EQ(p.stepFailed.at(1), c.failed) << c.step;
    // A failed step is marked and the counter moves on to 2 before control goes to ListHome. After
    // success it stays at 1 here.
    EXPECT_EQ(p.procedureStep, c.failed ? 2 : 1) << c.step;
    EXPECT_EQ(p.stepFlags.at(1), c.flagsAfter) << c.step;
    if (c.next == ProgramName::ListSift) {
      EXPECT_EQ(r.f.state.report.outputCode, 1) << c.step;
      EXPECT_FLOAT_EQ(r.f.state.report.printWidthFactor,
                      std::string(c.flags).find('W') != std::string::npos ? 1.65f : 1.0f)
          << c.step;
    }
  }
}

}  // namespace
}  // namespace lister
