#include "evaluate/record_filler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_error.h"
#include "platform/temp_dir.h"

namespace lister {
namespace {

using lister::testing::TempDir;

// One data file of 8-byte records: item 1 at 1 (3 bytes), item 2 at 4 (3 bytes), item 3 at
// 7 (4 bytes, running past the record); only items 1 and 3 are filled.  The records are read
// as written through the file, or from the file opened again for reading (a view of its image).
struct FillerFile {
  TempDir dir;
  SharedState s;
  Table1<char> needed{3, 0};
  RecordFile data;

  explicit FillerFile(const std::string& record, bool reopened = false) {
    s.sizeTables();
    s.multi.fileCount = 1;
    s.fields.fieldCount = 3;
    const int layout[][2] = {{1, 3}, {4, 3}, {7, 4}};
    for (int f = 1; f <= 3; ++f) {
      s.fields.fieldAttr.at(f, attr::kFileNumber) = 1;
      s.fields.fieldAttr.at(f, attr::kPosition) = layout[f - 1][0];
      s.fields.fieldAttr.at(f, attr::kLength) = layout[f - 1][1];
      s.fields.fieldValue.at(f) = "old";
    }
    needed.at(1) = needed.at(3) = 1;
    data.open(dir.path() / "DATA.DAT", 8, RecordFile::Mode::Create);
    data.put(1, record);
    if (reopened) data.open(dir.path() / "DATA.DAT", 8, RecordFile::Mode::ReadOnly);
  }
  // The filled texts of items 1..3 of record 1, and whether it gives the tuple data.
  std::string fill(ControlBytes controls) {
    RecordFiller filler(s, controls, needed);
    filler.read(1, 1, data);
    const bool hasData = filler.fill(1);
    return s.fields.fieldValue.at(1) + "|" + s.fields.fieldValue.at(2) + "|" +
           s.fields.fieldValue.at(3) + (hasData ? " data" : " blank");
  }
};

TEST(RecordFiller, FillsTheNeededFieldsAndJudgesDataOverAllOfThem) {
  struct Case {
    const char* what;
    std::string record;
    ControlBytes controls;
    std::string expected;
  };
  const Case cases[] = {
      {"filled fields", "ABCDEFGH", ControlBytes::Kept, "ABC|old|GH   data"},
      {"data in a field not filled", "   DEF  ", ControlBytes::Kept, "   |old|     data"},
      {"blank record", "        ", ControlBytes::Kept, "   |old|     blank"},
      {"stored zero bytes count as data", std::string(8, '\0'), ControlBytes::Kept,
       std::string(3, '\0') + "|old|" + std::string(2, '\0') + "   data"},
      {"control bytes print as blanks and are no data", "\x1b\x01 \x7f\x0c \x09\x0a",
       ControlBytes::Blanked, "   |old|     blank"},
      {"zero bytes are no data in a report", std::string(8, '\0'), ControlBytes::Blanked,
       "   |old|     blank"},
      {"blanked control bytes among data",
       "A\x1b"
       "C\x07"
       "EF\x7fH",
       ControlBytes::Blanked, "A C|old| H   data"},
  };
  for (const Case& c : cases) {
    for (bool reopened : {false, true}) {
      FillerFile f(c.record, reopened);
      EXPECT_EQ(f.fill(c.controls), c.expected) << c.what << (reopened ? ", reopened" : "");
    }
  }
}

// Every byte value at every place of a field of 1 to 19 bytes, read from a file's image: the
// words of eight bytes that find control bytes and data must agree with the bytes one by one.
// The field starts at byte 3, after two bytes that belong to no item.
TEST(RecordFiller, EveryByteAtEveryPlaceIsBlankedAndJudgedAsOnItsOwn) {
  for (size_t length = 1; length <= 19; ++length) {
    TempDir dir;
    SharedState s;
    s.sizeTables();
    s.multi.fileCount = 1;
    s.fields.fieldCount = 1;
    s.fields.fieldAttr.at(1, attr::kFileNumber) = 1;
    s.fields.fieldAttr.at(1, attr::kPosition) = 3;
    s.fields.fieldAttr.at(1, attr::kLength) = static_cast<int>(length);
    const int recordLength = static_cast<int>(length) + 2;
    auto placed = [&](size_t at, char c) {
      std::string field(length, ' ');
      field[at] = c;
      return field;
    };
    {
      RecordFile data(dir.path() / "DATA.DAT", recordLength, RecordFile::Mode::Create);
      int r = 0;
      for (size_t at = 0; at < length; ++at)
        for (int b = 0; b < 256; ++b) data.put(++r, "ZZ" + placed(at, static_cast<char>(b)));
    }
    RecordFile data(dir.path() / "DATA.DAT", recordLength, RecordFile::Mode::ReadOnly);
    for (ControlBytes controls : {ControlBytes::Kept, ControlBytes::Blanked}) {
      RecordFiller filler(s, controls);
      int r = 0;
      for (size_t at = 0; at < length; ++at) {
        for (int b = 0; b < 256; ++b) {
          const bool control = b < 32 || b == 127;
          const bool blanked = controls == ControlBytes::Blanked && control;
          filler.read(1, ++r, data);
          const bool hasData = filler.fill(1);
          ASSERT_EQ(s.fields.fieldValue.at(1), placed(at, blanked ? ' ' : static_cast<char>(b)))
              << length << " bytes, byte " << b << " at " << at;
          ASSERT_EQ(hasData, b != ' ' && !blanked)
              << length << " bytes, byte " << b << " at " << at;
        }
      }
    }
  }
}

// A mapped data file cut short by another process under the record read: the fields are the
// record's as it was stored, or the read or the fill fails with ReadError, never zero bytes
// passed off as the record's, whether the cut comes before the read or between the read and
// the fill, in a report's or a selection's reading.  A record the cut left whole fills.
TEST(RecordFiller, AFileCutShortUnderTheRecordFailsTheFill) {
  for (ControlBytes controls : {ControlBytes::Kept, ControlBytes::Blanked}) {
    for (bool cutBeforeRead : {false, true}) {
      for (int record : {1, 1024}) {
        FillerFile f("ABCDEFGH");
        for (int r = 2; r <= 1024; ++r) f.data.put(r, "ABCDEFGH");  // 8 KiB: two pages
        f.data.open(f.dir.path() / "DATA.DAT", 8, RecordFile::Mode::ReadOnly);
        RecordFiller filler(f.s, controls, f.needed);
        auto cut = [&] { std::filesystem::resize_file(f.dir.path() / "DATA.DAT", 4096); };
        if (cutBeforeRead) cut();
        try {
          filler.read(1, record, f.data);
          if (!cutBeforeRead) cut();
          EXPECT_TRUE(filler.fill(1));
          EXPECT_FALSE(record == 1024 && cutBeforeRead);
          EXPECT_EQ(f.s.fields.fieldValue.at(1) + "|" + f.s.fields.fieldValue.at(3), "ABC|GH  ")
              << record << (cutBeforeRead ? " cut before the read" : " cut before the fill");
        } catch (const FileError& e) {
          EXPECT_EQ(record, 1024);
          EXPECT_EQ(e.kind(), FileError::Kind::ReadError);
        }
      }
    }
  }
}

TEST(RecordFiller, TextsOfAnyLengthBeforeGetTheFieldsLength) {
  FillerFile f("ABCDEFGH");
  f.s.fields.fieldValue.at(1) = "a much longer text";
  f.s.fields.fieldValue.at(3) = "";
  EXPECT_EQ(f.fill(ControlBytes::Kept), "ABC|old|GH   data");
  // A file without a record in the tuple blanks its filled fields and holds no record.
  RecordFiller filler(f.s, ControlBytes::Kept, f.needed);
  filler.read(1, 1, f.data);
  EXPECT_EQ(filler.lastRead(1), 1);
  filler.blankFile(1);
  EXPECT_EQ(filler.lastRead(1), 0);
  EXPECT_EQ(f.s.fields.fieldValue.at(1) + "|" + f.s.fields.fieldValue.at(3), "   |    ");
}

}  // namespace
}  // namespace lister
