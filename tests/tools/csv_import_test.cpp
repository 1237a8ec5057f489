/*
 * Imports small CSV texts into a temporary directory and checks the files written or the messages
 * of a refusal. The fixture's import always uses the name SALES, so a second import in one test
 * meets the files of the first. Refused texts go through refusal, which also compares the
 * directory before and after.
 */
#include "tools/csv_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "formats/admin_file.h"
#include "formats/relation_index.h"
#include "formats/relation_lines.h"
#include "formats/screen_definition.h"
#include "platform/file_ops.h"
#include "platform/temp_dir.h"

namespace lister {
namespace {

namespace fs = std::filesystem;

// Every file of a directory with its bytes.
std::map<std::string, std::string> contents(const fs::path& dir) {
  std::map<std::string, std::string> all;
  for (const auto& e : fs::directory_iterator(dir))
    all[e.path().filename().string()] = readWholeFile(e.path());
  return all;
}

// The test framework makes a new object for each test, so each starts with its own directory.
class CsvImport : public ::testing::Test {
 protected:
  std::vector<std::string> import(const std::string& csv, bool replace = false) {
    ImportRequest r;
    r.name = "SALES";
    r.viewName = reportViewName(r.name);
    r.title = "SALES";
    r.replace = replace;
    return importCsvFile(csv, r, target());
  }
  // The messages of a refused import; the directory is as it was.
  std::vector<std::string> refusal(const std::string& csv, bool replace = false) {
    // Taken before the attempt, so that a file added, removed or changed by a refused import fails
    // the comparison.
    const auto before = contents(dir_.path());
    try {
      import(csv, replace);
    } catch (const ImportRefused& e) {
      EXPECT_EQ(contents(dir_.path()), before) << csv.substr(0, 60);
      return e.messages();
    }
    // Reached only when the import went through. The failure is recorded without ending the test,
    // and the caller gets an empty list.
    ADD_FAILURE() << "imported: " << csv.substr(0, 60);
    return {};
  }
  ImportTarget target() const {
    ImportTarget t;
    t.dataDir = dir_.path();
    return t;
  }
  std::string file(const std::string& name) const { return readWholeFile(dir_ / name); }

  testing::TempDir dir_;
};

TEST_F(CsvImport, WritesAReportViewAndItsBuiltRelationIndex) {
  const std::vector<std::string> summary = import("ID,NAME\nB2,Bob\nA1,Al\nC3,Cy\n");
  EXPECT_EQ(summary.front(), "  ID: text, length 2");
  const std::vector<AdminEntry> adm = parseAdminFile(file("SCREEN.ADM"));
  ASSERT_EQ(adm.size(), 2u);
  EXPECT_EQ(adm[0].entryKind, "AL");
  EXPECT_EQ(adm[1].entryName.substr(0, 8), "B:SALESV");
  EXPECT_EQ(adm[1].masterName.substr(0, 7), "B:SALES");
  EXPECT_EQ(adm[1].entryKind, "DB");

  const std::vector<ScreenItem> view = parseScreenDefinition(file("SALESV.SCR"));
  ASSERT_EQ(view.size(), 2u);
  EXPECT_EQ(view[0].source, "B:SALES.SCR");
  EXPECT_EQ(view[1].caption, "NAME:");

  // One line relating the file to itself, and its tuples in key order.
  const std::string ctr = file("SALES.CTR");
  // One header record and one tuple record of 256 bytes each, which is 128 two-byte numbers, the
  // block size asked about below.
  ASSERT_EQ(ctr.size(), 2u * 256);
  const RelationHeader h = parseRelationHeader(ctr.substr(0, 256));
  EXPECT_EQ(h.fileCount, 1);
  EXPECT_EQ(h.tupleCount, 3);
  EXPECT_EQ(h.relationCount, 1);
  EXPECT_EQ(h.lastRecord, 2);
  EXPECT_TRUE(h.usableForReports(128));
  const RelationLine line = parseRelationLine(ctr.substr(0, 256), 1);
  EXPECT_EQ(line.slot(8).masterName.substr(0, 7), "B:SALES");
  EXPECT_EQ(line.slot(9), line.slot(8));
  const std::vector<int> tuples =
      unpackTupleRecord(ctr.substr(256), 1, h.tuplesPerGroup * h.groupsPerRecord);
  // The rows become records 1 to 3 as they stand in the text: B2, A1, C3. In key order A1 comes
  // first, hence 2, 1, 3. Only the first three numbers are compared, since the rest of the record
  // is unused space.
  EXPECT_EQ(std::vector<int>(tuples.begin(), tuples.begin() + 3), (std::vector<int>{2, 1, 3}));
}

TEST_F(CsvImport, ARepeatedFirstColumnGetsARowNumberKey) {
  const std::vector<std::string> summary = import("CITY,N\nRome,1\nRome,2\n");
  EXPECT_EQ(summary[0],
            "  ROW NO: number, length 1, 0 decimals (the key, as CITY is blank, repeated or too "
            "long a caption)");
  // Each record is the row number, the city and N: 1, Rome, 1 and then 2, Rome, 2. Two rows need a
  // key of only one digit.
  EXPECT_EQ(file("SALES.DAT"), "1Rome12Rome2");
}

TEST_F(CsvImport, RefusalsListEveryProblemWithItsLineAndWriteNothing) {
  EXPECT_EQ(refusal("A,B\n1,2\n3\n4,5,6\n7,8\n"),
            (std::vector<std::string>{"line 3: 1 values, the caption row has 2",
                                      "line 4: 3 values, the caption row has 2"}));
  // The open quote runs over the line end to the end of the text, and the message names the line
  // where it began.
  EXPECT_EQ(refusal("A,B\n1,\"2\n3,4\n"),
            std::vector<std::string>{"line 2: a quoted value is not closed"});
  // The two bytes C3 98 are the UTF-8 form of U+00D8.
  EXPECT_EQ(refusal("A,B\n1,\xC3\x98l\n").front().rfind("line 2: character U+00D8", 0), 0u);
  EXPECT_EQ(refusal("\nA,B\n"),
            std::vector<std::string>{"line 2: no rows of data follow the caption row"});
  EXPECT_EQ(refusal("A,A\n1,2\n"),
            std::vector<std::string>{"line 1: columns 1 and 2 have the same caption A"});
  EXPECT_EQ(refusal("A,B\n" + std::string(150, 'x') + std::string(300, 'y') + ",1\n").front(),
            "line 2: column 1 (A:): 450 characters do not fit its 254 (--cut cuts them)");
  // One row more than the limit. The values are all different, so no repeated key comes into play.
  std::string many = "A\n";
  for (int i = 1; i <= 32768; ++i) many += std::to_string(i) + "\n";
  EXPECT_EQ(refusal(many), std::vector<std::string>{"32768 rows: a data file holds at most 32767"});
}

TEST_F(CsvImport, AnExistingNameIsReplacedOnlyWhenAskedAndThenInPlace) {
  import("ID,NAME\n1,a\n");
  const std::vector<std::string> refused = refusal("ID,NAME\n1,b\n");
  EXPECT_EQ(refused.front(), "B:SALES is in SCREEN.ADM (ADM1 AL)");
  EXPECT_EQ(refused.back(), "nothing was written; --replace replaces them");
  import("ID,NAME\n1,b\n2,c\n", true);
  // Replacing leaves the two entries of a first import, not four, and the data file holds only the
  // new rows: 1a is gone.
  EXPECT_EQ(parseAdminFile(file("SCREEN.ADM")).size(), 2u);
  EXPECT_EQ(file("SALES.DAT"), "1b2c");
}

}  // namespace
}  // namespace lister
