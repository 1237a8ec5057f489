/*
 * Saves report specifications as table files, loads them back and keeps the registry of saved
 * names, on two temporary directories that stand in for drives A and B. The usual path is specify,
 * which fills the state, then save, which checks the registry and writes both the table and its
 * entry, then loadTable into another state. Other tests change bytes of the saved file or details
 * of the state to show what is adapted on loading and what is refused. The registry tests cover
 * names shared between screens and access names, and the deletion of entries.
 */
#include "query/selection_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "formats/admin_file.h"
#include "formats/form_file.h"
#include "platform/file_ops.h"
#include "platform/temp_dir.h"
#include "query/query_compiler.h"
#include "query/report_fields.h"
#include "query/sort_keys.h"
#include "query_fixture.h"

namespace lister {
namespace {

namespace fs = std::filesystem;

// Every test gets its own directories and state, so no registry exists until the first save.
class SelectionTables : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "a");
    fs::create_directories(root_ / "b");
    drives_.set('A', root_ / "a");
    drives_.set('B', root_ / "b");
    // Replaces the whole state, so the access name and the fresh specification must come after it.
    state_ = testing::itemState();
    state_.handover.currentAccess = "ADM1";
    startFreshSpecification(state_);
  }

  // A specification touching every stored member.
  void specify() {
    // The values differ from those of a fresh specification, so a member that is not stored or not
    // loaded shows up in a comparison.
    auto& r = state_.report;
    r.fieldSelected.at(2) = 1;
    r.fieldSelected.at(6) = 1;
    r.fieldsSelected = 1;
    r.printLength.at(2) = 15;
    r.columnHeader.at(2) = "TOWN";
    r.columnHeader.at(6) = "EXACTLY TWENTY CHARS";
    setUsageCode(state_, 6, 8);
    state_.fields.fieldFormat.at(6) = "%9";  // 2 decimals
    int n = 0;
    nameSortKey(state_, 3, n);
    nameSortKey(state_, 2, n);
    // The keys are named first and then narrowed: the minus sign makes item 2 descending, and only
    // 5 characters from position 3 are sorted on. finishSortKeys comes last, when keys and break
    // are settled.
    r.sortKeys.at(2, 1) = -2;
    r.sortKeys.at(2, 2) = 3;
    r.sortKeys.at(2, 3) = 5;
    markBreak(state_, 3, 1);
    finishSortKeys(state_);
    // Row 61, one past the last possible item, carries the report style in this column and the
    // report title in its header.
    state_.fields.fieldAttr.at(61, attr::kComputedFlag) = 3;
    state_.fields.fieldHeader.at(61) = "SALES BY CITY_";
    state_.query.queryText = "(#2=A OR #3='X Y') AND #6>5";
    const QueryResult q = compileQuery(state_.query.queryText, state_);
    ASSERT_EQ(q.outcome, QueryOutcome::Compiled);
    storeCompiledQuery(state_, q.compiled);
    r.formFileName = "B:LETTER.FRM";
  }
  void save(const std::string& name) {
    // A registry file that does not exist yet also gives NewEntry, which lets the first save of a
    // test pass. The helper works on state_ only; a save under another access name has to call
    // saveTable itself.
    const RegistryCheck check = checkRegistry(state_, drives_, kFormAdm, name);
    ASSERT_EQ(check.state, RegistryState::NewEntry);
    saveTable(state_, drives_, kFormAdm, name);
  }
  std::string adm() { return readWholeFile(root_ / "b" / "FORM.ADM"); }

  static constexpr const char* kFormAdm = "B:FORM.ADM";
  testing::TempDir root_;
  DriveTable drives_;
  SharedState state_;
};

