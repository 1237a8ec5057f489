/*
 * Checks the writers that turn small text sources into relation indexes, forms and procedures, and
 * that register forms and procedures in FORM.ADM and SCREEN.ADM. The sample database, made once
 * for the suite, supplies the expected bytes, while each test writes into a directory of its own.
 * The first tests show that good sources give the sample's files, the later ones that a repeated
 * write replaces its entry and that a bad source leaves the directory as it was.
 */
#include "tools/source_writers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "formats/admin_file.h"
#include "formats/form_file.h"
#include "formats/relation_index.h"
#include "formats/relation_lines.h"
#include "platform/file_ops.h"
#include "platform/temp_dir.h"
#include "tools/sample_database.h"

namespace lister {
namespace {

namespace fs = std::filesystem;

// Names are compared before and after a refused write, to show that no file was added or removed.
std::set<std::string> fileNames(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// The sample database is the fixture: each verb fed the source equivalent to one of the
// sample's files writes its bytes.
class SourceWriters : public ::testing::Test {
 protected:
  // The sample is read-only for the tests, so one copy serves them all.
  static void SetUpTestSuite() {
    temp_ = new testing::TempDir;
    sample_ = new fs::path(temp_->path() / "sample");
    makeSample(*sample_, LISTER_SAMPLE_DIR);
  }
  static void TearDownTestSuite() {
    delete sample_;
    delete temp_;
  }
  // GoogleTest makes a new fixture object for each test, so outDir_ starts empty. The views are
  // copied in because the writers get only this directory, and a form finds its field numbers in
  // the view's definition.
  void SetUp() override {
    out_ = outDir_.path();
    for (const char* view : {"ORDDETL.SCR", "CUSTVIEW.SCR"})
      fs::copy_file(*sample_ / "data" / view, out_ / view);
  }
  static std::string sample(const std::string& name) {
    return readWholeFile(*sample_ / "data" / name);
  }
  std::string written(const std::string& name) const { return readWholeFile(out_ / name); }

  static testing::TempDir* temp_;
  static fs::path* sample_;
  testing::TempDir outDir_;
  fs::path out_;
};
testing::TempDir* SourceWriters::temp_ = nullptr;
fs::path* SourceWriters::sample_ = nullptr;

TEST_F(SourceWriters, RelationsWriteTheSampleRelationIndexes) {
  struct Case {
    const char* master;
    const char* source;
  };
  // The sources differ in spelling on purpose: a comment line, lower case, a drive prefix and a
  // CRLF line end must all lead to the same bytes as the sample.
  const Case cases[] = {
      {"CUSTOMER",
       "# orders and payments of a customer\nORDERS/ORDBYCUS|CUSTOMER|1\n"
       "payment/paybycus|b:customer/CUSTOMER|5\n"},
      {"ORDERS", "ORDLINE|ORDERS|2|DUP\n"},
      {"PAYMENT", "CUSTOMER|PAYMENT/PAYBYCUS|7\r\n"},
  };
  for (const Case& c : cases) {
    // The 128 gives lines of 256 bytes, the size the sample's indexes have.
    writeRelations(out_, c.master, c.source, 128);
    EXPECT_EQ(written(std::string(c.master) + ".CTR"), sample(std::string(c.master) + ".CTR"))
        << c.master;
  }
}

TEST_F(SourceWriters, RelationLineToSeveralFilesFillsTheSlotsEndingAtEight) {
  writeRelations(out_, "CUSTOMER",
                 "ORDERS|CUSTOMER|1\nPAYMENT|CUSTOMER ORDERS|4|DUP\nSUPPLIER|ORDERS|6\n", 100);
  const std::string bytes = written("CUSTOMER.CTR");
  // Three lines of 200 bytes, twice the 100 passed above.
  ASSERT_EQ(bytes.size(), 3u * 200);
  const RelationHeader header = parseRelationHeader(bytes);
  EXPECT_EQ(header.relationCount, 3);
  // Writing the relations only defines them, so the count of tuples is still zero.
  EXPECT_EQ(header.tupleCount, 0);
  const RelationLine line = parseRelationLine(std::string_view(bytes).substr(200, 200), 2);
  EXPECT_EQ(line.slot(6).masterName, "          ");
  EXPECT_EQ(line.slot(7).masterName, "B:CUSTOMER");
  EXPECT_EQ(line.slot(8).masterName, "B:ORDERS  ");
  EXPECT_EQ(line.slot(9).entryName, "B:PAYMENT ");
  EXPECT_TRUE(line.duplicates);
  EXPECT_EQ(line.type, 4);
}

// An item line has six values, among them the label first, the row second, the view's field
// fourth, then length and style. The label or the field may be empty, but not both. HEADER, DETAIL
// and TOTALS say where the items below them belong.
const char* const kCardForm =
    "SCREEN|CUSTVIEW\nDESCRIPTOR|CUSTOMER CARDS\n"
    "HEADER\nCUSTOMER CARD:|1|5||0|1\nMM-DD-YY:|1|60||0|1\n|3|5|STATE:|2|4\n"
    "DETAIL\nCUSTOMER: |12|5|CUST NO:|6|1\nNAME: |13|5|NAME:|24|3\n"
    "CREDIT: |14|5|CREDIT LIMIT:|9|1\nAVAILABLE: |15|5|AVAILABLE:|10|1\nUNDERLINE:|16|5||0|1\n"
    "TOTALS\nCARDS PRINTED:|18|5||0|1\nTALLY:|18|20||5|1\nFORM END:|33|1||0|1\n";

TEST_F(SourceWriters, FormWritesTheSampleFormWithFieldsNumberedByTheView) {
  writeForm(out_, "CUSTCARD", kCardForm, "ADM1");
  EXPECT_EQ(written("CUSTCARD.FRM"), sample("CUSTCARD.FRM"));
  const std::vector<FormItem> items = parseFormFile(written("CUSTCARD.FRM"));
  EXPECT_EQ(items[6].field, 8);  // AVAILABLE: is the view's eighth field
  // The expected entry is serialised and parsed again so that it has the same blank padding as one
  // read from the file.
  EXPECT_EQ(parseAdminFile(written("FORM.ADM")),
            std::vector<AdminEntry>{parseAdminRecord(serialiseAdminRecord(
                formAdminEntry("B:CUSTVIEW", "B:CUSTCARD", "ADM1", "CUSTOMER CARDS")))});
}

TEST_F(SourceWriters, WritingAgainReplacesTheEntryOfTheSameNameAndAccess) {
  writeForm(out_, "CUSTCARD", kCardForm, "ADM1");
  writeForm(out_, "CUSTCARD", kCardForm, "USR2");
  // The third write has the name and access of the first, so it must replace that entry in its
  // place: two entries remain, ADM1 still before USR2.
  writeForm(out_, "CUSTCARD", kCardForm, "ADM1");
  writeProcedure(out_, "RUN", "CUSTVIEW|||VIEW\n", "ADM1", "FIRST");
  writeProcedure(out_, "RUN", "CUSTVIEW|||VIEW\n", "ADM1", "SECOND");
  const std::vector<AdminEntry> forms = parseAdminFile(written("FORM.ADM"));
  ASSERT_EQ(forms.size(), 2u);
  EXPECT_EQ(forms[0].accessName, "ADM1");
  EXPECT_EQ(forms[1].accessName, "USR2");
  const std::string formAdm = written("FORM.ADM");
  // What follows the two records is a terminator made from the last entry, so it has to be
  // rewritten whenever the list changes.
  EXPECT_EQ(formAdm.substr(2 * kAdminRecordSize), formAdminTerminator(forms[1]));
  const std::vector<AdminEntry> screens = parseAdminFile(written("SCREEN.ADM"));
  ASSERT_EQ(screens.size(), 1u);
  // The blank after SECOND belongs to the padding of the descriptor. The single entry shows that
  // the first one was replaced.
  EXPECT_EQ(screens[0].descriptor.substr(0, 7), "SECOND ");
}

TEST_F(SourceWriters, ProcedureWritesTheSampleProceduresAndTheirEntries) {
  writeProcedure(out_, "CUSTRUN", "CUSTVIEW|BYSTATE|F|VIEW\nORDDETL|||BUILD\nCUSTORD||W|VIEW\n",
                 "ADM1", "MONTH-END CUSTOMER REPORTS");
  writeProcedure(out_, "SCRNRUN", "# on screens\nCUSTOMER|||MASTER\nORDBYCUS|||ALTERNATE\n", "ADM1",
                 "ORDERS BY CUSTOMER SCREENS");
  EXPECT_EQ(written("CUSTRUN.PRC"), sample("CUSTRUN.PRC"));
  EXPECT_EQ(written("SCRNRUN.PRC"), sample("SCRNRUN.PRC"));
  std::vector<AdminEntry> sampleEntries;
  // The sample registers its entries under two access names and mixes procedures with screens, so
  // only the procedures of ADM1 are comparable. Vector equality also checks their order.
  for (const AdminEntry& e : parseAdminFile(sample("SCREEN.ADM")))
    if (e.entryKind == kKindProcedure && e.accessName == "ADM1") sampleEntries.push_back(e);
  EXPECT_EQ(parseAdminFile(written("SCREEN.ADM")), sampleEntries);
}

TEST_F(SourceWriters, BadSourcesAreRefusedWithTheirLineAndNothingIsWritten) {
  enum Verb { Relations, Form, Procedure };
  struct Case {
    Verb verb;
    const char* source;
    const char* message;
  };
  const Case cases[] = {
      {Relations, "", "no relationship lines"},
      {Relations, "ORDERS|CUSTOMER\n", "line 1: 2 values"},
      {Relations, "ORDERS|CUSTOMER|8\n",
       "line 1: relation type \"8\" must be a number from 1 to 7"},
      {Relations, "ORDERS|CUSTOMER|1|DUPE\n", "line 1: the fourth value is DUP"},
      {Relations, "ORDERS|PRODUCT|1\n", "line 1: the first line relates to the master CUSTOMER"},
      {Relations, "ORDERS|CUSTOMER|1\n\nPAYMENT|PRODUCT|5\n",
       "line 3: 103- RELATE B:PRODUCT TO B:PAYMENT IS INCORRECT"},
      {Relations, "ORDERS|CUSTOMER ORDERS|1\n", "line 1: relationship line 1 relates to 1 to 1"},
      {Relations, "ORDERS/ORD.BY|CUSTOMER|1\n", "line 1: 160-NAME NOT VALID: \"ORD.BY\""},
      {Relations, "A|CUSTOMER|1\nB|A|1\nC|B|1\nD|C|1\nE|D|1\nF|E|1\nG|F|1\nH|G|1\nI|H|1\n",
       "line 9: a relation index holds at most 8 lines"},
      {Form, "DETAIL\n|5|1|CUST NO:|6|1\n", "no SCREEN line"},
      {Form, "SCREEN|CUSTVIEW\n", "no items"},
      {Form, "SCREEN|CUSTVIEW\nNAME:|1|1||0|1\n", "line 2: an item before HEADER"},
      {Form, "SCREEN|CUSTVIEW\nFOOTER\n", "line 2: \"FOOTER\" is not HEADER, DETAIL or TOTALS"},
      {Form, "SCREEN|CUSTVIEW\nDETAIL\n|5|1|PHONE:|6|1\n",
       "line 3: B:CUSTVIEW has no field \"PHONE:\""},
      {Form, "SCREEN|CUSTVIEW\nDETAIL\nX|0|1||0|1\n", "line 3: row \"0\" must be a number"},
      {Form, "SCREEN|CUSTVIEW\nDETAIL\nX|1|1||0|5\n", "line 3: style \"5\""},
      {Form, "SCREEN|CUSTVIEW\nDETAIL\nX|1|1||-2|1\n", "line 3: length \"-2\""},
      {Form, "SCREEN|CUSTVIEW\nDETAIL\n|1|1||0|1\n", "line 3: an item needs a label or a field"},
      {Form, "SCREEN|CUSTVIEW\nDETAIL\nX|1|1|0|1\n", "line 3: 5 values separated by \"|\", 6"},
      {Form,
       "SCREEN|CUSTVIEW\nDESCRIPTOR|"
       "0123456789012345678901234567890123456789X\n",
       "line 2: a descriptor holds 40 characters"},
      {Procedure, "# nothing\n", "no steps"},
      {Procedure, "CUSTVIEW||F\n", "line 1: 3 values"},
      {Procedure, "CUSTVIEW||F|REPORT\n", "line 1: \"REPORT\" is not VIEW, BUILD, MASTER"},
      {Procedure, "CUSTOMER|||MASTER\nCUSTVIEW|||VIEW\n",
       "line 2: a view step in a screen procedure"},
      {Procedure, "CUSTVIEW|||VIEW\nCUSTOMER|||ALTERNATE\n",
       "line 2: a screen step in a view procedure"},
      {Procedure, "CUSTVIEW||\"F|VIEW\n", "line 1: output letters hold no \""},
      {Procedure, "CUSTVIEW|BY STATE||VIEW\n", "160-NAME NOT VALID: \"BY STATE\""},
  };
  // Taken once, after the two views were copied in, since no case may change the set.
  const std::set<std::string> before = fileNames(out_);
  for (const Case& c : cases) {
    try {
      if (c.verb == Relations) writeRelations(out_, "CUSTOMER", c.source, 128);
      if (c.verb == Form) writeForm(out_, "CUSTCARD", c.source, "ADM1");
      if (c.verb == Procedure) writeProcedure(out_, "RUN", c.source, "ADM1", "RUN");
      // Reached only when the writer accepted the source. An exception of another type is not
      // caught and also fails the test.
      ADD_FAILURE() << "accepted: " << c.source;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.source << "\ngave: " << e.what();
    }
    // Checked after each case so that a leftover file is blamed on the source that caused it.
    EXPECT_EQ(fileNames(out_), before) << c.source;
  }
}

TEST_F(SourceWriters, ProcedureLongerThanTheStepsRunIsRefused) {
  std::string source;
  // The loop runs from 0 to 20 inclusive, giving 21 steps, one more than the 20 allowed.
  for (int i = 0; i <= 20; ++i) source += "CUSTVIEW|||VIEW\n";
  EXPECT_THROW(writeProcedure(out_, "RUN", source, "ADM1", "RUN"), std::runtime_error);
  // The step limit must be checked before the procedure file is created.
  EXPECT_FALSE(fileExists(out_ / "RUN.PRC"));
}

}  // namespace
}  // namespace lister
