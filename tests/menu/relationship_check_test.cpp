/*
 * Checks checkRelationLines on relation indexes built in memory, with no files or console. Each
 * line adds a file in slot 9 and names the files it relates to in the slots before it; the check
 * numbers the distinct files, looks up their keys in the registered screens and collects messages.
 * A relation count of -1 means the index can't be used, while a warning leaves the count as it
 * was. The Relations fixture starts with a header that passes, so a test changes only what it is
 * about.
 */
#include "menu/relationship_check.h"

#include <gtest/gtest.h>

namespace lister {
namespace {

// Names are compared as blank-filled fields of 10; s must not be longer than that.
std::string pad(const std::string& s) { return s + std::string(10 - s.size(), ' '); }

// A relation index fixture: lines added one by one, each naming its related slots.
struct Relations {
  RelationCheckInput in;

  Relations() {
    // One relation, two files, a tuple count of 10 and a blank updated file: an index that is
    // built and up to date.
    in.header = {1, 2, 2, 5, 10, 0, pad("")};
    in.relationIndexName = "B:ORDERS.CTR";
    in.currentAccess = "ADM1";
    in.menuOption = 2;
    in.blockEntries = 64;
  }
  // Line r relates `added` (slot 9) to the files of `related` (slots 9-r..8, last one in 8).
  Relations& line(const std::string& added, std::vector<std::string> related,
                  const std::string& addedEntry = "") {
    RelationLine rec;
    for (auto& s : rec.slots) s = {pad(""), pad("")};
    rec.type = 1;
    int r = static_cast<int>(in.lines.size()) + 1;
    rec.slots[8] = {pad(added), pad(addedEntry.empty() ? added : addedEntry)};
    int s = 8;
    for (auto it = related.rbegin(); it != related.rend() && s >= 9 - r; ++it, --s)
      rec.slots[static_cast<size_t>(s - 1)] = {pad(*it), pad(*it)};
    in.lines.push_back(rec);
    // Keeps the header in step with the lines; a test that wants a wrong count must set it after
    // its last call.
    in.header.relationCount = r;
    return *this;
  }
  Relations& screen(const std::string& master, const std::string& entry,
                    const std::string& key = "NUMBER:     ") {
    // Registered under ADM1, the same access name as the input, or the check would not accept it.
    in.screens.push_back({pad(master), pad(entry), "ADM1", "AL", key, 5, ""});
    return *this;
  }
  RelationCheckResult check() const { return checkRelationLines(in); }
};

std::vector<std::string> texts(const RelationCheckResult& r) {
  std::vector<std::string> out;
  for (auto& m : r.messages) out.push_back(m.text);
  return out;
}

TEST(CheckRelationLines, TwoFilesAreNumberedAndKeyed) {
  Relations f;
  f.line("B:CUST", {"B:ORDERS"})
      .screen("A:ORDERS", "A:ORDERS")
      .screen("A:CUST", "A:CUST", "CUSTNO      ");
  RelationCheckResult r = f.check();
  EXPECT_EQ(r.relationCount, 1);
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(r.lines[0].firstSlot, 8);
  EXPECT_EQ(r.lines[0].slots[7].fileNumber, 1);
  EXPECT_EQ(r.lines[0].slots[8].fileNumber, 2);
  EXPECT_EQ(r.lines[0].slots[8].keyName, "CUSTNO      ");
  EXPECT_EQ(r.lines[0].type, 1);
  EXPECT_TRUE(r.headerCopied);
  EXPECT_EQ(r.header.tupleCount, 10);
}

TEST(CheckRelationLines, NineDistinctFilesAreAccepted) {
  Relations f;
  f.screen("B:F1", "B:F1");
  std::vector<std::string> inView = {"B:F1"};
  for (int k = 2; k <= 9; ++k) {
    std::string name = "B:F" + std::to_string(k);
    f.line(name, {inView.back()}).screen(name, name);
    inView.push_back(name);
  }
  RelationCheckResult r = f.check();
  EXPECT_EQ(r.relationCount, 8);
  EXPECT_TRUE(r.messages.empty()) << texts(r).front();
  EXPECT_EQ(r.lines[7].slots[8].fileNumber, 9);
  RelationFileList files = listRelationFiles(r.lines);
  ASSERT_EQ(files.files.size(), 9u);
  EXPECT_EQ(files.files[8], pad("B:F9"));
  EXPECT_EQ(files.origins[8], (std::pair<int, int>{9, 8}));
}

TEST(CheckRelationLines, AlternateScreensOfOneMasterJoinOnTheSameKey) {
  for (bool sameKey : {true, false}) {
    Relations f;
    f.line("B:ORDERS", {"B:ORDERS"}, "B:ORDALT")
        .screen("B:ORDERS", "B:ORDERS", "ORDNO       ")
        .screen("B:ORDERS", "B:ORDALT", sameKey ? "ORDNO       " : "CUSTNO      ");
    RelationCheckResult r = f.check();
    EXPECT_EQ(r.relationCount, 1);
    // Two screens of one master share a file number only when their key is the same; with another
    // key the alternate screen counts as a second file.
    EXPECT_EQ(r.lines[0].slots[8].fileNumber, sameKey ? 1 : 2) << sameKey;
  }
}

TEST(CheckRelationLines, FailuresAndTheirMessages) {
  struct Case {
    const char* what;
    Relations fixture;
    std::string message;
  };
  std::vector<Case> cases;
  {
    Relations f;
    f.screen("B:ORDERS", "B:ORDERS");
    cases.push_back(
        {"no lines", f, "106- B:ORDERS IS INCORRECT, PLEASE DEFINE RELATIONSHIPS (DESIGN)"});
  }
  {
    Relations f;
    f.line("B:CUST", {"B:ORDERS"});
    f.in.header.relationCount = 9;  // more lines than a line has slots for
    cases.push_back(
        {"nine lines", f, "106- B:ORDERS IS INCORRECT, PLEASE DEFINE RELATIONSHIPS (DESIGN)"});
  }
  {
    Relations f;
    f.line("B:CUST", {"B:ORDERS"});
    f.in.readable = false;
    cases.push_back(
        {"read error", f, "106- B:ORDERS IS INCORRECT, PLEASE DEFINE RELATIONSHIPS (DESIGN)"});
  }
  {
    Relations f;
    f.line("B:CUST", {"B:ORDERS"}).screen("B:ORDERS", "B:ORDERS").screen("B:CUST", "B:CUST");
    f.in.header.tupleCount = 0;
    cases.push_back({"not built", f, "107- PLEASE BUILD RELATIONSHIPS FOR FILE B:ORDERS"});
  }
  {
    Relations f;
    f.line("B:CUST", {"B:ORDERS"}).screen("B:ORDERS", "B:ORDERS").screen("B:CUST", "B:CUST");
    f.in.header.fileCount = 10;
    // The tuple count stays at 10, so the message comes from the other header values and not from
    // an index that was never built.
    f.in.header.tuplesPerGroup = f.in.header.groupsPerRecord = 1;
    cases.push_back({"ten files", f, "107- PLEASE BUILD RELATIONSHIPS FOR FILE B:ORDERS"});
  }
  {
    Relations f;
    f.line("B:CUST", {"B:ORDERS"}).screen("B:ORDERS", "B:ORDERS");
    cases.push_back({"unregistered", f, "03- B:CUST     HAS NO REFERENCE IN ADMINISTRATION FILE"});
  }
  {
    Relations f;  // line 2 relates a file that only line 3 adds
    f.line("B:CUST", {"B:ORDERS"}).line("B:ITEM", {"B:PART"}).line("B:PART", {"B:ORDERS"});
    cases.push_back(
        {"forward reference", f, " 103- RELATE  B:PART      TO  B:ITEM     IS INCORRECT"});
  }
  for (const Case& c : cases) {
    RelationCheckResult r = c.fixture.check();
    EXPECT_EQ(r.relationCount, -1) << c.what;
    ASSERT_FALSE(r.messages.empty()) << c.what;
    // Only the first message is compared, because one broken index can give several.
    EXPECT_EQ(r.messages.front().text, c.message) << c.what;
  }
}

TEST(CheckRelationLines, UnregisteredScreenNamesTheAccessName) {
  Relations f;
  f.line("B:CUST", {"B:ORDERS"}).screen("B:ORDERS", "B:ORDERS");
  // The screen exists but under another access name, and the second line of the message tells the
  // user so.
  f.in.screens.push_back({pad("B:CUST"), pad("B:CUST"), "OTHR", "AL", "", 0, ""});
  RelationCheckResult r = f.check();
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0].secondLine, "USING CURRENT ACCESS NAME");
}

