/*
 * Checks how a run is set up: built-in defaults, the TOML configuration laid over them, the
 * command line and the index of the help file. Defaults go into the shared state first;
 * applyConfiguration then changes the state and the environment, and resizes tables when a
 * capacity changes. Refusals are expected as a ConfigurationError with a one-line message, while
 * bad arguments come back as an exit code.
 */
#include "host/configuration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "host/command_line.h"
#include "platform/temp_dir.h"

namespace lister {
namespace {

namespace fs = std::filesystem;

class ConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The drive settings below name this directory, and a drive that isn't a directory is refused.
    fs::create_directories(dir_ / "data");
    applyDefaults(state_);
  }
  // Relative paths in the TOML are taken from the temporary directory, which is how B = "data"
  // finds the one made in SetUp.
  void apply(const std::string& toml) { applyConfiguration(toml, dir_.path(), state_, env_); }

  // Declared first, so it is destroyed last, after the environment that refers to drives inside
  // it.
  testing::TempDir dir_;
  SharedState state_;
  Environment env_;
};

TEST_F(ConfigurationTest, DefaultsGiveAStandardScreenAndEveryOption) {
  EXPECT_EQ(state_.screen.screenWidth, 80);
  EXPECT_EQ(state_.screen.messageRow, 22);
  EXPECT_EQ(state_.capacity.maxFields, 60);
  EXPECT_EQ(state_.capacity.blockEntries, 128);
  EXPECT_EQ(state_.capacity.sortPageEntries, 100);
  EXPECT_EQ(state_.screen.keyMapFrom.size(), 26u);
  EXPECT_EQ(state_.fields.fieldAttr.rows(), 61);  // items plus the report-wide slot
  // Every option number a menu offers has a code, a text and is enabled.
  for (int option :
       {9,  10, 12, 13, 15, 17, 19, 20, 21, 22, 23, 25, 26, 28, 29, 30, 31, 32, 33, 34, 35, 37, 38,
        39, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 56, 60, 61, 72, 74, 75, 76, 77, 78}) {
    SCOPED_TRACE(option);
    EXPECT_FALSE(state_.options.optionTable.at(1, option).empty());
    EXPECT_FALSE(state_.options.optionTable.at(2, option).empty());
    EXPECT_EQ(state_.options.optionTable.at(3, option), "Y");
  }
  EXPECT_NO_THROW(checkCapacities(state_));
}

// An answer is matched by its code, so two options with one code in the same menu couldn't be told
// apart. The same code may be used again in another menu. An option added to a menu has to be
// added to its list here as well.
TEST_F(ConfigurationTest, MenusOfferUniqueCodes) {
  const std::vector<std::vector<int>> menus = {
      {35, 33, 26, 43, 12, 28, 37, 17, 75, 51, 30, 52, 76},  // field screen
      {22, 35, 10, 33, 39, 43, 78},                          // cancel menu
      {9, 15, 10, 32, 25, 12, 38, 78},                       // sort keys
      {25, 19, 29, 39, 78},                                  // field specifications
      {44, 45, 46, 38, 78},                                  // totals
      {74, 77, 42, 50, 21, 34, 78, 76},                      // report main menu
      {74, 77, 42, 50, 20, 34, 76},                          // extract main menu
      {47, 48, 49, 78},                                      // report style
      {60, 61, 34, 78},                                      // help
      {31, 61, 78},                                          // overview
      {23, 13, 53, 38, 56, 72},                              // view definition
  };
  for (const auto& menu : menus) {
    std::set<std::string> codes;
    for (int option : menu) {
      // The second part of insert's result is false when the code is already in the set.
      EXPECT_TRUE(codes.insert(state_.options.optionTable.at(1, option)).second)
          << "option " << option << " repeats a code in its menu";
    }
  }
}

