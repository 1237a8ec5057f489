/*
 * Checks the two ends of a program's run: startProgram completes the path prefixes in the shared
 * state and notes the incoming status code, and handOver sets the code for the next program. The
 * state passes from one program to the next, so starting again on it must not change the prefixes.
 */
#include "foundation/start_up.h"

#include <gtest/gtest.h>

namespace lister {
namespace {

// The data prefix decides for both: once it holds the directory, the program prefix stays A: too.
// This keeps a second start from producing B:\DATA\\DATA\.
TEST(StartProgram, CompletesThePrefixesOnceAndNamesTheAdministrationFiles) {
  struct Case {
    const char* dataPrefix;
    const char* programPrefix;
    const char* dataDirectory;
    const char* expectData;
    const char* expectProgram;
  } cases[] = {
      {"B:", "A:", "\\DATA\\", "B:\\DATA\\", "A:\\DATA\\"},
      {"B:\\DATA\\", "A:", "\\DATA\\", "B:\\DATA\\", "A:"},  // already there: both unchanged
      {"B:", "A:", "", "B:", "A:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dataPrefix);
    SharedState s;
    s.handover.dataPrefix = c.dataPrefix;
    s.handover.programPrefix = c.programPrefix;
    s.handover.dataDirectory = c.dataDirectory;
    StartUp start = startProgram(s);
    EXPECT_EQ(s.handover.dataPrefix, c.expectData);
    EXPECT_EQ(s.handover.programPrefix, c.expectProgram);
    EXPECT_EQ(start.screenAdmName, std::string(c.expectData) + "SCREEN.ADM");
    EXPECT_EQ(start.formAdmName, std::string(c.expectData) + "FORM.ADM");
    // A second start (the next program) finds the prefixes complete.
    startProgram(s);
    EXPECT_EQ(s.handover.dataPrefix, c.expectData);
  }
}

// Only negative codes skip the job; 0 is the boundary and still runs it.
TEST(StartProgram, RemembersTheIncomingCode) {
  struct Case {
    int code;
    bool skip;
  } cases[] = {{6, false}, {130, false}, {0, false}, {-1, true}, {-5, true}};
  for (const auto& c : cases) {
    SharedState s;
    s.handover.statusCode = c.code;
    StartUp start = startProgram(s);
    EXPECT_EQ(start.incomingCode, c.code);
    EXPECT_EQ(start.skipJob(), c.skip) << c.code;
  }
}

TEST(HandOver, SetsTheCodeAndKeepsEverythingElse) {
  SharedState s;
  s.sizeTables();
  s.report.printCopies = 3;
  s.help.noteLines.at(2) = "NOTE";
  s.handover.lastExitKey = 7;
  SharedState before = s;
  EXPECT_EQ(handOver(s, ProgramName::ListHome, 120), ProgramName::ListHome);
  EXPECT_EQ(s.handover.statusCode, 120);
  // Patching this one member into the copy makes the comparison fail if handOver touches anything
  // else.
  before.handover.statusCode = 120;
  EXPECT_EQ(s, before);
}

}  // namespace
}  // namespace lister
