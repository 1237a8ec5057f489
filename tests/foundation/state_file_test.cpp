/*
 * Checks that the shared state survives being written as text and read back, and that bad text is
 * refused with StateFileError. The text has one line per member: a name, table sizes closed by a
 * colon where there are any, then the values. One test rewrites the values of a default state to
 * reach members without listing them; others use chosen hard values, short or malformed files and
 * systematic damage.
 */
#include "foundation/state_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/temp_dir.h"

namespace lister {
namespace {

std::string allBytes() {
  std::string s;
  // The counter is an int because a char could never reach 256 and the loop wouldn't end.
  for (int c = 0; c < 256; ++c) s += static_cast<char>(c);
  return s;
}

// Rewrites every value of a state text: integers and reals move away from their default,
// texts gain bytes that need escaping.  Table sizes (the values before ":") stay.
std::string mutateValues(const std::string& text) {
  std::istringstream in(text);
  std::string line, out;
  int counter = 0;
  while (std::getline(in, line)) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < line.size();) {
      if (line[i] == ' ') {
        ++i;
        continue;
      }
      // A quoted token runs to the next quote, which works because a quote inside a text is
      // written as \x22. If nothing is found, npos + 1 wraps to 0, hence the test for 0 as well as
      // npos below.
      size_t end = line[i] == '"' ? line.find('"', i + 1) + 1 : line.find(' ', i);
      if (end == std::string::npos || end == 0) end = line.size();
      rest.push_back(line.substr(i, end - i));
      i = end;
    }
    out += rest.front();
    rest.erase(rest.begin());
    bool table = false;
    for (const auto& w : rest) table = table || w == ":";
    // A line without a colon has no sizes, so its first value is already changed.
    bool pastSizes = !table;
    for (const auto& w : rest) {
      out += ' ';
      if (!pastSizes) {
        out += w;
        // Sizes are copied up to and including the colon; changing them would no longer match the
        // number of values that follow.
        pastSizes = w == ":";
      } else if (w.front() == '"') {
        // Texts are tested before reals, since a quoted text may contain a dot or an e. The
        // running counter makes each text different, so two values read into each other's place
        // are noticed.
        out += "\"\\x00\\xFF\\x22\\x5C" + std::to_string(++counter) + "\"";
      } else if (w.find_first_of(".e") != std::string::npos) {
        out += "1.65";
      } else {
        out += std::to_string(-(++counter) * 1000);
      }
    }
    out += '\n';
  }
  return out;
}

TEST(StateFile, EveryMemberSurvivesTheRoundTrip) {
  SharedState defaults;
  defaults.help.helpTopicCount = 2;  // so that the help tables have elements to change
  defaults.help.helpIndexSize = 2;
  defaults.sizeTables();
  const std::string text = mutateValues(writeStateText(defaults));
  SharedState changed = readStateText(text);
  // Compares text, so the writer has to reproduce the same escapes and the same form of 1.65.
  EXPECT_EQ(writeStateText(changed), text);
  EXPECT_EQ(readStateText(writeStateText(changed)), changed);

  // Each line on its own changes the block: no member is written but ignored on reading.
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    SCOPED_TRACE(line.substr(0, 60));
    EXPECT_FALSE(readStateText(line) == defaults);
  }
}

TEST(StateFile, TextsTablesRealsAndPreservedMembersRoundTripExactly) {
  SharedState s;
  s.capacity.maxFields = 3;
  s.capacity.maxRelationLines = 2;
  // Sizes the tables from the capacities above, so it has to run before any element is set.
  s.sizeTables();
  s.handover.dataPrefix = allBytes();
  s.handover.statusCode = -1;
  s.procedureRunState() = 2;
  s.hostFunction() = 113;
  s.report.printWidthFactor = 1.65f;
  // One third has no finite binary form, so too few written digits would fail the exact comparison
  // below.
  s.capacity.numericTolerance = 1.0 / 3.0;
  // Row 4 is the last one: the table has maxFields + 1 rows.
  s.fields.fieldAttr.at(4, attr::kUsageCode) = 12;
  s.fields.fieldCaption.at(2) = "NAME:";
  s.help.noteLines.at(3) = "call \"Smith\" \\ back";
  // The trailing blanks belong to the name and have to come back too.
  s.multi.relationFileNames.at(2, 9, 2) = "B:ORDERS   ";
  s.lists.nameList.at(1) = {"B:CUST", "B:CUST    ", "B:CUST    ", "DB", "Customers", 17};
  s.multi.recordLength.at(9) = 100000;  // 32-bit in memory
  // The length 7 includes the literal's closing NUL, so the entry ends in a zero byte that must
  // survive.
  s.preserved["OTHER PROGRAM"] = std::string("\x01\x02 \"x\"", 7);

  SharedState back = readStateText(writeStateText(s));
  EXPECT_EQ(back, s);
  EXPECT_EQ(back.handover.dataPrefix, allBytes());
  EXPECT_EQ(back.report.printWidthFactor, 1.65f);
  EXPECT_EQ(back.capacity.numericTolerance, 1.0 / 3.0);
}