TEST_F(ConfigurationTest, SettingsAreReadByMemberName) {
  apply(R"(
[drives]
B = "data"
[paths]
dataPrefix = "B:"
[host]
hostAccessName = "CLERK"
accessLevel = 3
[screen]
frameHorizontal = "─"
[capacities]
maxFields = 70
[printers]
printerDevice = ["file:P1.TXT", "pipe:lp -d office"]
printerEncoding = ["utf-8"]
pipeWaitSeconds = 5
[options]
9 = ["U", "UP", "N"]
)");
  EXPECT_EQ(state_.handover.hostAccessName, "CLERK");
  EXPECT_EQ(state_.accessLevel(), 3);
  // The character takes three bytes in UTF-8 but one on the screen.
  EXPECT_EQ(state_.screen.frameHorizontal, "\xC4");  // stored as its CP437 byte
  EXPECT_EQ(state_.capacity.maxFields, 70);
  // The table follows the new capacity: 70 items plus the report-wide slot.
  EXPECT_EQ(state_.fields.fieldAttr.rows(), 71);
  EXPECT_EQ(state_.printer.printerDevice.at(2), "pipe:lp -d office");
  EXPECT_EQ(state_.printer.printerEncoding.at(1), "utf-8");
  // The encoding list is shorter than the device list, and the printer it doesn't reach keeps its
  // default.
  EXPECT_EQ(state_.printer.printerEncoding.at(2), "cp437");  // the default
  EXPECT_EQ(env_.pipeWait, std::chrono::seconds(5));
  EXPECT_EQ(state_.options.optionTable.at(1, 9), "U");
  EXPECT_EQ(state_.options.optionTable.at(3, 9), "N");
  EXPECT_TRUE(env_.drives.has('B'));
}

TEST_F(ConfigurationTest, MultiIndicatorTurnsTheWorkDiskQuestionOn) {
  EXPECT_EQ(state_.multi.multiIndicator, "");  // by default nothing asks for another diskette
  // Both calls work on the same state, so the second shows that an empty setting clears an earlier
  // MULTI and isn't taken as absent.
  apply("[host]\nmultiIndicator = \"MULTI\"\n");
  EXPECT_EQ(state_.multi.multiIndicator, kMultiIndicator);
  apply("[host]\nmultiIndicator = \"\"\n");
  EXPECT_EQ(state_.multi.multiIndicator, "");
}

TEST_F(ConfigurationTest, BadSettingsAreRefusedWithOneClearLine) {
  struct Case {
    const char* toml;
    const char* says;
  };
  // Several rows sit next to an accepted value and mark a limit: maxFields is refused at 59 and 90
  // but works at 60 and 70, and sortPageEntries is refused at 101 while the default is 100. A
  // value moved across such a limit needs its row changed too.
  const Case cases[] = {
      {"[screen]\nscreenWidht = 80\n", "unknown setting"},
      {"[colours]\nx = 1\n", "unknown section"},
      {"[capacities]\nmaxFields = 90\n", "maxFields = 90"},
      {"[capacities]\nmaxFields = 59\n", "maxFields = 59"},
      {"[capacities]\nsortPageEntries = 101\n", "sortPageEntries"},
      {"[capacities]\nmaxBreakFields = 6\n", "maxBreakFields"},
      {"[capacities]\nsetCapacity = 6\n", "setCapacity"},
      {"[capacities]\nmaxQueryConditions = 11\n", "maxQueryConditions"},
      {"[capacities]\nlistCapacity = 100\n", "listCapacity"},
      {"[capacities]\nblockEntries = 98\n", "blockEntries"},
      {"[screen]\nkeyMapFrom = \"ab\"\nkeyMapTo = \"A\"\n", "same length"},
      {"[screen]\nmessageRow = \"22\"\n", "whole number"},
      {"[drives]\nB = \"missing\"\n", "not a directory"},
      {"[drives]\nBB = \"data\"\n", "one letter"},
      {"[options]\n100 = [\"A\", \"X\"]\n", "option numbers"},
      {"[screen\n", "line 1"},
      {"[host]\nmultiIndicator = \"YES\"\n", "multiIndicator: expected \"MULTI\" or \"\""},
      {"[printers]\nprinterEncoding = [\"latin1\"]\n",
       "printerEncoding: expected \"cp437\" or \"utf-8\""},
      {"[printers]\npipeWaitSeconds = -1\n", "pipeWaitSeconds = -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toml);
    try {
      // A fresh state for each row, so that settings applied before a refusal can't affect the
      // next one.
      SharedState state;
      applyDefaults(state);
      applyConfiguration(c.toml, dir_.path(), state, env_);
      ADD_FAILURE() << "accepted";
    } catch (const ConfigurationError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      // The message has to fit on one line, so a line break in it counts as a failure.
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
  }
}

// 64 is the usual exit code for wrong usage (EX_USAGE in sysexits.h). An empty optional means that
// the program goes on, as in the last row. LISTASK is refused without --state, and FOO is refused
// even with it.
TEST(CommandLineTest, BadArgumentsEndWith64AndHelpWith0) {
  struct Case {
    std::vector<const char*> args;
    std::optional<int> exit;
  };
  const Case cases[] = {
      {{"lister", "--bogus"}, 64},
      {{"lister", "--keys", "a", "--keys-text", "b"}, 64},
      {{"lister", "--start", "LISTASK"}, 64},
      {{"lister", "--start", "FOO", "--state", "s"}, 64},
      {{"lister", "--host-function", "x"}, 64},
      {{"lister", "--help"}, 0},
      {{"lister", "--config", "a.toml", "--keys-text", "{F3}", "--host-function", "12"}, {}},
  };
  for (const Case& c : cases) {
    ParsedCommandLine parsed = parseCommandLine(static_cast<int>(c.args.size()), c.args.data());
    EXPECT_EQ(parsed.exitNow, c.exit) << c.args[1];
  }
  const char* args[] = {"lister", "--keys-text", "{F3}", "--host-function", "12"};
  ParsedCommandLine parsed = parseCommandLine(5, args);
  // A key script on the command line is enough to make the run headless.
  EXPECT_TRUE(parsed.line.headless());
  EXPECT_EQ(parsed.line.hostFunction, 12);
}

}  // namespace
}  // namespace lister

