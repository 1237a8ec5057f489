/*
 * Checks how DOS names turn into host paths and which names are refused. A DriveTable ties drive
 * letters to directories; resolve looks up the parts of a name there without regard to case and
 * gives nullopt for a refused name, where resolveOrThrow throws FileError. The other functions
 * work on the text of a name alone: they judge it, split off its extension or build a data file
 * name from its parts.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include "platform/file_error.h"
#include "temp_dir.h"

namespace lister {
namespace {

using lister::testing::TempDir;

class DosPath : public ::testing::Test {
 protected:
  void SetUp() override {
    // The entries differ in case, so a lookup that merely folded names to upper or lower case
    // would miss one of them.
    tmp.writeFile("b/customer.scr", "x");
    tmp.writeFile("b/Data/ORDERS.DAT", "x");
    drives.set('B', tmp / "b");
    drives.set('a', tmp / "a");
  }
  TempDir tmp;
  DriveTable drives;
};

TEST_F(DosPath, ExistingEntriesAreFoundWhateverTheirCase) {
  EXPECT_EQ(drives.resolve("B:CUSTOMER.SCR"), tmp / "b/customer.scr");
  EXPECT_EQ(drives.resolve("b:customer.scr"), tmp / "b/customer.scr");
  EXPECT_EQ(drives.resolve("B:\\DATA\\orders.dat"), tmp / "b/Data/ORDERS.DAT");
  EXPECT_EQ(drives.resolve("B:CUSTOMER.SCR   "), tmp / "b/customer.scr");  // field padding
}

TEST_F(DosPath, NewNamesKeepTheirSpelling) {
  EXPECT_EQ(drives.resolve("B:NEWFILE.DAT"), tmp / "b/NEWFILE.DAT");
  // DATA is matched to the existing Data; from NEW on nothing exists, so the given spelling is
  // kept.
  EXPECT_EQ(drives.resolve("B:\\DATA\\NEW\\X.SEL"), tmp / "b/Data/NEW/X.SEL");
  EXPECT_EQ(drives.resolve("A:SCREEN.ADM"), tmp / "a/SCREEN.ADM");  // drive dir not there yet
}

TEST_F(DosPath, NamesThatCouldLeaveTheDriveAreRefused) {
  // Two literals are split in the middle because F and A are hex digits and would otherwise be
  // read as part of the escape before them.
  const char* refused[] = {
      "B:..\\secret",
      "B:\\DATA\\..\\..\\x",
      "B:.",
      "B:/etc/passwd",
      "B:DATA/X",
      "C:FILE.DAT",
      "FILE.DAT",
      "B:",
      "B:\\",
      "B:DATA\\",
      "B:A\\\\B",
      "B:FI LE.DAT",
      "B:*.DAT",
      "B:FILE?.DAT",
      "B:X:Y",
      "1:FILE",
      "B:\x01"
      "FILE",
      "B:FILE\x7f",
      "B:\xC7"
      "A",
  };
  for (const char* name : refused) EXPECT_EQ(drives.resolve(name), std::nullopt) << name;
  EXPECT_THROW(drives.resolveOrThrow("B:..\\x"), FileError);
}

TEST_F(DosPath, DefaultDriveServesNamesWithoutALetter) {
  // Without this call a name with no drive letter is refused, as FILE.DAT is above.
  drives.setDefaultDrive('b');
  EXPECT_EQ(drives.resolve("CUSTOMER.SCR"), tmp / "b/customer.scr");
  EXPECT_EQ(drives.highestLetter(), 'B');
  EXPECT_THROW(drives.set('1', tmp.path()), std::invalid_argument);
  EXPECT_THROW(drives.directory('Q'), FileError);
}

// At most eight characters, then optionally a dot and one to three more. Blanks at the end count
// as padding, but a blank in front or inside is refused.
TEST(DosNames, SafeFileNames) {
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"CUSTOMER.SCR", true}, {"A", true},          {"X$_1.D", true},
      {"INDEX.SRT  ", true},  {"", false},          {"NINECHARS.DAT", false},
      {"FILE.DATA", false},   {"FILE.", false},     {".DAT", false},
      {"FI LE", false},       {" FILE", false},     {"A*B", false},
      {"A?", false},          {"A\\B", false},      {"A/B", false},
      {"..", false},          {"A.B.C", false},     {"A\tB", false},
      {"B:FILE", false},      {"\xE9T\xE9", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isSafeFileName(c.name), c.safe) << '"' << c.name << '"';
}

// A stored name is a drive letter, a colon and up to eight characters, without folder or
// extension: CUSTOMER just fits, CUSTOMERS has nine.
TEST(DosNames, SafeStoredNames) {
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"B:CUSTOMER", true},   {"b:x", true},         {"B:CUSTOMER  ", true}, {"B:", false},
      {"B:CUSTOMERS", false}, {"B:CUST.SCR", false}, {"BB:X", false},        {"B:..", false},
      {"B:\\X", false},       {"B:A B", false},      {"CUSTOMER", false},    {"1:X", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isSafeStoredName(c.name), c.safe) << '"' << c.name << '"';
}

// The dot in the folder V1.0 does not count. The two results joined give the name back, so "B:X."
// has the extension "." and not an empty one.
TEST(DosNames, ExtensionOfTheLastComponentOnly) {
  struct Case {
    const char* name;
    const char* without;
    const char* extension;
  } cases[] = {
      {"B:CUSTOMER.SCR", "B:CUSTOMER", ".SCR"},
      {"B:\\DATA\\CONTROL.SRT", "B:\\DATA\\CONTROL", ".SRT"},
      {"B:\\V1.0\\CUSTOMER", "B:\\V1.0\\CUSTOMER", ""},
      {"B:CUSTOMER", "B:CUSTOMER", ""},
      {"B:X.", "B:X", "."},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(withoutExtension(c.name), c.without) << c.name;
    EXPECT_EQ(extensionOf(c.name), c.extension) << c.name;
  }
}

TEST(DosNames, PathRule) {
  struct Case {
    const char* stored;
    const char* ext;
    const char* dir;
    const char* override_;
    const char* expected;
  } cases[] = {
      {"B:CUSTOMER", ".SCR", "", " ", "B:CUSTOMER.SCR"},
      {"B:CUSTOMER", ".DAT", "\\DATA\\", " ", "B:\\DATA\\CUSTOMER.DAT"},
      {"B:CUSTOMER  ", ".IND", "", "", "B:CUSTOMER.IND"},
      {"B:CUSTOMER", ".CTL", "\\D\\", "C", "C:\\D\\CUSTOMER.CTL"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dataFileName(c.stored, c.ext, c.dir, c.override_), c.expected) << c.stored;
}

}  // namespace
}  // namespace lister
