/*
 * Screen loading, entry writing and view saving run against real files in a temporary directory
 * that the fixture maps as drive B. A test first puts screens or SCREEN.ADM entries in place,
 * calls the function under test with the fixture's context, then checks shared state, screen rows
 * or the file bytes. Record numbers in the shared state count from 1, while the parsed entries are
 * indexed from 0.
 */
#include "menu/data_dictionary.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "menu/home_fixture.h"
#include "menu/view_saving.h"

namespace lister {
namespace {

using testing::HomeFixture;
using testing::screenItem;

TEST(LoadScreen, DamagedItemEndsTheLoadWithoutStaleItems) {
  HomeFixture f;
  SharedState& s = f.state();
  // Five old captions are planted so that a load which stops early has something stale to leave
  // behind; the field count must drop to the two items read before the damage.
  s.fields.fieldCount = 5;
  for (int i = 1; i <= 5; ++i) s.fields.fieldCaption.at(i) = "OLD";
  std::string bytes = serialiseScreenDefinition(
      {screenItem(1, 1, 5, 1, "A:"), screenItem(2, 1, 5, 6, "B:"), screenItem(3, 1, 5, 11, "C:")});
  bytes.replace(bytes.rfind("3,1,5"), 5, "3,x,5");  // item 3 cannot be read
  f.dir.writeFile("DAMAGED.SCR", bytes);
  EXPECT_EQ(loadScreen(f.f.ctx, "B:DAMAGED.SCR"), 2);
  EXPECT_EQ(s.fields.fieldCount, 2);
  EXPECT_EQ(s.fields.fieldCaption.at(2), "B:");
  EXPECT_EQ(s.fields.fieldAttr.at(2, attr::kCaptionLength), 2);
}

TEST(LoadScreen, MissingFileAndTooManyItems) {
  HomeFixture f("x");
  EXPECT_EQ(loadScreen(f.f.ctx, "B:NONE.SCR"), -1);
  EXPECT_NE(f.row(22).find("01-B:NONE.SCR IS A NEW NAME IN THE SPECIFIED DRIVE"),
            std::string::npos);

  f.state().capacity.maxFields = 2;
  f.screen("B:BIG", {screenItem(1, 1, 5, 1, "A:"), screenItem(2, 1, 5, 6, "B:"),
                     screenItem(3, 1, 5, 11, "C:")});
  // Three items exceed the limit of 2, so the count is 0, yet the widest item is still measured: 7
  // matches a caption of 2 characters plus a length of 5.
  ScreenCount c = countScreen(f.f.ctx, "B:BIG.SCR");
  EXPECT_EQ(c.count, 0);
  EXPECT_EQ(c.widestItem, 7);
}

TEST(WriteEntry, ExistingEntryUpdatesItsCopiesUnderOtherAccessNames) {
  HomeFixture f;
  f.entry("B:ORDERS", "B:ORDERS", "AL");
  f.entry("B:ORDERS", "B:V1", "DB", "NUMBER:", 5, "OLD");
  f.entry("B:ORDERS", "B:V1", "DB", "NUMBER:", 5, "OLD", "OTHR");
  f.entry("B:ORDERS", "B:V1", "PC", "NUMBER:", 5, "OLD", "OTHR");
  // Record 2 is entries[1], the DB entry under ADM1. The OTHR copy with the same view name and
  // kind must follow it.
  f.state().lists.chosenRecord = 2;
  AdminEntry changed{"B:ORDERS", "B:V1", "ADM1", "DB", "AMOUNT:", 8, "NEW"};
  {
    // The inner scope destroys the file object before SCREEN.ADM is read back from disk.
    AdministrationFile adm(f.f.ctx, true);
    writeEntry(f.f.ctx, adm, adm.count(), changed, false);
  }
  auto entries = parseAdminFile(f.file("SCREEN.ADM"));
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[1].descriptor, padTo("NEW", 40));
  EXPECT_EQ(entries[2].descriptor, padTo("NEW", 40));
  EXPECT_EQ(entries[2].accessName, "OTHR");
  EXPECT_EQ(entries[2].sequenceLength, 8);
  EXPECT_EQ(entries[3].descriptor, padTo("OLD", 40));  // not a view: left alone
}

TEST(WriteEntry, NewEntryGoesAtTheEndWithATerminator) {
  HomeFixture f;
  f.entry("B:ORDERS", "B:ORDERS", "AL");
  {
    AdministrationFile adm(f.f.ctx, true);
    writeEntry(f.f.ctx, adm, adm.count(), {"B:ORDERS", "B:V9", "ADM1", "DB", "X", 258, "D"}, true);
  }
  const std::string adm = f.file("SCREEN.ADM");
  // Three records of 80 bytes: the old entry, the new one at offset 80 and the terminator at 160.
  ASSERT_EQ(adm.size(), 3 * 80u);
  EXPECT_EQ(adm[80 + 38], 2);  // 258 little-endian
  EXPECT_EQ(adm[80 + 39], 1);
  EXPECT_EQ(adm[160], 1);
  EXPECT_EQ(f.state().lists.chosenRecord, 2);
  // The drive letter does not count, so C:V9 matches the stored B:V9, but the rest must match
  // whole: V99 is still free.
  EXPECT_TRUE(nameInUse(f.f.ctx, "C:V9      "));
  EXPECT_FALSE(nameInUse(f.f.ctx, "B:V99     "));
}

TEST(SaveView, UnreadableAdministrationFileIsNeverWritten) {
  HomeFixture f("x");
  // A directory under this name makes the path exist while it cannot be read as a file. The save
  // has to fail before the screen file is created, or a view without an entry would remain.
  std::filesystem::create_directories(f.dir / "SCREEN.ADM");
  SharedState& s = f.state();
  s.fields.fieldCount = 1;
  s.fields.fieldCaption.at(1) = "NUMBER:";
  s.fields.fieldAttr.at(1, attr::kLength) = 5;
  s.fields.screenFileName = "B:NEWV.SCR";
  s.fields.masterScreenName = "B:ORDERS.SCR";
  s.fields.viewKind = "DB";
  HomeValues values;
  EXPECT_FALSE(saveView(f.f.ctx, values, true));
  EXPECT_FALSE(f.exists("NEWV.SCR"));
  EXPECT_NE(f.row(22).find("60-CANNOT STORE FILE B:NEWV.SCR"), std::string::npos);
}

}  // namespace
}  // namespace lister
