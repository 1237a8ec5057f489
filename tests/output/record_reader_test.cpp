#include "output/record_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "evaluate/formula_evaluation.h"
#include "formats/byte_codec.h"
#include "formats/control_file.h"
#include "formats/paged_index.h"
#include "foundation/query_tokens.h"
#include "foundation/table_slots.h"
#include "output/report_run_fixture.h"

namespace lister {
namespace {

class ReportReading : public test::ReportRun {
 protected:
  void SetUp() override {
    ReportRun::SetUp();
    s.report.reportStyle = 2;
    writeData({"SALEA1ANN    2", "SALEA1BOB    3", "SALEB2CID    5", "WORKC3DAN   10"});
  }

  // INDEX.SRT and CONTROL.SRT as the sort leaves them: 4-byte keys, pages of two entries, so
  // the pages are split and chained out of file order.
  void writeSortResult(int controlKeyLength) {
    PagedIndex index(IndexShape{4, 8, 2, 256});
    const std::pair<const char*, int> keys[] = {{"DDDD", 1}, {"BBBB", 2}, {"CCCC", 3}, {"AAAA", 4}};
    for (const auto& [key, record] : keys)
      index.insertEntry(int16Bytes(1, "lead") + key + int16Bytes(record, "record"));
    index.flushPage();
    writeFileAtomic(dir_ / "INDEX.SRT", index.fileImage());
    ControlFile control = index.controlFile(4, 0);
    control.values.ctlKeyLength = controlKeyLength;
    writeFileAtomic(dir_ / "CONTROL.SRT", serialiseControlFile(control));
    s.report.sortKeyLength = 4;
  }

  // Names of the detail lines in the order printed.
  std::string namesPrinted() const {
    std::string names;
    for (const char* n : {"ANN", "BOB", "CID", "DAN"}) {
      const auto at = printer.bytes().find(n);
      if (at != std::string::npos) names += std::to_string(at) + ":" + n + " ";
    }
    return names;
  }

