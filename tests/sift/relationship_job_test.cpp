/*
 * Runs the relationship build on a small CUST and ORD view and checks the tuples, screen rows,
 * status codes and leftover files. ViewFixture wraps a SiftFixture, writes the view's files into
 * its directory and puts status 180 and one relation line into the shared state. A test first
 * alters files or state and then runs ListSift on them; the polling test builds RelationshipJob
 * itself to pass its own console. The key script must answer the prompts in the order they appear.
 * Results are read back from CUST.CTR.
 */
#include "sift/relationship_job.h"

#include <gtest/gtest.h>

#include "formats/byte_codec.h"
#include "formats/control_file.h"
#include "formats/paged_index.h"
#include "formats/screen_definition.h"
#include "foundation/table_slots.h"
#include "sift/sift_fixture.h"

namespace lister::testing {
namespace {

// Attribute 3 is the length, 5 the start in the record and 11 the place in the record key, 0 for a
// field outside it. ORDNO (4 long, key place 1) and CUSTNO (3 long, key place 2) thus make the
// seven-character key 0001AAA.
ScreenItem screenItem(const std::string& caption, int length, int position, int keyPosition) {
  ScreenItem item;
  item.caption = caption;
  item.setAttribute(3, length);
  item.setAttribute(5, position);
  item.setAttribute(11, keyPosition);
  return item;
}

// CUST (key CUSTNO) and ORD (key ORDNO + CUSTNO) with their screens, indexes and control
// files as the host writes them; one type-1 line relates ORD to CUST by CUSTNO.
struct ViewFixture {
  SiftFixture x;

