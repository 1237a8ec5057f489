/*
 * Builds the sample database from its sources and reads it back with the format parsers, checking
 * that the files agree with each other. The suite makes the sample once and its tests only read
 * it. SCREEN.ADM and FORM.ADM are the starting points: their entries lead to the screens,
 * procedures, forms and tables whose files are then opened. Other tests compare two builds byte by
 * byte and look into the relation indexes, the help file and the program directory.
 */
#include "tools/sample_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "formats/admin_file.h"
#include "formats/byte_codec.h"
#include "formats/control_file.h"
#include "formats/data_record.h"
#include "formats/form_file.h"
#include "formats/paged_index.h"
#include "formats/procedure_file.h"
#include "formats/relation_index.h"
#include "formats/relation_lines.h"
#include "formats/screen_definition.h"
#include "formats/selection_table.h"
#include "platform/file_ops.h"
#include "platform/temp_dir.h"
#include "tools/help_source.h"

namespace lister {
namespace {

namespace fs = std::filesystem;

// Keys are paths relative to the directory, so two trees in different places can be compared.
std::map<std::string, std::string> allFiles(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = readWholeFile(e.path());
  return files;
}

// The directory and its path are static because making the sample is costly next to reading it. A
// test that changed a file here would disturb the tests after it.
class SampleDatabase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    temp_ = new testing::TempDir;
    dir_ = new fs::path(temp_->path() / "sample");
    makeSample(*dir_, LISTER_SAMPLE_DIR);
  }
  static void TearDownTestSuite() {
    delete dir_;
    delete temp_;
  }
  static std::string data(const std::string& name) { return readWholeFile(*dir_ / "data" / name); }
  static testing::TempDir* temp_;
  static fs::path* dir_;
};
testing::TempDir* SampleDatabase::temp_ = nullptr;
fs::path* SampleDatabase::dir_ = nullptr;

TEST_F(SampleDatabase, IsTheSameBytesOnEveryRun) {
  const testing::TempDir other;
  const fs::path again = other.path() / "sample";
  makeSample(again, LISTER_SAMPLE_DIR);
  const auto first = allFiles(*dir_), second = allFiles(again);
  EXPECT_EQ(first.size(), second.size());
  // With equal sizes and each first name found in the second map, the sets of names are the same.
  // A missing name makes at() throw, which fails the test.
  for (const auto& [name, bytes] : first) EXPECT_EQ(bytes, second.at(name)) << name;
}

TEST_F(SampleDatabase, EveryRegisteredScreenReadsBackWithItsDataAndIndex) {
  const std::vector<AdminEntry> entries = parseAdminFile(data("SCREEN.ADM"));
  std::set<std::string> access, kinds;
  int masters = 0;
  for (const AdminEntry& e : entries) {
    access.insert(e.accessName);
    kinds.insert(e.entryKind);
    // Stored names carry a drive prefix such as "B:" and are padded with blanks, so both are taken
    // off to get the file name.
    const std::string name(upToBlank(e.entryName.substr(2)));
    const std::string master(upToBlank(e.masterName.substr(2)));
    // A procedure entry has a .PRC file and no screen definition, so it must leave the loop before
    // the .SCR file is read.
    if (e.entryKind == "PC") {
      EXPECT_FALSE(parseProcedureFile(data(name + ".PRC"), 20).empty()) << name;
      continue;
    }
    const std::vector<ScreenItem> items = parseScreenDefinition(data(name + ".SCR"));
    ASSERT_FALSE(items.empty()) << name;
    // Views and screens that belong to another master have no records of their own to check here.
    if (e.entryKind == "DB" || master != name) continue;
    ++masters;
    // A master screen: its records are exactly its fields long, its index holds every record
    // once in key order.
    const std::string dat = data(name + ".DAT");
    const int recordLength = recordLengthOf(items);
    // This must hold before the division below, since a remainder would mean that records and
    // fields are out of step.
    ASSERT_EQ(dat.size() % static_cast<size_t>(recordLength), 0u) << name;
    const int records = static_cast<int>(dat.size()) / recordLength;
    EXPECT_GE(records, name == "SUPPLIER" ? 20 : 150) << name;
    const ControlFile control = parseControlFile(data(name + ".CTL"));
    EXPECT_EQ(control.values.ctlValue2, records);
    EXPECT_EQ(control.values.ctlKeyLength, keyLengthOf(items));
    // An index entry is a two-byte record number followed by the key, hence the 2 added to the key
    // length.
    const std::vector<std::string> index =
        readIndexEntries(control, data(name + ".IND"), 2 + keyLengthOf(items), 256);
    ASSERT_EQ(static_cast<int>(index.size()), records) << name;
    std::set<int> seen;
    std::string previous;
    for (const std::string& entry : index) {
      const int r = getInt16(entry, 0, "test");
      // Record numbers start at 1. The range is asserted first because the number is used below to
      // find the record: record 1 starts at byte 0, record 3 at twice the record length.
      ASSERT_TRUE(r >= 1 && r <= records);
      seen.insert(r);
      const std::string key = entry.substr(2);
      EXPECT_EQ(key, recordKey(items, std::string_view(dat).substr(
                                          static_cast<size_t>((r - 1) * recordLength),
                                          static_cast<size_t>(recordLength))));
      // Equal neighbours pass, so this proves the order but not that keys differ.
      EXPECT_LE(previous, key);
      previous = key;
    }
    // The index has as many entries as there are records, so a record listed twice would leave
    // another out and make this set smaller.
    EXPECT_EQ(static_cast<int>(seen.size()), records);
  }
  EXPECT_EQ(masters, 12);  // six files under two access names
  EXPECT_EQ(access, (std::set<std::string>{"ADM1", "USR2"}));
  EXPECT_EQ(kinds, (std::set<std::string>{"AL", "UP", "BR", "DB", "PC"}));
  // Secondary indexes order by their key field.
  const ControlFile cts = parseControlFile(data("ORDERS.CTS"));
  EXPECT_EQ(cts.values.ctlKeyLength, 6);
  // Entries are 8 bytes: the record number and a key of 6.
  const std::vector<std::string> byCustomer = readIndexEntries(cts, data("ORDERS.INS"), 8, 256);
  EXPECT_EQ(byCustomer.size(), 400u);
  // The comparison skips the two record number bytes, which are not part of the order; many orders
  // can share a customer, and equal keys still count as sorted.
  EXPECT_TRUE(std::is_sorted(
      byCustomer.begin(), byCustomer.end(),
      [](const std::string& a, const std::string& b) { return a.substr(2) < b.substr(2); }));
}