TEST_F(SelectionTables, ASavedTableLoadsBackEveryStoredMember) {
  specify();
  save("B:MYTAB.SEL");
  const SharedState saved = state_;

  SharedState fresh = testing::itemState();
  fresh.handover.currentAccess = "ADM1";
  startFreshSpecification(fresh);
  // Start from a different format and usage code, so that the %9 and 8 expected below can only
  // come from the file.
  fresh.fields.fieldFormat.at(6) = "*9";
  fresh.fields.fieldAttr.at(6, attr::kUsageCode) = 4;
  const TableLoadResult r = loadTable(fresh, drives_, "B:MYTAB.SEL");
  ASSERT_EQ(r.outcome, TableLoad::Loaded);
  EXPECT_EQ(fresh.report.fieldSelected, saved.report.fieldSelected);
  EXPECT_EQ(fresh.report.printLength, saved.report.printLength);
  EXPECT_EQ(fresh.report.columnHeader.at(2), "TOWN");
  EXPECT_EQ(fresh.report.columnHeader.at(6), "EXACTLY TWENTY CHARS");
  EXPECT_EQ(fresh.report.sortKeys, saved.report.sortKeys);
  EXPECT_EQ(fresh.report.sortKeyLength, saved.report.sortKeyLength);
  EXPECT_EQ(fresh.report.breakCount, 1);
  EXPECT_EQ(fresh.report.breakFields, saved.report.breakFields);
  EXPECT_EQ(fresh.report.fieldsSelected, 1);
  EXPECT_EQ(fresh.fields.fieldAttr.at(61, attr::kComputedFlag), 3);
  // The style is stored once; loading sets both row 61 and reportStyle from it.
  EXPECT_EQ(fresh.report.reportStyle, 3);
  // The saved title has 14 characters; the loaded one ends in one more underscore.
  EXPECT_EQ(fresh.fields.fieldHeader.at(61), "SALES BY CITY__");
  EXPECT_EQ(fresh.query.queryText, saved.query.queryText);
  EXPECT_EQ(fresh.query.queryLiterals, saved.query.queryLiterals);
  EXPECT_EQ(fresh.query.queryCondition, saved.query.queryCondition);
  EXPECT_EQ(fresh.query.setProgram, saved.query.setProgram);
  EXPECT_EQ(fresh.query.setState, saved.query.setState);
  EXPECT_EQ(fresh.query.scanFlag, saved.query.scanFlag);
  EXPECT_EQ(fresh.report.formFileName, "B:LETTER.FRM");
  EXPECT_EQ(fresh.report.selectionFileName, "B:MYTAB.SEL");
  EXPECT_EQ(fresh.fields.fieldFormat.at(6), "%9");
  EXPECT_EQ(usageCodeOf(fresh, 6), 8);
  EXPECT_EQ(fresh.report.selectionCurrent, 0);
}

TEST_F(SelectionTables, AStoredStyleNoScreenOffersLoadsAsTheDefaultStyle) {
  specify();
  save("B:MYTAB.SEL");
  const std::string bytes = readWholeFile(root_ / "b" / "MYTAB.SEL");
  struct Case {
    int stored, loaded;
  };
  // Styles 1 to 3 exist. Numbers outside that range load as 2 instead of making the whole table
  // fail.
  for (const Case c : {Case{0, 2}, Case{4, 2}, Case{-1, 2}, Case{1, 1}, Case{3, 3}}) {
    std::string table = bytes;
    // Numbers are stored as two bytes, low byte first, with 1000 added so that small negative
    // values fit: -1 becomes 999, bytes E7 and 03.
    table[6] = static_cast<char>((1000 + c.stored) & 0xFF);  // record 1, word 4
    table[7] = static_cast<char>((1000 + c.stored) >> 8);
    // Written directly and never registered: loading looks at the table file alone.
    writeFileAtomic(root_ / "b" / "STYLE.SEL", table);
    SharedState fresh = state_;
    startFreshSpecification(fresh);
    // Set to 3 beforehand, so that an expected 2 cannot be a value left over from the state.
    fresh.fields.fieldAttr.at(61, attr::kComputedFlag) = 3;
    fresh.report.reportStyle = 3;
    ASSERT_EQ(loadTable(fresh, drives_, "B:STYLE.SEL").outcome, TableLoad::Loaded) << c.stored;
    EXPECT_EQ(fresh.fields.fieldAttr.at(61, attr::kComputedFlag), c.loaded) << c.stored;
    EXPECT_EQ(fresh.report.reportStyle, c.loaded) << c.stored;
  }
}