  explicit ViewFixture(std::string_view keys) : x(keys) {
    write("CUST.SCR",
          serialiseScreenDefinition({screenItem("CUSTNO", 3, 1, 1), screenItem("NAME", 5, 4, 0)}));
    write("ORD.SCR",
          serialiseScreenDefinition({screenItem("ORDNO", 4, 1, 1), screenItem("CUSTNO", 3, 5, 2)}));
    index("CUST", ".IND", ".CTL", {"AAA", "BBB", "CCC"});
    index("ORD", ".INS", ".CTS", {"0001AAA", "0002CCC", "0003XXX"});
    // The relation index starts as one blank record, so tuples found in it later come from the
    // run.
    RecordFile ctr(x.dir / "CUST.CTR", 64, RecordFile::Mode::Create);
    ctr.put(1, std::string(64, ' '));
    ctr.close();

    SharedState& s = x.f.state;
    s.handover.statusCode = 180;
    s.multi.multiIndicator = "MULTI ";
    auto& m = s.multi;
    m.relationCount = 1;
    // The line takes slots 8 and 9: CUST is file 1 in slot 8, ORD is file 2 in slot 9. The names
    // are blank-filled to ten characters.
    m.relationFirstSlot.at(1) = 8;
    m.relationType.at(1) = 1;
    m.relationFileNames.at(relationnameslot::kMasterName, 8, 1) =
        m.relationFileNames.at(relationnameslot::kEntryName, 8, 1) = "B:CUST    ";
    m.relationFileNames.at(relationnameslot::kMasterName, 9, 1) =
        m.relationFileNames.at(relationnameslot::kEntryName, 9, 1) = "B:ORD     ";
    m.relationFileNumber.at(8, 1) = 1;
    m.relationFileNumber.at(9, 1) = 2;
    m.relationKeyNames.at(8, 1) = "CUSTNO";
    m.relationKeyNames.at(9, 1) = "CUSTNO";
  }
  // The whole text is one record of its own length, so nothing pads the file.
  void write(const std::string& name, const std::string& bytes) {
    RecordFile file(x.dir / name, static_cast<int>(bytes.size()), RecordFile::Mode::Create);
    file.put(1, bytes);
    file.close();
  }
  // Keys come in record order: the key at place i belongs to record i + 1. The list must not be
  // empty and its keys must share one length, since the first key sets the shape. An entry is a
  // two-byte record number and the key, 9 bytes for 0001AAA.
  void index(const std::string& name, const std::string& ind, const std::string& ctl,
             const std::vector<std::string>& keys) {
    IndexShape shape;
    shape.keyLength = static_cast<int>(keys.front().size());
    shape.entrySize = 2 + shape.keyLength;
    shape.pageSize = 4;
    shape.recordSize = 64;
    PagedIndex idx(shape);
    for (size_t i = 0; i < keys.size(); ++i)
      idx.insertEntry(int16Bytes(static_cast<long>(i) + 1, "t") + keys[i]);
    idx.flushPage();
    write(name + ind, std::string(idx.fileImage()));
    write(name + ctl, serialiseControlFile(idx.controlFile(static_cast<int>(keys.size()), 0)));
  }
  // The header's count at offset 8 is in tuples of two record numbers, CUST then ORD, hence the
  // doubling. Only record 2 is read, so at most 16 tuples (64 bytes) can be checked.
  std::vector<int> tuples() {
    RecordFile ctr(x.dir / "CUST.CTR", 64, RecordFile::Mode::ReadOnly);
    std::string header = ctr.get(1), record = ctr.get(2);
    std::vector<int> out;
    for (int i = 0; i < 2 * getInt16(header, 8, "t"); ++i)
      out.push_back(getInt16(record, 2 * static_cast<size_t>(i), "t"));
    return out;
  }
};

// The tuples pair up as (1,1), (2,0), (3,2) and (0,3). A 0 stands for a missing partner: BBB has
// no order, and order 0003XXX has no customer and comes last. These four pairs are the 4 on row
// 23.
TEST(RelationshipJob, BuildsFromTheHostIndexesOnTheDataDrive) {
  ViewFixture v("xx");
  EXPECT_EQ(v.x.run(), ProgramName::ListHome);
  EXPECT_EQ(v.x.f.state.handover.statusCode, 122);
  EXPECT_EQ(v.tuples(), (std::vector<int>{1, 1, 2, 0, 3, 2, 0, 3}));
  EXPECT_EQ(v.x.f.row(22), " RELATIONSHIPS FOR B:CUST ARE COMPLETED");
  EXPECT_EQ(v.x.f.row(23), "MULTI_FILE INDEX CONTAINS 4  RECORDS, PRESS ANY KEY TO PROCEED");
  EXPECT_EQ(v.x.f.screen().beepCount(), 2);
  EXPECT_FALSE(v.x.exists("RELATE.INR"));
}

TEST(RelationshipJob, SecondaryIndexOfTheKeyFieldAloneTakesWholeKeysFromThePrimary) {
  ViewFixture v("xx");
  std::filesystem::remove(v.x.dir / "ORD.INS");
  v.index("ORD", ".IND", ".CTL", {"0001CCC", "0002AAA", "0003XXX"});
  // AAA now leads to ORD record 2 and CCC to record 1, which gives (1,2), (2,0), (3,1) and (0,3).
  v.index("ORD", ".INS", ".CTS", {"CCC", "AAA", "XXX"});  // records 1, 2, 3 in CUSTNO order
  EXPECT_EQ(v.x.run(), ProgramName::ListHome);
  EXPECT_EQ(v.x.f.state.handover.statusCode, 122);
  EXPECT_EQ(v.tuples(), (std::vector<int>{1, 2, 2, 0, 3, 1, 0, 3}));

  // The primary index must then hold the whole record keys.
  ViewFixture w("xx");
  // These keys hold ORDNO alone, 4 characters where the record key has 4 + 3 = 7, so the build is
  // refused.
  w.index("ORD", ".IND", ".CTL", {"0001", "0002", "0003"});
  w.index("ORD", ".INS", ".CTS", {"CCC", "AAA", "XXX"});
  w.x.run();
  EXPECT_EQ(w.x.f.row(22), "B:ORD IS INCORRECT, PLEASE REBUILD B:ORD.DAT (UTILITIES)");
}

// F answers the drive question. The run takes one key more than on the data drive, because the
// diskette request follows and replaces the completion text on row 22.
TEST(RelationshipJob, WorkFilesOnTheProgramDriveEndWithTheDisketteRequest) {
  ViewFixture v("Fxx");
  v.x.f.state.screen.diskPrompt = " PROGRAM ";
  EXPECT_EQ(v.x.run(), ProgramName::ListHome);
  EXPECT_EQ(v.x.f.state.handover.statusCode, 122);
  EXPECT_EQ(v.x.f.row(22), "INSERT PROGRAM DISKETTE IN DRIVE A, PRESS ANY KEY TO PROCEED");
  // Drive A is mapped to this directory, so it must hold no work file after the run.
  EXPECT_TRUE(fs::is_empty(v.x.dir / "a"));
  EXPECT_EQ(v.tuples().size(), 8u);
}

// Removing the control file is enough to make ORD count as empty, although ORD.INS is still there.
// Each CUST record then gets partner 0.
TEST(RelationshipJob, MissingIndexIsAnEmptyOneWithANote) {
  ViewFixture v("xxx");
  v.x.f.state.multi.relationType.at(1) = 2;
  fs::remove(v.x.dir / "ORD.CTS");
  EXPECT_EQ(v.x.run(), ProgramName::ListHome);
  EXPECT_EQ(v.x.f.state.handover.statusCode, 122);
  EXPECT_EQ(v.tuples(), (std::vector<int>{1, 0, 2, 0, 3, 0}));
  EXPECT_EQ(v.x.f.console.keysConsumed(), 3);  // the drive, the note, the end
}

TEST(RelationshipJob, WithoutTheMultiIndicatorTheWorkFilesStayOnTheDataDrive) {
  ViewFixture v("x");  // the end only: no drive question
  v.x.f.state.multi.multiIndicator.clear();
  EXPECT_EQ(v.x.run(), ProgramName::ListHome);
  EXPECT_EQ(v.x.f.state.handover.statusCode, 122);
  EXPECT_EQ(v.x.f.console.keysConsumed(), 1);
  EXPECT_EQ(v.tuples().size(), 8u);
  EXPECT_EQ(v.x.f.row(22), " RELATIONSHIPS FOR B:CUST ARE COMPLETED");
}

// A script console that counts the keyboard polls of a run.
class CountingConsole : public ScriptConsole {
 public:
  using ScriptConsole::ScriptConsole;
  // A poll that finds no key counts as well.
  std::string pollKey() override {
    ++polls;
    return ScriptConsole::pollKey();
  }
  int polls = 0;
};

TEST(RelationshipJob, KeyboardIsPolledAfterEveryIndexPage) {
  // CUST.IND of nine entries in pages of four: three pages; ORD.INS one page.
  const std::vector<std::string> customers = {"AAA", "BBB", "CCC", "DDD", "EEE",
                                              "FFF", "GGG", "HHH", "III"};
  {
    // This fixture supplies only files, state and drives. Its own console stays unused, so the
    // keys go to the counting console instead.
    ViewFixture v("");
    v.index("CUST", ".IND", ".CTL", customers);
    CountingConsole console("xx");
    ProgramContext ctx(v.x.f.state, console, v.x.f.env);
    EXPECT_EQ(RelationshipJob(ctx).run(), ProgramName::ListHome);
    EXPECT_EQ(v.x.f.state.handover.statusCode, 122);
    EXPECT_GE(console.polls, 3 + 1);
  }
  {
    // F3 while the master's index is read: stopped there, the relation index untouched.
    ViewFixture v("");
    v.index("CUST", ".IND", ".CTL", customers);
    const std::string before = v.x.file("CUST.CTR");
    CountingConsole console("x{Poll}{F3}");
    ProgramContext ctx(v.x.f.state, console, v.x.f.env);
    EXPECT_EQ(RelationshipJob(ctx).run(), ProgramName::ListHome);
    EXPECT_EQ(v.x.f.state.handover.statusCode, 120);
    EXPECT_EQ(v.x.f.state.handover.lastExitKey, 7);
    // A single poll means F3 was taken at the first chance, with CUST pages still unread.
    EXPECT_EQ(console.polls, 1);
    EXPECT_EQ(v.x.file("CUST.CTR"), before);
    EXPECT_FALSE(v.x.exists("RELATE.INR"));
    EXPECT_FALSE(v.x.exists("RELATE.DBS"));
  }
}

// F1 leaves 122, the same status as a finished build, while F3 leaves 120.
TEST(RelationshipJob, StopAtTheDriveQuestion) {
  for (auto [keys, status] : {std::pair{"{F1}", 122}, std::pair{"{F3}", 120}}) {
    ViewFixture v(keys);
    EXPECT_EQ(v.x.run(), ProgramName::ListHome);
    EXPECT_EQ(v.x.f.state.handover.statusCode, status) << keys;
  }
}

TEST(RelationshipJob, FailedBuildShowsItsMessage) {
  {
    ViewFixture v("xx");
    // ORD.SCR has no item of this caption, so looking up the relation key fails.
    v.x.f.state.multi.relationKeyNames.at(9, 1) = "CUSTID";
    EXPECT_EQ(v.x.run(), ProgramName::ListHome);
    EXPECT_EQ(v.x.f.state.handover.statusCode, 122);
    EXPECT_EQ(v.x.f.row(22),
              "119-KEY FIELD CUSTID IS NOT FOUND IN B:ORD, PRESS ANY KEY TO PROCEED");
  }
  {
    // The same failure during an automatic rebuild is not to be retried.
    ViewFixture v("xx");
    v.x.f.state.multi.relationKeyNames.at(9, 1) = "CUSTID";
    v.x.f.state.hostFunction() = 112;
    v.x.run();
    EXPECT_EQ(v.x.f.state.handover.statusCode, 120);
  }
  {
    // A control file whose key length is not the record key's.
    ViewFixture v("xx");
    // Six characters match neither the seven of the record key nor the three of CUSTNO.
    v.index("ORD", ".INS", ".CTS", {"0001AA", "0002CC"});
    v.x.run();
    EXPECT_EQ(v.x.f.row(22), "B:ORD IS INCORRECT, PLEASE REBUILD B:ORD.DAT (UTILITIES)");
  }
  {
    // An index entry naming a record beyond the data file.
    ViewFixture v("xx");
    // The control file is read and changed while the argument is evaluated, before write recreates
    // it. CUST.IND still names records 1 to 3, so with the value 2 the entry for record 3 is out
    // of range.
    v.write("CUST.CTL", serialiseControlFile([&] {
              ControlFile c = parseControlFile(v.x.file("CUST.CTL"));
              c.values.ctlValue2 = 2;
              return c;
            }()));
    v.x.run();
    EXPECT_EQ(v.x.f.row(22).substr(0, 48), "36-  3  3  BAD DATA IN FILE B:CUST.IND, PRESS AN");
  }
}

}  // namespace
}  // namespace lister::testing