// Comparing multisets requires each type from 1 to 7 exactly once over the six masters, so a
// relation added to the sample needs a change here too.
TEST_F(SampleDatabase, RelationIndexesUseEverySevenTypesAndOneDupLine) {
  std::multiset<int> types;
  int dup = 0;
  for (const char* master : {"CUSTOMER", "ORDERS", "ORDLINE", "PRODUCT", "SUPPLIER", "PAYMENT"}) {
    const std::string ctr = data(std::string(master) + ".CTR");
    const RelationHeader header = parseRelationHeader(ctr);
    ASSERT_GE(header.relationCount, 1);
    EXPECT_FALSE(header.usableForReports(128));  // built by the operator
    EXPECT_NE(ctr[152], ' ');                    // the view's master in slot 8 of line 1
    for (int r = 1; r <= header.relationCount; ++r) {
      const RelationLine line =
          parseRelationLine(std::string_view(ctr).substr(static_cast<size_t>(r - 1) * 256, 256), r);
      types.insert(line.type);
      dup += line.duplicates ? 1 : 0;
    }
  }
  EXPECT_EQ(types, (std::multiset<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(dup, 1);
}

TEST_F(SampleDatabase, ViewsFormsTablesHelpAndGlyphsReadBack) {
  std::set<std::string> formulas;
  for (const AdminEntry& e : parseAdminFile(data("SCREEN.ADM")))
    if (e.entryKind == "DB")
      for (const ScreenItem& item :
           parseScreenDefinition(data(std::string(upToBlank(e.entryName.substr(2))) + ".SCR")))
        if (item.source.empty()) formulas.insert(item.header.substr(0, item.header.find(' ')));
  // Items without a source are the computed ones. Only the first word of the header is kept, and a
  // header without a blank is taken whole because find then returns npos.
  EXPECT_EQ(formulas, (std::set<std::string>{"COMPUTE", "COMPUTE-DATE", "TALLY"}));

  std::set<std::string> labels;
  bool largeLetters = false;
  const std::vector<AdminEntry> forms = parseAdminFile(data("FORM.ADM"));
  for (const AdminEntry& e : forms) {
    const std::string name(upToBlank(e.entryName.substr(2)));
    // FORM.ADM also registers selection tables. Their file is a .SEL, so they are checked here and
    // kept away from the form parser.
    if (e.entryKind == "TB") {
      const SelectionTable t = parseSelectionTable(data(name + ".SEL"), 60);
      // The table must point back at the screen that its own entry names as master.
      EXPECT_TRUE(sameStoredName(t.screenFileName, std::string(trimRight(e.masterName)) + ".SCR"));
      EXPECT_FALSE(t.formFileName.empty());
      continue;
    }
    for (const FormItem& item : parseFormFile(data(name + ".FRM"))) {
      labels.insert(item.label);
      largeLetters = largeLetters || item.style == 4;
    }
  }
  // A set of labels over all the forms is enough, as it does not matter which form holds which
  // label.
  for (const char* label : {"PAGE:", "TALLY:", "MM/DD/YY:", "BOTTOM MARGIN:", "FORM END:"})
    EXPECT_TRUE(labels.count(label)) << label;
  EXPECT_TRUE(largeLetters);

  const std::string help = readWholeFile(*dir_ / "prog" / "LISTHELP.HLP");
  // Help records have a fixed length with no separators, so a remainder would shift each topic
  // read after the fault.
  ASSERT_EQ(help.size() % kHelpRecordLength, 0u);
  std::set<std::string> topics;
  for (size_t at = 0; at < help.size(); at += kHelpRecordLength)
    topics.insert(std::string(trimRight(help.substr(at, kHelpIdLength))));
  for (const char* t :
       {"0.00.1", "0.06",   "0.06.1", "0.06.2", "1.00", "1.07.4", "2.02.3", "2.03.2", "2.03.3",
        "2.03.4", "2.04",   "2.05",   "2.06",   "2.07", "2.08",   "2.08.2", "4.01",   "4.03",
        "4.03.2", "4.03.3", "4.03.4", "4.04",   "4.06", "A",      "B",      "C",      "D"})
    EXPECT_TRUE(topics.count(t)) << t;
  // The size must be exactly 36 * 7 * 6 = 1512 bytes.
  EXPECT_EQ(readWholeFile(*dir_ / "prog" / "LETTERS.LOG").size(), 36u * 7u * 6u);
  EXPECT_NE(readWholeFile(*dir_ / "lister.toml").find("A = \"prog\""), std::string::npos);
}

}  // namespace
}  // namespace lister