TEST_F(SelectionTables, TheFileFollowsTheRecordLayoutAndIsRegistered) {
  specify();
  save("B:MYTAB.SEL");
  const std::string bytes = readWholeFile(root_ / "b" / "MYTAB.SEL");
  ASSERT_EQ(bytes.size(), 24u * 170u);
  // Records and words count from 1, as in the layout. The casts keep bytes above 127 from turning
  // negative where char is signed.
  auto word = [&](size_t record, size_t w) {
    const size_t at = (record - 1) * 170 + (w - 1) * 2;
    return static_cast<unsigned char>(bytes[at]) + 256 * static_cast<unsigned char>(bytes[at + 1]);
  };
  EXPECT_EQ(word(1, 1), 1001);  // fieldsSelected
  EXPECT_EQ(word(1, 2), 1000 + state_.report.sortKeyLength);
  EXPECT_EQ(word(1, 3), 1001);  // breakCount
  EXPECT_EQ(word(1, 4), 1003);  // style
  EXPECT_EQ(word(1, 5), 1010);  // fieldCount
  // After five words, at byte 10, come the constants, the query text, the screen name and the form
  // name, each closed by its own marker byte. The literal is split after \xFF because the B that
  // follows would otherwise be read as a further hex digit.
  const std::string text = "AX Y5\xFE" + state_.query.queryText +
                           "\xFF"
                           "B:CUSTOMER.SCR\xFF"
                           "B:LETTER.FRM\xFD";
  EXPECT_EQ(bytes.substr(10, text.size()), text);
  EXPECT_EQ(bytes[10 + text.size()], ' ');
  EXPECT_EQ(bytes.substr(170, 15), "SALES BY CITY_ ");
  // Records 3 and 4 have one word per item: item 2 is selected and prints 15 wide.
  EXPECT_EQ(word(3, 2), 1001);
  EXPECT_EQ(word(4, 2), 1015);
  // Word 2 belongs to the second sort key; 1000 - 2 = 998 keeps the sign that means descending.
  EXPECT_EQ(word(6, 2), 998);  // item 2 descending
  EXPECT_EQ(word(9, 1), 1003);
  // Record 14 has one byte per item: the sixth is the count character of item 6's format, and item
  // 1, which has no format, gets the byte 1.
  EXPECT_EQ(bytes[13 * 170 + 5], '%');
  EXPECT_EQ(bytes[13 * 170 + 0], '\x01');
  // Record 15: headers of items 1..6, 20 bytes each.
  EXPECT_EQ(bytes.substr(14 * 170 + 20, 5), "TOWN\x01");
  // A header that fills all 20 bytes has no room for the closing byte 1 that follows TOWN, so a
  // reader must also stop at the width.
  EXPECT_EQ(bytes.substr(14 * 170 + 100, 20), "EXACTLY TWENTY CHARS");

  const std::vector<AdminEntry> entries = parseAdminFile(adm());
  ASSERT_EQ(entries.size(), 1u);
  // The expected entry is written and parsed once itself, so both sides have been through the same
  // stored form.
  EXPECT_EQ(
      entries[0],
      parseAdminRecord(serialiseAdminRecord(tableAdminEntry("B:CUSTOMER", "B:MYTAB", "ADM1"))));
  // Registry records are 80 bytes long, and a byte 1 at the start of the next record marks the end
  // of the entries.
  EXPECT_EQ(adm().substr(80, 2), "\x01 ");
}

TEST_F(SelectionTables, ATableCopiedToAnotherDriveLoads) {
  specify();
  save("B:MYTAB.SEL");
  fs::copy_file(root_ / "b" / "MYTAB.SEL", root_ / "a" / "MYTAB.SEL");
  SharedState other = state_;
  // The table was saved for B:CUSTOMER.SCR, so the comparison of screen names must leave out the
  // drive.
  other.fields.screenFileName = "A:CUSTOMER.SCR";
  EXPECT_EQ(loadTable(other, drives_, "A:MYTAB.SEL").outcome, TableLoad::Loaded);
}

TEST_F(SelectionTables, KeysAreFittedToShorterItemsAndTheKeyLengthFollows) {
  specify();  // key 1 on item 3 (length 12), key 2 on item 2 from 3 for 5
  state_.report.sortKeys.at(1, 2) = 5;
  state_.report.sortKeys.at(1, 3) = 8;
  save("B:MYTAB.SEL");
  SharedState shorter = state_;
  shorter.fields.fieldAttr.at(3, attr::kLength) = 4;  // start 5 is now beyond it
  shorter.fields.fieldAttr.at(2, attr::kLength) = 6;  // 3..7 reaches past it
  ASSERT_EQ(loadTable(shorter, drives_, "B:MYTAB.SEL").outcome, TableLoad::Loaded);
  // A start beyond the item's end cannot be kept, so the key falls back to the whole item, 1 for
  // 4. Key 2 still starts inside its item and is only cut: from 3 to the end at 6 leaves 4.
  EXPECT_EQ(shorter.report.sortKeys.at(1, 2), 1);
  EXPECT_EQ(shorter.report.sortKeys.at(1, 3), 4);
  EXPECT_EQ(shorter.report.sortKeys.at(2, 2), 3);
  EXPECT_EQ(shorter.report.sortKeys.at(2, 3), 4);
  EXPECT_EQ(shorter.report.sortKeyLength, 4 + 6);
  // The break on key 1 has its own copy of the length, which has to follow the fitted key.
  EXPECT_EQ(shorter.report.breakFields.at(1, 3), 4);
}