#include "host/help_index.h"

namespace lister {
namespace {

// Ids are read by the layout of the id field, six characters from byte 1, and lose their trailing
// blanks. The record without an id is left out but still counts, so STYLE HELP is record 3. Of the
// two pages with id 2.08.2 the first one is kept.
TEST(HelpIndexTest, PagesAreIndexedByTheirTopicIdInAscendingOrder) {
  SharedState state;
  applyDefaults(state);
  state.help.helpRecordLength = 20;
  state.help.helpTopicCount = 2;
  state.help.helpIdField = 1;
  state.help.helpLayout.resize(2, 5);
  // Field 1: the id, 6 characters from byte 1; field 2: the text from byte 7.
  const int layout[2][5] = {{2, 70, 6, 0, 1}, {4, 3, 14, 0, 7}};
  // The table's indexes start at 1 and the array's at 0.
  for (int f = 1; f <= 2; ++f)
    for (int v = 1; v <= 5; ++v) state.help.helpLayout.at(f, v) = layout[f - 1][v - 1];
  // The literals join into one string without separators, so each page has to be exactly 20
  // characters; one blank too few would shift all the pages after it.
  std::string file =
      "4.01  MENU HELP     "
      "      NO ID HERE    "
      "2.08.2STYLE HELP    "
      "0.00.1CONTENTS      "
      "2.08.2DUPLICATE     "
      "short";  // a partial record at the end is no page
  buildHelpIndexFrom(file, state);
  ASSERT_EQ(state.help.helpIndexSize, 3);
  EXPECT_EQ(state.help.helpIndexIds.at(1), "0.00.1");
  EXPECT_EQ(state.help.helpIndexRecords.at(1), 4);
  EXPECT_EQ(state.help.helpIndexIds.at(2), "2.08.2");
  EXPECT_EQ(state.help.helpIndexRecords.at(2), 3);
  EXPECT_EQ(state.help.helpIndexIds.at(3), "4.01");
  EXPECT_EQ(state.help.helpFileTag, "4.01");
  EXPECT_EQ(state.help.helpTopicCount, 2);

  // The topic count was 2 before this call, so the 0 below comes from finding no pages.
  buildHelpIndexFrom("", state);
  EXPECT_EQ(state.help.helpTopicCount, 0);  // no pages: help is not offered
}

}  // namespace
}  // namespace lister
