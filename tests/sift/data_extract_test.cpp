/*
 * Runs the data extract from scripted keys and compares the next program, the status code, the
 * message on row 22 and the bytes of the new file. A test builds the fixture with its key script,
 * writes the customer records, calls specifyExtract and then runs, and changes to the
 * specification come after that call. Scripts that reach the extract type a name, a drive letter
 * and then keys to acknowledge messages. The refusals and failures also check that the target is
 * absent or still has its old bytes.
 */
#include "sift/data_extract.h"

#include <gtest/gtest.h>

#include "sift/sift_fixture.h"

namespace lister::testing {
namespace {

// NAME in print length 5 (3 characters and 2 blanks) and AMOUNT in 7: 12-byte records.
void specifyExtract(SiftFixture& x) {
  SharedState& s = x.f.state;
  s.handover.statusCode = 181;
  s.report.reportKind = 1;
  s.fields.ctlPageSize = 2;
  s.report.fieldSelected.at(1) = 1;
  s.report.printLength.at(1) = 5;
  s.report.fieldSelected.at(2) = 1;
  s.report.printLength.at(2) = 7;
}

TEST(DataExtract, WritesTheSelectedItemsOfEveryRecord) {
  SiftFixture x("NEWF{Enter}Bx");
  x.writeData(customers());
  specifyExtract(x);
  EXPECT_EQ(x.run(), ProgramName::ListAsk);
  EXPECT_EQ(x.f.state.handover.statusCode, 6);
  // Records follow each other without separators: CCC and 2 blanks, then 12.50 right-aligned in 7,
  // make 12 bytes, and five records make 60. Their order follows neither the names nor the
  // amounts.
  EXPECT_EQ(x.file("NEWF.DAT"), "CCC    12.50AAA   -99.00EEE     5.00BBB  -100.00DDD     0.00");
  EXPECT_EQ(x.f.row(22), " 5  RECORDS EXTRACTED, PRESS ANY KEY TO PROCEED");
  EXPECT_EQ(x.f.screen().beepCount(), 2);
  EXPECT_EQ(x.f.at(21, 1, 26), "PRESS  F1  KEY TO EXIT;   ");
  EXPECT_EQ(x.f.state.report.outputCode, 3);
}

TEST(DataExtract, ExtractOnTheProgramDriveAsksForTheDiskettes) {
  // Drive A needs more acknowledging keys than the single one on drive B, and its files lie in the
  // subdirectory a of the fixture's directory.
  SiftFixture x("NEWF{Enter}Axxx");
  x.writeData(customers());
  specifyExtract(x);
  x.f.state.screen.diskPrompt = " PROGRAM ";
  EXPECT_EQ(x.run(), ProgramName::ListAsk);
  EXPECT_EQ(x.file("a/NEWF.DAT").size(), 60u);
  EXPECT_EQ(x.f.row(22), "INSERT PROGRAM DISKETTE IN DRIVE A (A MUST), PRESS ANY KEY TO PROCEED");
  EXPECT_EQ(x.f.cell(22, 1).fg, 16 + 15);  // blinking bright white
}

TEST(DataExtract, FileWithDataIsRefusedAndAnEmptyOneRewritten) {
  {
    // The x acknowledges the refusal; F1 then leaves with the same program and status as a
    // successful extract, so the unchanged old record is what proves the refusal.
    SiftFixture x("NEWF{Enter}Bx{F1}");
    x.writeData(customers());
    specifyExtract(x);
    RecordFile old(x.dir / "NEWF.DAT", 12, RecordFile::Mode::Create);
    old.put(1, "OLD RECORD 1");
    old.close();
    EXPECT_EQ(x.run(), ProgramName::ListAsk);
    EXPECT_EQ(x.file("NEWF.DAT"), "OLD RECORD 1");
  }
  {
    // An empty file (first byte below 32) longer than the new extract: nothing old remains.
    SiftFixture x("NEWF{Enter}Bx");
    x.writeData(customers());
    specifyExtract(x);
    RecordFile old(x.dir / "NEWF.DAT", 12, RecordFile::Mode::Create);
    // Record 20 makes the old file 20 * 12 = 240 bytes long, so writing 60 bytes over its start
    // would leave 180 old ones behind.
    old.put(20, std::string(12, '\0'));
    old.close();
    EXPECT_EQ(x.run(), ProgramName::ListAsk);
    EXPECT_EQ(x.file("NEWF.DAT").size(), 60u);
  }
}

TEST(DataExtract, CurrentDataFileNameIsRefused) {
  SiftFixture x("CUST{Enter}Bx{F3}");
  x.writeData(customers());
  specifyExtract(x);
  std::string before = x.file("CUST.DAT");
  EXPECT_EQ(x.run(), ProgramName::ListHome);
  EXPECT_EQ(x.f.state.handover.statusCode, 103);
  // F3 leaves 7 here, while F2 in the stop test below leaves 6; both go to ListHome with status
  // 103.
  EXPECT_EQ(x.f.state.handover.lastExitKey, 7);
  EXPECT_EQ(x.file("CUST.DAT"), before);
}

TEST(DataExtract, DriveWithoutADirectoryIsRefusedWithAMessage) {
  SiftFixture x("NEWF{Enter}D");  // D is offered but names no directory here
  x.writeData(customers());
  specifyExtract(x);
  EXPECT_THROW(x.run(), ScriptExhausted);  // waiting for the key after the message
  EXPECT_EQ(x.f.row(22).substr(0, 18), "160-NAME NOT VALID");
}

TEST(DataExtract, QuestionKeys) {
  struct Case {
    const char* keys;
    ProgramName next;
    int status;
  };
  const Case cases[] = {
      {"{F2}", ProgramName::ListAsk, 6},
      {"NEWF{Enter}{F1}", ProgramName::ListAsk, 6},
      {"NEWF{Enter}{F3}", ProgramName::ListHome, 103},
      {"A.B{Enter}{F1}", ProgramName::ListAsk, 6},  // a name with "." is asked again
  };
  // No script gets as far as a drive letter, so a NEWF.DAT found afterwards would have been
  // created too early.
  for (const Case& c : cases) {
    SiftFixture x(c.keys);
    x.writeData(customers());
    specifyExtract(x);
    EXPECT_EQ(x.run(), c.next) << c.keys;
    EXPECT_EQ(x.f.state.handover.statusCode, c.status) << c.keys;
    EXPECT_FALSE(x.exists("NEWF.DAT")) << c.keys;
  }
}

TEST(DataExtract, StopDuringTheExtractReturnsToTheMenu) {
  // {Poll} stands before F2 so that the key arrives while records are being extracted and not at a
  // question.
  SiftFixture x("NEWF{Enter}B{Poll}{F2}");
  x.writeData(customers());
  specifyExtract(x);
  EXPECT_EQ(x.run(), ProgramName::ListHome);
  EXPECT_EQ(x.f.state.handover.statusCode, 103);
  EXPECT_EQ(x.f.state.handover.lastExitKey, 6);
  EXPECT_FALSE(x.exists("NEWF.DAT"));  // it received nothing
}

TEST(DataExtract, FileErrorKeepsNoRecordAndLeavesTheTargetAsItWas) {
  for (const bool emptyTarget : {false, true}) {
    SCOPED_TRACE(emptyTarget ? "an empty target" : "no target");
    SiftFixture x("NEWF{Enter}Bx");
    x.writeData(customers());
    // Its first byte is below 32, so this target counts as empty and passes the check that refuses
    // files with data.
    if (emptyTarget) writeFileAtomic(x.dir / "NEWF.DAT", std::string(12, '\0'));
    specifyExtract(x);
    FaultInjection::diskFullAfter(30);  // the first group of two 12-byte records and a cut one
    ProgramName next = x.run();
    // Reset before the expectations, so that the simulated full disk does not reach beyond the
    // run. The message must say 0 although two whole records fitted into the 30 bytes.
    FaultInjection::reset();
    EXPECT_EQ(next, ProgramName::ListHome);
    EXPECT_EQ(x.f.state.handover.statusCode, 103);
    EXPECT_EQ(x.f.row(22),
              "135-FILE ERROR DURING EXTRACT, 0 RECORDS EXTRACTED, PRESS ANY KEY TO PROCEED");
    EXPECT_EQ(x.exists("NEWF.DAT"), emptyTarget);
    if (emptyTarget) {
      EXPECT_EQ(x.file("NEWF.DAT"), std::string(12, '\0'));
    }
    for (const auto& entry : std::filesystem::directory_iterator(x.dir))
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
  }
}

TEST(DataExtract, RecordsLongerThanTheLimitAreRefused) {
  SiftFixture x("NEWF{Enter}Bx");
  x.writeData(customers());
  specifyExtract(x);
  // Set after specifyExtract, which would put 5 back; 1600 + 7 = 1607 is above the limit of 1580.
  x.f.state.report.printLength.at(1) = 1600;
  EXPECT_EQ(x.run(), ProgramName::ListAsk);
  EXPECT_EQ(x.f.row(22),
            "133-RECORD LENGTH EXCEEDS 1580, 0 RECORDS EXTRACTED, PRESS ANY KEY TO PROCEED");
  EXPECT_FALSE(x.exists("NEWF.DAT"));
}

}  // namespace
}  // namespace lister::testing