TEST_F(SelectionTables, DateUsageCodesAreNeverRestored) {
  specify();
  setUsageCode(state_, 1, 11);
  setUsageCode(state_, 4, 12);
  setUsageCode(state_, 5, 5);
  save("B:MYTAB.SEL");
  SharedState other = state_;
  // The loading state holds other codes than the file. Codes 11 and 12 do not replace the 4s, and
  // the 5 saved for item 5 does not replace its 0, whereas in the round trip above a saved 8 does
  // replace a 4.
  setUsageCode(other, 1, 4);
  setUsageCode(other, 4, 4);
  setUsageCode(other, 5, 0);
  ASSERT_EQ(loadTable(other, drives_, "B:MYTAB.SEL").outcome, TableLoad::Loaded);
  EXPECT_EQ(usageCodeOf(other, 1), 4);
  EXPECT_EQ(usageCodeOf(other, 4), 4);
  EXPECT_EQ(usageCodeOf(other, 5), 0);
}

TEST_F(SelectionTables, FailedLoadsLeaveStateAndFilesAlone) {
  specify();
  save("B:MYTAB.SEL");
  const SharedState before = state_;

  EXPECT_EQ(loadTable(state_, drives_, "B:NONE.SEL").outcome, TableLoad::Invalid);
  // Trying to open a missing table must not leave an empty file behind.
  EXPECT_FALSE(fs::exists(root_ / "b" / "NONE.SEL"));

  std::ofstream(root_ / "b" / "JUNK.SEL") << "no markers here";
  EXPECT_EQ(loadTable(state_, drives_, "B:JUNK.SEL").outcome, TableLoad::Invalid);
  EXPECT_TRUE(fs::exists(root_ / "b" / "JUNK.SEL"));

  SharedState other = state_;
  other.fields.screenFileName = "B:ORDERS.SCR";
  // The file is a proper table here, but made for another screen or, below, for a different number
  // of items. That is reported apart from a file that is no table.
  EXPECT_EQ(loadTable(other, drives_, "B:MYTAB.SEL").outcome, TableLoad::Incompatible);
  SharedState fewer = state_;
  fewer.fields.fieldCount = 9;
  EXPECT_EQ(loadTable(fewer, drives_, "B:MYTAB.SEL").outcome, TableLoad::Incompatible);

  // A damaged condition: item 50 in the compiled query.
  std::string bytes = readWholeFile(root_ / "b" / "MYTAB.SEL");
  // Value 2 of a condition is its item number. 1050 is stored as bytes 1A and 04, and item 50 is
  // past the ten items, so the stored query is checked before it is taken over.
  const size_t at = 11 * 170 + 2;  // record 12, condition 1, value 2
  bytes[at] = static_cast<char>((1000 + 50) & 0xFF);
  bytes[at + 1] = static_cast<char>((1000 + 50) >> 8);
  writeFileAtomic(root_ / "b" / "BAD.SEL", bytes);
  EXPECT_EQ(loadTable(state_, drives_, "B:BAD.SEL").outcome, TableLoad::Incompatible);
  // Covers the missing, the unmarked and the damaged table, all loaded into state_ itself; the
  // whole state is compared, so a partly applied load would show.
  EXPECT_EQ(state_, before);
}

