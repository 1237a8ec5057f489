// The form prompt of the main menu by key script: binding by caption, message 32 and the
// confirmation, message 31, the unchanged name, the drive question and the name list.
#include "query/form_prompt.h"

#include <gtest/gtest.h>

#include "formats/admin_file.h"
#include "formats/form_file.h"
#include "platform/file_ops.h"
#include "query/report_fields.h"
#include "query_fixture.h"

namespace lister {
namespace {

using testing::AskRun;
using testing::TempDir;

FormItem item(std::string label, int width, int field, std::string fieldName) {
  FormItem i;
  i.row = 1;
  i.column = 1;
  i.width = width;
  i.field = field;
  i.label = std::move(label);
  i.fieldName = std::move(fieldName);
  return i;
}

// Forms on drive B: REP with a doubtful item, GOOD and LIST clean; the registry names GOOD
// and LIST for the screen (with a table and another screen's form in between).
struct FormRun {
  explicit FormRun(std::string_view keys, int statusCode = 130) : r(keys, statusCode) {
    r.f.env.drives.set('B', dir.path());
    writeFileAtomic(dir.path() / "REP.FRM",
                    serialiseFormFile({item("NAME:", 10, 5, "CITY:"),  // bound to item 2
                                       item("PAGE:", 4, 0, ""),        // a keyword: fine
                                       item("TOTAL:", 8, 0, ""),       // message 32
                                       item("X:", 5, 3, "NOMATCH"),    // keeps item 3
                                       item("ZIP", 0, 0, "ZIP:")}));   // never bound
    writeFileAtomic(dir.path() / "GOOD.FRM", serialiseFormFile({item("NAME:", 10, 1, "NAME:")}));
    writeFileAtomic(dir.path() / "LIST.FRM", serialiseFormFile({item("CITY:", 20, 2, "CITY:")}));
    std::string adm;
    for (const AdminEntry& e : {formAdminEntry("B:CUSTOMER", "B:GOOD", "ADM1", ""),
                                tableAdminEntry("B:CUSTOMER", "B:TABLE", "ADM1"),
                                formAdminEntry("B:ORDERS", "B:OTHER", "ADM1", ""),
                                formAdminEntry("B:CUSTOMER", "B:LIST", "ADM1", "")})
      adm += serialiseAdminRecord(e);
    adm += formAdminTerminator(formAdminEntry("B:CUSTOMER", "B:LIST", "ADM1", ""));
    writeFileAtomic(dir.path() / "FORM.ADM", adm);
  }
  ProgramName run() { return r.run(); }
  const SharedState& state() const { return r.f.state; }
  std::string row(int n) const { return r.f.row(n); }

  TempDir dir;
  AskRun r;
};

// Types a name over the prefilled "CUSTOMER".
std::string typed(std::string_view name) {
  std::string keys(name);
  for (size_t i = name.size(); i < 8; ++i) keys += "{Del}";
  return keys + "{Enter}";
}

TEST(FormPrompt, ItemsBindByCaptionAndTheDoubtfulOneIsConfirmed) {
  FormRun run("M F " + typed("REP") + " B {Space} Y");
  EXPECT_EQ(run.run(), ProgramName::ListSift);
  const auto& rep = run.state().report;
  EXPECT_EQ(rep.formFileName, "B:REP.FRM");
  ASSERT_EQ(rep.formItemCount, 5);
  EXPECT_EQ(rep.formItems.at(5, 1), 2);
  EXPECT_EQ(rep.formItems.at(5, 3), 0);
  EXPECT_EQ(rep.formItems.at(5, 4), 3);
  EXPECT_EQ(rep.formItems.at(5, 5), 0);
  EXPECT_EQ(rep.formItemLabel.at(3), "TOTAL:");
  EXPECT_EQ(rep.outputCode, 0);
  EXPECT_EQ(run.state().handover.statusCode, 6);
}

TEST(FormPrompt, MessagesNameTheItemAndTheMissingForm) {
  FormRun doubtful("M F " + typed("REP") + " B");
  EXPECT_THROW(doubtful.run(), ScriptExhausted);
  EXPECT_EQ(doubtful.row(22),
            "32-FIELD ( 3 )-TOTAL: OF FORM CANNOT BE USED, PRESS ANY KEY TO PROCEED");

  FormRun question("M F " + typed("REP") + " B {Space}");
  EXPECT_THROW(question.run(), ScriptExhausted);
  EXPECT_EQ(question.row(22), "DO YOU WANT TO USE THIS FORM ? (Y/N) =>");

  FormRun missing("M F " + typed("NONE") + " B");
  EXPECT_THROW(missing.run(), ScriptExhausted);
  EXPECT_EQ(missing.row(22).substr(0, 31), "31-FORM B:NONE.FRM IS NOT FOUND");
  EXPECT_EQ(missing.state().report.formItemCount, -1);
}

TEST(FormPrompt, RefusingTheFormMakesTheNextPromptAskForTheDrive) {
  // "N" goes back to the main menu with no form in use; Enter on the unchanged name then asks
  // for the drive.
  FormRun refused("M F " + typed("REP") + " B {Space} N F {Enter}");
  EXPECT_THROW(refused.run(), ScriptExhausted);
  EXPECT_EQ(refused.state().report.formItemCount, -1);
  EXPECT_NE(refused.row(22).find("ENTER DRIVE (A-D)=>"), std::string::npos) << refused.row(22);

  // A form in use reloads on the unchanged name without the question.
  FormRun reloaded("M F {Enter}", 6);
  startFreshSpecification(reloaded.r.f.state);
  reloaded.r.f.state.report.formFileName = "B:GOOD.FRM";
  EXPECT_EQ(reloaded.run(), ProgramName::ListSift);
  EXPECT_EQ(reloaded.state().report.formItemCount, 1);
}

TEST(FormPrompt, TheNameListScrollsThroughTheFormsOfThisScreen) {
  struct Case {
    const char* keys;
    const char* form;
  };
  const Case cases[] = {
      {"{Enter}", "B:GOOD.FRM"},
      {"{Down}{Enter}", "B:LIST.FRM"},
      {"{Down}{Down}{Enter}", "B:GOOD.FRM"},  // past the last: the first again
      {"{Up}{Enter}", "B:GOOD.FRM"},          // up at the first stays
      {"{Down}x{Up}{Enter}", "B:GOOD.FRM"},   // other keys are ignored
  };
  for (const Case& c : cases) {
    FormRun run("M F " + typed("S") + " " + c.keys + " B");
    EXPECT_EQ(run.run(), ProgramName::ListSift) << c.keys;
    EXPECT_EQ(run.state().report.formFileName, c.form) << c.keys;
  }
  FormRun shown("M F " + typed("S") + " {Down}");
  EXPECT_THROW(shown.run(), ScriptExhausted);
  EXPECT_EQ(shown.r.f.at(22, 18, 27), "LIST      ");
}

TEST(FormPrompt, KeysOfThePrompt) {
  // F1 comes back to the main menu (whose last option exits), F3 leaves, "." asks again.
  FormRun f1("M F {F1} X");
  EXPECT_EQ(f1.run(), ProgramName::ListHome);
  FormRun f3("M F {F3}");
  EXPECT_EQ(f3.run(), ProgramName::ListHome);
  EXPECT_EQ(f3.state().handover.lastExitKey, 7);
  FormRun dot("M F " + typed("A.B") + " B");
  EXPECT_THROW(dot.run(), ScriptExhausted);
  EXPECT_EQ(dot.row(22).substr(0, 17), "ENTER FORM NAME=>");
}

}  // namespace
}  // namespace lister