  // Field `f` computed by formula 1, which is the single constant `value`.
  void constantFormula(int f, const std::string& value) {
    s.fields.fieldAttr.at(f, attr::kFileNumber) = 0;
    s.formula.formulaLink.at(3, 1, f) = 1001;
    s.formula.formulaConstants.at(1) = value;
    s.formula.formulaOperands.at(1, 1, 1) = 1;
    s.formula.formulaOperands.at(1, 1, 2) = static_cast<int>(value.size());
    s.formula.formulaTokens.at(1, 1, 1) = 1;
    s.formula.formulaTokenCount.at(1, 1) = 1;
  }
};

TEST_F(ReportReading, SortedRecordsComeInTheOrderOfTheIndexPages) {
  writeSortResult(4);
  run();
  const std::string& out = printer.bytes();
  const auto dan = out.find("DAN"), bob = out.find("BOB"), cid = out.find("CID"),
             ann = out.find("ANN");
  ASSERT_NE(ann, std::string::npos) << out;
  EXPECT_LT(dan, bob);
  EXPECT_LT(bob, cid);
  EXPECT_LT(cid, ann);
  EXPECT_NE(out.find(" 4  RECORDS PROCESSED"), std::string::npos);
  EXPECT_EQ(s.fields.pageCount, 2);
}

TEST_F(ReportReading, UnusableSortControlReadsNoStaleRecordsAndEndsWithTheCount) {
  struct Case {
    const char* what;
    int controlKeyLength;
    const char* control;  // the contents of CONTROL.SRT; nullptr: no such file
    const char* message;  // shown on the screen, "" for none
  };
  const Case cases[] = {
      {"missing CONTROL.SRT", 4, nullptr, "59-CANNOT READ FILE B:CONTROL"},
      {"empty CONTROL.SRT", 4, "", "59-CANNOT READ FILE B:CONTROL"},
      {"entries larger than a record", 300, "as sorted", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    printer = MemoryPrinter();
    writeSortResult(c.controlKeyLength);
    if (!c.control) std::filesystem::remove(dir_ / "CONTROL.SRT");
    if (c.control && !*c.control) writeFileAtomic(dir_ / "CONTROL.SRT", "");
    // The directory of an earlier run is still in the state block.
    s.fields.pageCount = 1;
    s.fields.pageDirectory.at(1, 1) = 1;
    s.fields.pageDirectory.at(1, 2) = 2;
    s.fields.pageDirectory.at(1, 3) = 0;
    EXPECT_EQ(run("{Enter}"), ProgramName::ListHome);
    EXPECT_EQ(console->keysLeft(), *c.message ? 0 : 1);
    EXPECT_EQ(namesPrinted(), "");
    const std::string closing = "\r\n 0  RECORDS PROCESSED\r\n\f";
    EXPECT_TRUE(printer.bytes().ends_with(closing)) << printer.bytes();
    if (*c.message) {
      EXPECT_NE(console->screen().text().find(c.message), std::string::npos);
    }
  }
}

TEST_F(ReportReading, ComputedFieldTextFitsItsLength) {
  struct Case {
    const char* value;
    const char* shown;
  };
  const Case cases[] = {
      {"123456.7", "*****"},  // the whole part does not fit
      {"12.345", "12.34"},    // decimals are cut, not rounded
      {"7", "7    "},
  };
  const int calc = test::addField(s, "CALC", 5, 0, 2);
  for (int f = 1; f < calc; ++f) s.report.fieldSelected.at(f) = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    printer = MemoryPrinter();
    constantFormula(calc, c.value);
    writeData({"SALEA1ANN    2"});
    run();
    EXPECT_NE(printer.bytes().find("\r\n" + std::string(c.shown) + " \r\n"), std::string::npos)
        << printer.bytes();
  }
}

// A list report fills only what it reads from its records: each case reads QTY or DEPT, which
// are not printed, in one more way.
TEST_F(ReportReading, AListReportTakesTheFieldsItsQueryBreaksAndComputedFieldsRead) {
  using namespace querycode;
  struct Case {
    const char* what;
    std::function<void()> setUp;
    const char* printed;  // the detail and break lines, blanks trimmed, "|" after each
  };
  const Case cases[] = {
      {"query on a field not printed",
       [&] {
         const int values[] = {kOperandNumber, qty, 4, kGreater, kOperandLiteral, 1, 1};
         for (int j = 1; j <= 7; ++j) s.query.queryCondition.at(j, 1) = values[j - 1];
         s.query.queryLiterals = "4";
         s.query.setProgram.at(1, 1) = 1;
         s.query.setState.at(2, 1) = 1;
         s.query.queryText = "the query";
       },
       "CID|DAN|"},
      {"break on a field not printed", [&] { test::addBreak(s, dept, 1, 4, 0); },
       "ANN|BOB|CID|----|DAN|"},
      {"computed field of a field not printed",
       [&] {
         const int calc = test::addField(s, "CALC", 5, 0, 2);
         s.fields.fieldAttr.at(calc, attr::kFileNumber) = 0;
         s.formula.formulaLink.at(3, 1, calc) = 1001;
         s.formula.formulaOperands.at(1, 1, operandslot::kStartOrItem) = qty;
         s.formula.formulaOperands.at(1, 1, operandslot::kLength) = 0;
         s.formula.formulaTokens.at(1, 1, 1) = 1;
         s.formula.formulaTokenCount.at(1, 1) = 1;
       },
       "ANN  2|BOB  3|CID  5|DAN  10|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    printer = MemoryPrinter();
    for (int f : {dept, sect, qty}) s.report.fieldSelected.at(f) = 0;
    s.fields.fieldAttr.at(qty, attr::kUsageCode) = 0;
    c.setUp();
    run();
    // The lines under the heading's rule, up to the count.
    std::string printed;
    bool under = false;
    std::istringstream lines(printer.bytes());
    for (std::string line;
         std::getline(lines, line) && line.find("RECORDS") == std::string::npos;) {
      line.erase(line.find_last_not_of(" \r") + 1);
      if (under && !line.empty()) printed += line.substr(0, 4) == "----" ? "----|" : line + "|";
      under = under || line.starts_with("====");
    }
    EXPECT_EQ(printed, c.printed) << printer.bytes();
  }
}

TEST_F(ReportReading, FieldsPastTheirRecordArePaddedWithBlanks) {
  s.fields.fieldAttr.at(qty, attr::kLength) = 8;  // runs 4 bytes past the 14-byte record
  s.report.printLength.at(qty) = 8;
  s.fields.fieldFormat.at(qty) = "";
  writeData({"SALEA1ANN   42"});
  run();
  EXPECT_NE(printer.bytes().find("SALE A1 ANN    42     \r\n"), std::string::npos)
      << printer.bytes();
}

TEST_F(ReportReading, ControlBytesOfTheDataPrintAsBlanks) {
  writeData({std::string("SALEA1A\x1b\x0cN\x7f  2", 14),
             std::string("\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 14)});
  run();
  const std::string& out = printer.bytes();
  EXPECT_NE(out.find("SALE A1 A  N  2.0"), std::string::npos) << out;
  EXPECT_EQ(out.find_first_of(std::string("\x1b\x7f\0", 3)), std::string::npos);
  // A record of zero bytes has no data at all.
  EXPECT_NE(out.find(" 1  RECORDS PROCESSED"), std::string::npos) << out;
}

TEST_F(ReportReading, RecordsPastTheEndOfTheDataFileAreSkippedWithOneMessage) {
  // Tuples 3 and 5 name records 7 and 9 of a file of four records; two copies.
  writeData({"SALEA1ANN    2", "SALEA1BOB    3", "SALEB2CID    5", "WORKC3DAN   10"},
            {1, 2, 7, 3, 9, 4});
  s.report.printCopies = 2;
  run("{Enter}{Enter}");
  const std::string& out = printer.bytes();
  EXPECT_EQ(out.find('\0'), std::string::npos);
  EXPECT_NE(out.find(" 4  RECORDS PROCESSED"), std::string::npos) << out;
  EXPECT_EQ(out.find(" 6  RECORDS PROCESSED"), std::string::npos) << out;
  size_t shown = 0;
  for (const auto& screen : screensAtKeys())
    for (const std::string& row : screen)
      if (row.find("36-  3  7  BAD DATA IN FILE B:EMP.DAT") != std::string::npos) ++shown;
  EXPECT_EQ(shown, 1u) << screenLog.str();
}

TEST_F(ReportReading, TuplesTheRelationIndexCountsButDoesNotHoldEndTheData) {
  // One whole record of 128 tuples is stored, the header counts 500.
  std::vector<int> tuples;
  for (int t = 1; t <= 128; ++t) tuples.push_back(t % 2 + 1);
  writeData({"SALEA1ANN    2", "SALEA1BOB    3"}, tuples);
  s.multi.tupleCount = 500;
  run("{Enter}");
  const std::string& out = printer.bytes();
  EXPECT_NE(out.find(" 128  RECORDS PROCESSED"), std::string::npos) << out;
  EXPECT_NE(screenLog.str().find("36-  129  2  BAD DATA IN FILE B:EMP.CTR"), std::string::npos)
      << screenLog.str();
}

}  // namespace
}  // namespace lister