TEST_F(SelectionTables, TheRegistryRefusesANameOfAnotherScreenUnderAnyAccessName) {
  specify();
  save("B:MYTAB.SEL");
  RegistryCheck again = checkRegistry(state_, drives_, kFormAdm, "B:MYTAB.SEL");
  EXPECT_EQ(again.state, RegistryState::ExistingEntry);
  EXPECT_EQ(again.record, 1);

  SharedState other = state_;
  other.fields.screenFileName = "B:ORDERS.SCR";
  other.handover.currentAccess = "ADM2";
  // Neither the other access name nor the other drive helps: the name already belongs to a table
  // of another screen.
  EXPECT_EQ(checkRegistry(other, drives_, kFormAdm, "A:MYTAB.SEL").state, RegistryState::InUse);

  SharedState otherAccess = state_;
  otherAccess.handover.currentAccess = "ADM2";
  const RegistryCheck shared = checkRegistry(otherAccess, drives_, kFormAdm, "B:MYTAB.SEL");
  // For the same screen, a second access name gets its own entry in the next record, so two
  // entries can name one file.
  EXPECT_EQ(shared.state, RegistryState::NewEntry);
  EXPECT_EQ(shared.record, 2);
}

TEST_F(SelectionTables, AnUnreadableRegistryIsNeverWritten) {
  // A directory in place of the registry cannot be read as a file. This must differ from a missing
  // registry, which counts as new and would be written.
  fs::create_directories(root_ / "b" / "FORM.ADM");
  specify();
  EXPECT_EQ(checkRegistry(state_, drives_, kFormAdm, "B:MYTAB.SEL").state,
            RegistryState::Unreadable);
  EXPECT_TRUE(fs::is_directory(root_ / "b" / "FORM.ADM"));
}

TEST_F(SelectionTables, DeletingKeepsAFileThatAnotherEntryStillNames) {
  specify();
  save("B:MYTAB.SEL");
  save("B:SECOND.SEL");
  SharedState otherAccess = state_;
  otherAccess.handover.currentAccess = "ADM2";
  // The registry now reads MYTAB for ADM1, SECOND for ADM1 and MYTAB for ADM2, with the first and
  // third naming the same file.
  saveTable(otherAccess, drives_, kFormAdm, "B:MYTAB.SEL");
  ASSERT_EQ(parseAdminFile(adm()).size(), 3u);

  TableDeletion d = deleteTable(state_, drives_, kFormAdm, "B:MYTAB.SEL");
  EXPECT_TRUE(d.entryRemoved);
  // The entry of ADM2 still needs the file, so only the record goes.
  EXPECT_FALSE(d.fileRemoved);
  EXPECT_TRUE(fs::exists(root_ / "b" / "MYTAB.SEL"));
  std::vector<AdminEntry> left = parseAdminFile(adm());
  ASSERT_EQ(left.size(), 2u);
  EXPECT_TRUE(sameStoredName(left[0].entryName, "B:MYTAB"));  // the last entry moved up
  EXPECT_EQ(left[0].accessName, "ADM2");
  EXPECT_TRUE(sameStoredName(left[1].entryName, "B:SECOND"));

  d = deleteTable(otherAccess, drives_, kFormAdm, "B:MYTAB.SEL");
  // With the last entry for the name gone, the file is deleted too.
  EXPECT_TRUE(d.fileRemoved);
  EXPECT_FALSE(fs::exists(root_ / "b" / "MYTAB.SEL"));
  left = parseAdminFile(adm());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(sameStoredName(left[0].entryName, "B:SECOND"));
}

TEST_F(SelectionTables, RegisteredNamesListOnlyThisScreensEntriesOfTheKind) {
  specify();
  save("B:MYTAB.SEL");
  std::string bytes = adm();
  // Cut back to the first record, which drops the end marker; entries added behind that marker
  // would not count.
  bytes.resize(80);
  bytes += serialiseAdminRecord(formAdminEntry("B:CUSTOMER", "B:LETTER", "ADM1", "A FORM"));
  bytes += serialiseAdminRecord(tableAdminEntry("B:ORDERS", "B:OTHER", "ADM1"));
  writeFileAtomic(root_ / "b" / "FORM.ADM", bytes);
  // The entry for ORDERS is left out because of its screen and the form because of its kind; names
  // come back without their drive.
  EXPECT_EQ(registeredNames(state_, drives_, kFormAdm, kKindTable),
            std::vector<std::string>{"MYTAB"});
  EXPECT_EQ(registeredNames(state_, drives_, kFormAdm, kKindForm),
            std::vector<std::string>{"LETTER"});
  // A missing registry gives an empty list, not an error.
  EXPECT_TRUE(registeredNames(state_, drives_, "B:NOFILE.ADM", kKindTable).empty());
}

}  // namespace
}  // namespace lister