TEST(StateFile, FileRoundTripThroughThePlatform) {
  testing::TempDir dir;
  SharedState s;
  s.sizeTables();
  s.help.noteLines.at(1) = "first note";
  saveStateFile(dir / "state.txt", s);
  EXPECT_EQ(loadStateFile(dir / "state.txt"), s);
}

TEST(StateFile, PartialFileKeepsDefaultsAndSkipsComments) {
  SharedState s = readStateText("# saved by hand\n\nhandover.statusCode 130\n");
  EXPECT_EQ(s.handover.statusCode, 130);
  EXPECT_EQ(s.screen.messageRow, SharedState().screen.messageRow);
  // Tables are sized even though the text has no line for them.
  EXPECT_EQ(s.fields.fieldAttr.rows(), s.capacity.maxFields + 1);
}

// The huge hostControl size comes with one value and must be answered as missing values, not by
// trying to fill two billion elements. The case that starts with a line break shows that blank
// lines count towards the reported line number.
TEST(StateFile, MalformedFilesAreRefusedWithTheLine) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"handover.nothing 1\n", "line 1: unknown member"},
      {"handover.statusCode x\n", "not an integer"},
      {"handover.statusCode 99999999999\n", "not an integer"},
      {"handover.statusCode 1 2\n", "unexpected values"},
      {"handover.statusCode\n", "value missing"},
      {"\nhandover.dataPrefix \"abc\n", "line 2: unterminated text"},
      {"handover.dataPrefix \"a\\x4\"\n", "bad escape"},
      {"handover.dataPrefix abc\n", "not a text"},
      {"handover.hostControl 2000000000 : 1\n", "table values missing"},
      {"fields.fieldAttr 2 -1 :\n", "negative table size"},
      {"help.noteLines 1 \"a\"\n", "not followed by ':'"},
      {"capacity.numericTolerance 1e-6x\n", "not a number"},
      {"handover.statusCode 1\nhandover.statusCode 2\n", "given twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      readStateText(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const StateFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST(StateFile, DamagedFilesAreReadOrRefusedNeverCrash) {
  SharedState s;
  s.capacity.maxFields = 2;
  s.capacity.maxRelationLines = 1;
  s.sizeTables();
  s.help.noteLines.at(1) = "a \"note\"";
  s.preserved["K"] = "V";
  // A small file of one member of every kind: integers, texts, reals, tables, entries.
  std::string text;
  std::istringstream all(writeStateText(s));
  for (std::string line; std::getline(all, line);) {
    // The blank at the end of each name keeps a longer name with the same beginning from matching.
    for (const char* keep :
         {"handover.dataPrefix ", "handover.hostControl ", "help.noteLines ", "fields.fieldAttr ",
          "capacity.numericTolerance ", "multi.relationFileNames ", "preserved "})
      if (line.rfind(keep, 0) == 0) text += line + "\n";
  }
  // The lower bound shows that the wanted lines were found, the upper one limits the work: each
  // byte costs six reads.
  ASSERT_GT(text.size(), 200u);
  ASSERT_LT(text.size(), 1000u);
  // Every byte position in turn gets one of a few damaging bytes; and the file is cut short at
  // every length.
  const char damage[] = {'"', '\\', ':', '\n', '9'};
  for (size_t at = 0; at < text.size(); ++at) {
    for (char d : damage) {
      std::string bad = text;
      bad[at] = d;
      try {
        // Either outcome will do, since some damage leaves a valid file; an exception of another
        // type escapes and fails the test.
        readStateText(bad);
      } catch (const StateFileError&) {
      }
    }
    try {
      readStateText(std::string_view(text).substr(0, at));
    } catch (const StateFileError&) {
    }
  }
}

}  // namespace
}  // namespace lister
