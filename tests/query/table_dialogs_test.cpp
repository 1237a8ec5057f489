// The selection table dialogues of the field screen by key script: save, load, delete with its
// confirmation, message 58, and the name list without tables.
#include "query/table_dialogs.h"

#include <gtest/gtest.h>

#include "formats/admin_file.h"
#include "formats/form_file.h"
#include "platform/file_ops.h"
#include "query_fixture.h"

namespace lister {
namespace {

using testing::AskRun;
using testing::TempDir;

// One scripted session with drive B mapped to the given folder. Runs built on the same TempDir
// share nothing but its files, so a later run sees only what an earlier one wrote to disk.
struct TableRun {
  TableRun(const TempDir& dir, std::string_view keys) : r(keys) {
    r.f.env.drives.set('B', dir.path());
  }
  AskRun r;
};

// Keys that enter a table name into an eight-character field: one {Del} for each place the name
// leaves over clears the rest of the name already there. MINE gets four.
std::string typed(std::string_view name) {
  std::string keys(name);
  for (size_t i = name.size(); i < 8; ++i) keys += "{Del}";
  return keys + "{Enter}";
}

TEST(TableDialogues, ASavedTableLoadsBackInANewRun) {
  TempDir dir;
  TableRun save(dir, "02 F 02 H TOWN{Enter} E V " + typed("MINE") + " B X");
  EXPECT_EQ(save.r.run(), ProgramName::ListHome);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "MINE.SEL"));
  EXPECT_EQ(save.r.f.state.report.selectionFileName, "B:MINE.SEL");
  const auto entries = parseAdminFile(readWholeFile(dir.path() / "FORM.ADM"));
  ASSERT_EQ(entries.size(), 1u);
  // The administration entry pads the name to eight characters after the drive and carries no
  // extension.
  EXPECT_EQ(entries[0].entryName, "B:MINE    ");

  TableRun load(dir, "L " + typed("MINE") + " B M D");
  EXPECT_EQ(load.r.run(), ProgramName::ListSift);
  const auto& rep = load.r.f.state.report;
  EXPECT_EQ(rep.selectionFileName, "B:MINE.SEL");
  // Only field 2 was chosen before saving, so its mark and its header TOWN must come from the
  // file.
  EXPECT_EQ(rep.fieldsSelected, 1);
  EXPECT_EQ(rep.fieldSelected.at(2), 1);
  EXPECT_EQ(rep.fieldSelected.at(1), 0);
  EXPECT_EQ(rep.columnHeader.at(2), "TOWN");
}

TEST(TableDialogues, AMissingTableGives58AndCreatesNothing) {
  TempDir dir;
  TableRun run(dir, "L " + typed("NONE") + " B");
  // The script stops at the message on purpose; ScriptExhausted leaves the screen as it stood,
  // ready to be read.
  EXPECT_THROW(run.r.run(), ScriptExhausted);
  EXPECT_EQ(run.r.f.row(22), "58-B:NONE IS INCOMPATIBLE WITH DATA FILE, PRESS ANY KEY TO PROCEED");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "NONE.SEL"));
}

TEST(TableDialogues, DeletionOnlyAfterYes) {
  // The unchanged name is the screen's own table: no drive question.
  TempDir dir;
  // The three runs depend on their order: this one saves the table and answers N, the next stops
  // at the question, and the last deletes the file left by both.
  TableRun kept(dir, "V {Enter} D {Enter} N X");
  EXPECT_EQ(kept.r.run(), ProgramName::ListHome);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "CUSTOMER.SEL"));
  EXPECT_EQ(parseAdminFile(readWholeFile(dir.path() / "FORM.ADM")).size(), 1u);

  TableRun asked(dir, "D {Enter}");
  EXPECT_THROW(asked.r.run(), ScriptExhausted);
  EXPECT_EQ(asked.r.f.row(23), "DELETION REQUESTED, ARE YOU SURE ?");

  TableRun deleted(dir, "D {Enter} Y");
  EXPECT_THROW(deleted.r.run(), ScriptExhausted);
  EXPECT_EQ(deleted.r.f.row(23).substr(0, 9), " DELETED ");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "CUSTOMER.SEL"));
  // FORM.ADM itself stays readable; only the entry of the deleted table is gone.
  EXPECT_TRUE(parseAdminFile(readWholeFile(dir.path() / "FORM.ADM")).empty());
}

TEST(TableDialogues, TheNameListWithoutTablesAsksForTheNameAgain) {
  TempDir dir;
  // The file has an entry for CUSTOMER, but it is the form B:LETTER and no selection table, so the
  // list has nothing to offer.
  writeFileAtomic(dir.path() / "FORM.ADM",
                  serialiseAdminRecord(formAdminEntry("B:CUSTOMER", "B:LETTER", "ADM1", "")) +
                      formAdminTerminator(formAdminEntry("B:CUSTOMER", "B:LETTER", "ADM1", "")));
  TableRun run(dir, "L " + typed("S"));
  EXPECT_THROW(run.r.run(), ScriptExhausted);
  EXPECT_EQ(run.r.f.row(22).substr(0, 19), "ENTER TABLE NAME =>");
  EXPECT_EQ(run.r.f.row(21).substr(0, 20), "PRESS F1 KEY TO EXIT");
}

TEST(TableDialogues, ANameThatIsNoFileNameIsRefused) {
  TempDir dir;
  // The keys are spelled out because typed() counts the characters of the key text: A{Space}B has
  // nine and would get no {Del}, while the three characters entered need five.
  TableRun run(dir, "V A{Space}B{Del}{Del}{Del}{Del}{Del}{Enter} B");
  EXPECT_THROW(run.r.run(), ScriptExhausted);
  EXPECT_EQ(run.r.f.row(22).substr(0, 19), "160-NAME NOT VALID ");
  // The refusal comes before anything is written, so not even the administration file appears.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "FORM.ADM"));
}

}  // namespace
}  // namespace lister
