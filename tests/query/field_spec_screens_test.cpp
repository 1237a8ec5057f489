// The field specification, totals and report style screens by key script.
#include "query/field_spec_screens.h"

#include <gtest/gtest.h>

#include "query/report_fields.h"
#include "query_fixture.h"

namespace lister {
namespace {

using testing::AskRun;

TEST(FieldSpecifications, DecimalsFollowTheTypedMask) {
  struct Case {
    const char* mask;
    char stored;  // 35 + decimals
  };
  // Item 6 is numeric of length 7 with 3 decimals ("&").
  for (const Case c : {Case{"9999.99", '%'}, Case{"9999999", '*'}, Case{"999999.", '*'}}) {
    AskRun r(std::string("F 06 D ") + c.mask + " E X");
    r.f.state.fields.fieldFormat.at(6) = "&9";
    EXPECT_EQ(r.run(), ProgramName::ListHome) << c.mask;
    EXPECT_EQ(r.f.state.fields.fieldFormat.at(6), std::string(1, c.stored) + "9") << c.mask;
  }
  // The values line names the decimal point only while there is one.
  AskRun shown("F 06 D 9999999 D");
  shown.f.state.fields.fieldFormat.at(6) = "&9";
  EXPECT_THROW(shown.run(), ScriptExhausted);
  EXPECT_EQ(shown.f.row(24).substr(0, 25), "LENGTH:7_,  FIELD FORMAT:");
  AskRun point("F 06 D");
  point.f.state.fields.fieldFormat.at(6) = "&9";
  EXPECT_THROW(point.run(), ScriptExhausted);
  EXPECT_EQ(point.f.row(24).substr(0, 25), "LENGTH:7_, DECIMAL POINT:");
}

TEST(FieldSpecifications, LengthHeaderAndTitle) {
  // Item 2: length 15; 99 is wider than the screen and is asked again; item 1's header.
  AskRun r("F 02 P 99 15 01 H TOWN{Del}{Enter} R Sales{Space}by{Space}town{Enter} E X");
  EXPECT_EQ(r.run(), ProgramName::ListHome);
  const auto& rep = r.f.state.report;
  EXPECT_EQ(rep.printLength.at(2), 15);
  EXPECT_EQ(rep.columnHeader.at(1), "TOWN");
  EXPECT_EQ(r.f.state.fields.fieldHeader.at(61), "SALES BY TOWN");
  // Naming an item also selects it.
  EXPECT_EQ(rep.fieldsSelected, 1);
  EXPECT_EQ(rep.fieldSelected.at(1), 1);
  EXPECT_EQ(rep.fieldSelected.at(2), 1);
  EXPECT_EQ(rep.fieldSelected.at(3), 0);

  AskRun blank("F R {Enter} E X");
  EXPECT_EQ(blank.run(), ProgramName::ListHome);
  EXPECT_EQ(blank.f.state.fields.fieldHeader.at(61), "_");
}

TEST(FieldSpecifications, Message39InBothForms) {
  struct Case {
    const char* keys;
    const char* message;
  };
  const Case cases[] = {
      {"F P", "39-FIELD NUMBER WAS NOT SPECIFIED, PRESS ANY KEY TO PROCEED"},
      {"F 07", "39-07 IS INCORRECT, PRESS ANY KEY TO PROCEED"},  // a caption
      {"F 99", "39-99 IS INCORRECT, PRESS ANY KEY TO PROCEED"},
      {"T 01", "39-01 IS INCORRECT, PRESS ANY KEY TO PROCEED"},  // not totalled
      {"T Y", "39-FIELD NUMBER WAS NOT SPECIFIED, PRESS ANY KEY TO PROCEED"},
  };
  for (const Case& c : cases) {
    AskRun r(c.keys);
    EXPECT_THROW(r.run(), ScriptExhausted) << c.keys;
    EXPECT_EQ(r.f.row(22), c.message) << c.keys;
  }
}

TEST(FieldSpecifications, NoFieldOfTheValuesLineCoversALabel) {
  struct Case {
    int reportKind;
    const char* keys;
    const char* length;  // "LENGTH:" and the length field from leftColumn
    int formatLabel, headerLabel;
  };
  const Case cases[] = {
      {0, "F 06 P", "LENGTH:7_", 10, 42},
      {1, "F 06 P", "LENGTH:7__", 11, 43},
      {1, "F 06 P 123{Enter} P", "LENGTH:123", 11, 43},  // three positions filled
  };
  for (const Case& c : cases) {
    AskRun r(c.keys, 6);
    SharedState& s = r.f.state;
    startFreshSpecification(s);
    s.report.reportKind = c.reportKind;
    s.fields.fieldFormat.at(6) = "&9";  // 3 decimals: the decimal point is shown
    EXPECT_THROW(r.run(), ScriptExhausted) << c.keys;
    const std::string line = r.f.row(24);
    EXPECT_EQ(line.substr(0, std::string_view(c.length).size()), c.length) << line;
    EXPECT_EQ(r.f.at(24, c.formatLabel, c.formatLabel + 15), ", DECIMAL POINT:") << line;
    EXPECT_EQ(r.f.at(24, c.formatLabel + 16, c.formatLabel + 22), "999.999") << line;
    EXPECT_EQ(r.f.at(24, c.headerLabel, c.headerLabel + 15), ", COLUMN HEADER:") << line;
    EXPECT_EQ(r.f.at(24, c.headerLabel + 16, c.headerLabel + 21), "AMOUNT") << line;
  }
}

TEST(FieldSpecifications, AnExtractRecordMayReachButNotPass1580) {
  // An extract of items 1 and 2 whose lengths add up to `total`.
  const auto run = [](int total, std::string_view keys) {
    auto r = std::make_unique<AskRun>(keys, 6);
    SharedState& s = r->f.state;
    startFreshSpecification(s);
    s.report.reportKind = 1;
    s.report.fieldsSelected = 1;
    s.report.fieldSelected.at(1) = s.report.fieldSelected.at(2) = 1;
    s.report.printLength.at(1) = 999;
    s.report.printLength.at(2) = total - 999;
    return r;
  };
  auto fits = run(1580, "F E X");
  EXPECT_EQ(fits->run(), ProgramName::ListHome);

  auto over = run(1581, "F E");
  EXPECT_THROW(over->run(), ScriptExhausted);
  EXPECT_EQ(over->f.row(22),
            "40-RECORD LENGTH EXCEEDS 1580 COLUMNS BY 1, PRESS ANY KEY TO PROCEED");

  // After the message the screen starts again; shortening item 2 lets it go.
  auto shortened = run(1581, "F E {Space} 02 P 580 E X");
  EXPECT_EQ(shortened->run(), ProgramName::ListHome);
  EXPECT_EQ(shortened->f.state.report.printLength.at(2), 580);
}

// Items: 1 text, 2 a tally, 3 a computation, 4 numeric, 5 a computed date.
SharedState totalsState() {
  return testing::stateWithItems({{"NAME:", 10},
                                  {"COUNT:", 5, "", 1, "TALLY #1=A"},
                                  {"SUM:", 8, "", 1, "COMPUTE #4*2"},
                                  {"AMOUNT:", 7, "&9"},
                                  {"DUE:", 10, "", 1, "COMPUTE-DATE #5+30"}});
}

TEST(Totals, KindAndAverageOfEachItem) {
  struct Case {
    const char* keys;
    int item;
    int code;
  };
  const Case cases[] = {
      {"T 02 A E X", 2, 5},    // tally with an average
      {"T 02 A C E X", 2, 6},  // the kind changes, the average stays
      {"T 02 A C Y E X", 2, 5}, {"T 03 A E X", 3, 6},
      {"T 03 Y E X", 3, 1},     {"T 04 A E X", 4, 8},  // a numeric item's total with an average
      {"T 04 A A E X", 4, 8},
  };
  for (const Case& c : cases) {
    AskRun r(c.keys, 130, totalsState());
    EXPECT_EQ(r.run(), ProgramName::ListHome) << c.keys;
    EXPECT_EQ(usageCodeOf(r.f.state, c.item), c.code) << c.keys;
  }
}

TEST(Totals, OnlyAveragesForItemsThatAreNotComputed) {
  AskRun r("T 04 Y", 130, totalsState());
  EXPECT_THROW(r.run(), ScriptExhausted);
  EXPECT_EQ(r.f.row(22),
            "131-ONLY AVERAGE CAN BE SPECIFIED FOR THIS FIELD, PRESS ANY KEY TO PROCEED");
  EXPECT_EQ(usageCodeOf(r.f.state, 4), 4);

  AskRun date("T 05", 130, totalsState());
  EXPECT_THROW(date.run(), ScriptExhausted);
  EXPECT_EQ(date.f.row(22), "39-05 IS INCORRECT, PRESS ANY KEY TO PROCEED");
}

TEST(Totals, TheListNamesKindsAndAltSShowsTheFormula) {
  AskRun r("T 02 A 03 L", 130, totalsState());
  EXPECT_THROW(r.run(), ScriptExhausted);
  EXPECT_EQ(r.f.row(22), "FIELDS: AVERAGE-TALLY-2   COMPUTE-3");
  EXPECT_EQ(r.f.cell(22, 17).fg, 15);  // "TALLY-" bright white
  EXPECT_EQ(r.f.cell(22, 27).bg, 7);   // "COMPUTE-" in reverse video
  EXPECT_EQ(r.f.row(25), "PRESS  ALT  Key  and  S  Key, TO DISPLAY EDIT SPECS.");

  AskRun formula("T 03 L {Alt-S}", 130, totalsState());
  EXPECT_THROW(formula.run(), ScriptExhausted);
  EXPECT_EQ(formula.f.row(24), "COMPUTE #4*2");

  // Any other key ends the list and blanks the key-help bar.
  AskRun ended("T 03 L x", 130, totalsState());
  EXPECT_THROW(ended.run(), ScriptExhausted);
  EXPECT_EQ(ended.f.row(25), "");
}

TEST(ReportStyle, TheChosenStyleReachesTheMenuAndTheHandOver) {
  AskRun r("M Y 1 D");
  EXPECT_EQ(r.run(), ProgramName::ListSift);
  EXPECT_EQ(r.f.state.report.reportStyle, 1);
  EXPECT_EQ(r.f.state.fields.fieldAttr.at(61, attr::kComputedFlag), 1);

  AskRun shown("M Y 3");
  EXPECT_THROW(shown.run(), ScriptExhausted);
  EXPECT_EQ(shown.f.row(21).substr(0, 12), " TOTALS ONLY");

  AskRun kept("M Y {F1} D");  // F1 returns without a change
  EXPECT_EQ(kept.run(), ProgramName::ListSift);
  EXPECT_EQ(kept.f.state.report.reportStyle, 2);
}

}  // namespace
}  // namespace lister