TEST(CheckRelationLines, TooManyFiles) {
  Relations f;
  // Every line adds a new file and relates it to two files: ten distinct screens.
  f.line("B:F2", {"B:F1"});
  std::vector<std::string> added = {"B:F2"};
  for (int k = 3; k <= 9; ++k) {
    std::string name = "B:F" + std::to_string(k);
    f.line(name, {"B:F1", added.back()});
    added.push_back(name);
  }
  f.in.lines[7].slots[6] = {pad("B:F1"), pad("B:F1ALT")};  // a tenth screen
  RelationCheckResult r = f.check();
  EXPECT_EQ(r.relationCount, -1);
  ASSERT_FALSE(r.messages.empty());
  // Reads the last message, since no screens are registered and other messages may come before it.
  EXPECT_EQ(r.messages.back().text, "108- TOO MANY FILES SPECIFIED, MAX. = 9 ");
}

TEST(CheckRelationLines, DuplicateSlotsWarnOnly) {
  Relations f;
  f.line("B:CUST", {"B:ORDERS"}).line("B:ITEM", {"B:ORDERS", "B:ORDERS"});
  f.screen("B:ORDERS", "B:ORDERS").screen("B:CUST", "B:CUST").screen("B:ITEM", "B:ITEM");
  RelationCheckResult r = f.check();
  EXPECT_EQ(r.relationCount, 2);
  EXPECT_EQ(texts(r),
            (std::vector<std::string>{"109- DUPLICATE ENTRIES IN LINE  2  POSITION  8 "}));
}

TEST(CheckRelationLines, UpdatedFileAsksForARebuildFromAHostFunction) {
  Relations f;
  f.line("B:CUST", {"B:ORDERS"}).screen("B:ORDERS", "B:ORDERS").screen("B:CUST", "B:CUST");
  f.in.header.updatedFileName = pad("B:CUST");
  f.in.hostFunction = 11;
  RelationCheckResult r = f.check();
  EXPECT_TRUE(r.rebuildRequested);
  // The host function goes up by 100, 11 to 111, and the menu option changes from 2 to 1, which is
  // the build option.
  EXPECT_EQ(r.hostFunction, 111);
  EXPECT_EQ(r.menuOption, 1);
  EXPECT_TRUE(r.messages.empty());

  f.in.hostFunction = 0;  // from the menu the check goes on and only notes it
  r = f.check();
  EXPECT_FALSE(r.rebuildRequested);
  EXPECT_TRUE(r.indexOutdated);
  EXPECT_EQ(r.relationCount, 1);
}

}  // namespace
}  // namespace lister
