#include "formats/paged_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "formats/byte_codec.h"
#include "formats/control_file.h"
#include "formats/format_error.h"

namespace lister {
namespace {

// INDEX.SRT entries of one file: the integer 1, the key, the record number.
std::string sortEntry(std::string_view key, int record) {
  return int16Bytes(1, "t") + std::string(key) + int16Bytes(record, "t");
}
int recordOf(const std::string& entry) { return getInt16(entry, entry.size() - 2, "t"); }
std::string fourDigits(int n) {
  std::string s = std::to_string(n);
  return std::string(4 - s.size(), '0') + s;
}
std::string directoryLine(const std::string& text) {
  return text + std::string(120 - text.size(), ' ') + "\r\n";
}

// The entries a record holds side by side are read together; a file cut inside them reads as
// the file with zero bytes in place of what was cut, up to where the directory counts more
// entries than the file has places for.
TEST(PagedIndex, ACutFileReadsAsTheFileWithZeroBytesForWhatWasCut) {
  // Key 3, entry 7, records of 21 bytes (3 entries each), 6 entries a page: 2 records a page.
  PagedIndex index(IndexShape{3, 7, 6, 21});
  int record = 0;
  for (const char* key : {"MMM", "CCC", "XXX", "AAA", "PPP", "DDD", "BBB", "ZZZ", "EEE", "QQQ"})
    index.insertEntry(sortEntry(key, ++record));
  index.flushPage();
  const ControlFile control = index.controlFile(10, 10);
  const std::string image(index.fileImage());
  ASSERT_EQ(readIndexEntries(control, image, 7, 21), index.entriesInOrder());
  for (size_t cut = 0; cut <= image.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::string kept = image.substr(0, cut);
    if ((cut + 20) / 21 * 3 < 10) {
      EXPECT_THROW(readIndexEntries(control, kept, 7, 21), FormatError);
      continue;
    }
    std::string zeroed = kept;
    zeroed.resize(image.size(), '\0');
    EXPECT_EQ(readIndexEntries(control, kept, 7, 21), readIndexEntries(control, zeroed, 7, 21));
  }
}

TEST(PagedIndex, SmallIndexAndItsControlFileToTheByte) {
  // Key 3, entry 7, records of 20 bytes (2 entries each), 4 entries a page: 2 records a page.
  PagedIndex index(IndexShape{3, 7, 4, 20});
  int record = 0;
  for (const char* key : {"CCC", "AAA", "BBB", "DDD", "EEE"})
    index.insertEntry(sortEntry(key, ++record));
  index.flushPage();
  const std::string blank6(6, ' ');
  const std::string expected = sortEntry("AAA", 2) + sortEntry("BBB", 3) + blank6 +
                               std::string(20, '\0') +  // record 2 was never written
                               sortEntry("CCC", 1) + sortEntry("DDD", 4) + blank6 +
                               sortEntry("EEE", 5) + std::string(13, ' ');
  EXPECT_EQ(index.fileImage(), expected);
  const ControlFile control = index.controlFile(5, 5);
  const std::string text = serialiseControlFile(control);
  EXPECT_EQ(text, " 3  5  2  4  6  5 \r\n" +
                      directoryLine("    1    2    2BBB          3    3    0EEE      "));
  EXPECT_EQ(parseControlFile(text), control);
  const std::vector<std::string> entries = readIndexEntries(control, index.fileImage(), 7, 20);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries, index.entriesInOrder());
  EXPECT_EQ(recordOf(entries[0]), 2);
  EXPECT_EQ(recordOf(entries[4]), 5);

  // A reader told after every page may stop after any of them with what it has read.
  int pagesRead = 0;
  auto countPage = [&] {
    ++pagesRead;
    return true;
  };
  EXPECT_EQ(readIndexEntries(control, index.fileImage(), 7, 20, countPage), entries);
  EXPECT_EQ(pagesRead, 2);
  const std::vector<std::string> firstPage =
      readIndexEntries(control, index.fileImage(), 7, 20, [] { return false; });
  EXPECT_EQ(firstPage, std::vector<std::string>(entries.begin(), entries.begin() + 2));
}

TEST(PagedIndex, AKeyAboveAllOthersIsAppendedAndRaisesTheLastSeparator) {
  PagedIndex index(IndexShape{12, 16, 10, 256});
  index.insertEntry(sortEntry("MMMMMMMMMMMM", 1));
  index.insertEntry(sortEntry("ZZZZZZZZZZZ1", 2));
  ControlFile c = index.controlFile(2, 2);
  EXPECT_EQ(c.pages[0].separator, "ZZZZZZZZZ");  // first 9 characters only
  index.insertEntry(sortEntry("AAAAAAAAAAAA", 3));
  EXPECT_EQ(index.controlFile(3, 3).pages[0].separator, "ZZZZZZZZZ");  // not at the end
  const std::vector<std::string> e = index.entriesInOrder();
  EXPECT_EQ(recordOf(e[0]), 3);
  EXPECT_EQ(recordOf(e[2]), 2);
}

TEST(PagedIndex, SplitAtPageSize100LeavesFiftyAndFiftyWithTheNewPageLinkedRightAfter) {
  const IndexShape shape{4, 8, 100, 256};  // 32 entries a record, 4 records a page
  PagedIndex index(shape);
  for (int k = 1; k <= 100; ++k) index.insertEntry(sortEntry(fourDigits(k * 10), k));
  EXPECT_EQ(index.pageCount(), 1);
  index.insertEntry(sortEntry("0255", 101));  // falls inside the full page
  ControlFile c = index.controlFile(101, 101);
  ASSERT_EQ(c.pages.size(), 2u);
  EXPECT_EQ(c.pages[0].count, 51);  // 50 kept + the new key
  EXPECT_EQ(c.pages[1].count, 50);
  EXPECT_EQ(c.pages[0].next, 2);
  EXPECT_EQ(c.pages[1].next, 0);
  EXPECT_EQ(c.pages[1].firstRecord, 5);
  EXPECT_EQ(c.pages[0].separator, "0500     ");
  EXPECT_EQ(c.pages[1].separator, "1000     ");
  // Splitting page 1 again puts page 3 between pages 1 and 2.
  for (int k = 0; k <= 49; ++k) index.insertEntry(sortEntry(fourDigits(k * 10 + 1), 200 + k));
  c = index.controlFile(1, 1);
  ASSERT_EQ(c.pages.size(), 3u);
  EXPECT_EQ(c.pages[0].next, 3);
  EXPECT_EQ(c.pages[2].next, 2);
  EXPECT_EQ(c.pages[2].firstRecord, 9);
  // Whatever the pages, the chain walks the keys in order.
  const std::vector<std::string> e = index.entriesInOrder();
  ASSERT_EQ(e.size(), 151u);
  EXPECT_TRUE(std::is_sorted(e.begin(), e.end(), [](const std::string& a, const std::string& b) {
    return a.substr(2, 4) < b.substr(2, 4);
  }));
}

TEST(PagedIndex, EqualKeysKeepTheirArrivalOrderAcrossASplit) {
  PagedIndex index(IndexShape{3, 7, 4, 20});
  for (int k = 1; k <= 9; ++k) index.insertEntry(sortEntry("AAA", k));
  index.insertEntry(sortEntry("AAB", 10));
  const std::vector<std::string> e = index.entriesInOrder();
  ASSERT_EQ(e.size(), 10u);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(recordOf(e[static_cast<size_t>(k - 1)]), k);
  index.flushPage();
  const ControlFile c = index.controlFile(10, 10);
  EXPECT_EQ(readIndexEntries(c, index.fileImage(), 7, 20), e);
}

TEST(PagedIndex, KeysAgreeingInTheSeparatorCharactersStayInOrderAcrossPages) {
  // Keys of 10 characters: separators hold 9.  After the split, page 2 starts with a key of
  // page 1's separator and has its own separator raised by the append of "B..."; a key that
  // agrees with page 1's separator but is above page 2's first key still goes after it.
  PagedIndex index(IndexShape{10, 14, 2, 28});
  const char* keys[] = {"AAAAAAAAA1", "AAAAAAAAA1", "BBBBBBBBB1", "AAAAAAAAA2", "AAAAAAAAA1"};
  int record = 0;
  for (const char* key : keys) index.insertEntry(sortEntry(key, ++record));
  std::string order;
  for (const std::string& e : index.entriesInOrder())
    order += e.substr(11, 1) + std::to_string(recordOf(e)) + " ";
  EXPECT_EQ(order, "11 12 15 24 13 ");  // last key character, then the arrival number
  index.flushPage();
  EXPECT_EQ(readIndexEntries(index.controlFile(5, 5), index.fileImage(), 14, 28),
            index.entriesInOrder());
}

TEST(PagedIndex, KeysCompareAsUnsignedBytesSoDescendingPortionsSortHighFirst) {
  // Descending digits are stored as 158 - code: "9" -> 101, "0" -> 110; bytes above 127 stay
  // above every ASCII byte.
  PagedIndex index(IndexShape{1, 5, 4, 20});
  const std::string keys = {'\x6E', '\x65', '\x80', '\xFF', ' ', '\x01', 'A'};
  int record = 0;
  for (char k : keys) index.insertEntry(sortEntry(std::string(1, k), ++record));
  std::string order;
  for (const std::string& e : index.entriesInOrder()) order += e[2];
  EXPECT_EQ(order, std::string("\x01 A\x65\x6E\x80\xFF"));
}

TEST(PagedIndex, ManyRandomKeysReadBackInOrderThroughTheControlFile) {
  const IndexShape shape{6, 10, 100, 256};
  PagedIndex index(shape);
  std::mt19937 random(7);
  std::vector<std::string> keys;
  for (int k = 1; k <= 5000; ++k) {
    std::string key(6, ' ');
    for (char& c : key) c = static_cast<char>('A' + random() % 4);
    keys.push_back(key);
    index.insertEntry(sortEntry(key, k));
  }
  index.flushPage();
  EXPECT_GT(index.pageCount(), 50);
  const ControlFile control = parseControlFile(serialiseControlFile(index.controlFile(5000, 5000)));
  const std::vector<std::string> e = readIndexEntries(control, index.fileImage(), 10, 256);
  ASSERT_EQ(e.size(), 5000u);
  std::vector<std::string> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 0; i < e.size(); ++i) ASSERT_EQ(e[i].substr(2, 6), sorted[i]) << i;
}

// The bytes of an index file of random keys, as an FNV-1a fingerprint of the image.  Pages
// that split after an earlier write keep that write's tail in the records past their entries,
// so the bytes depend on when each page was written; other programs may read these files, so
// they stay as they have always been.
std::uint64_t fingerprint(std::string_view bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h ^ bytes.size();
}

TEST(PagedIndex, TheFileBytesOfRandomInsertsStayAsTheyWere) {
  enum class Order { Random, Ascending, Descending };
  struct Case {
    IndexShape shape;
    int entries;
    int letters;       // the keys' alphabet: few letters give many equal keys
    bool flushMidway;  // the image taken halfway and the inserts going on
    std::uint64_t bytes;
    std::uint64_t directory;      // the control file's
    char first = 'A';             // the alphabet's first byte
    Order order = Order::Random;  // sorted inputs keep their equal keys in arrival order
  };
  // clang-format off
  const Case cases[] = {
      {{3, 7, 4, 20}, 300, 3, false, 7221638348194238351ull, 3534441522514136993ull},
      {{6, 10, 100, 256}, 5000, 4, false, 3335912931649248094ull, 4868449005998979711ull},
      {{4, 8, 9, 20}, 2000, 26, true, 2667679780326628390ull, 12864417476984922809ull},
      {{2, 6, 5, 6}, 1500, 2, false, 7003395296573395515ull, 14910291056176111017ull},
      {{12, 16, 50, 500}, 8000, 10, true, 8954603934318737253ull, 1454303750316026245ull},
      // Separators of 8 and 9 characters, keys longer than them, bytes above 127.
      {{8, 12, 7, 40}, 3000, 3, false, 15841702338899686775ull, 15962746084624249290ull, '\x7E'},
      {{9, 15, 6, 30}, 3000, 2, true, 9234316930953013468ull, 14839781981177061666ull, '\xFD'},
      {{10, 14, 8, 60}, 3000, 2, false, 11145977155888529140ull, 17659312754769786007ull, '\x7F'},
      {{1, 5, 3, 11}, 800, 200, false, 15126436401896848231ull, 15054220710344384985ull, '\x01'},
      {{14, 20, 100, 256}, 6000, 30, false, 7841945954030222260ull, 10300037699749210378ull, '0',
       Order::Ascending},
      {{14, 20, 100, 256}, 6000, 3, true, 11841344524567793588ull, 6309837888366733613ull, '0',
       Order::Descending},
      {{5, 9, 4, 18}, 1000, 2, false, 12700096346509216740ull, 5065745336546419104ull, 'A',
       Order::Ascending},
      // Keys compared in several words, the last overlapping the one before.
      {{17, 21, 10, 84}, 3000, 2, false, 11412096911325759197ull, 14703982116759047723ull, '\x80'},
      {{16, 18, 5, 36}, 2000, 2, true, 8950007401062540203ull, 17154652391396353562ull, 'a',
       Order::Descending},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::mt19937 random(static_cast<unsigned>(c.entries));
    std::vector<std::string> entries;
    for (int k = 1; k <= c.entries; ++k) {
      std::string key(static_cast<size_t>(c.shape.keyLength), ' ');
      for (char& ch : key)
        ch = static_cast<char>(static_cast<unsigned char>(c.first) +
                               random() % static_cast<unsigned>(c.letters));
      std::string entry = int16Bytes(1, "t") + key;
      entry.resize(static_cast<size_t>(c.shape.entrySize), static_cast<char>(k % 251));
      entries.push_back(entry);
    }
    const auto keyOf = [&c](const std::string& e) {
      return e.substr(2, static_cast<size_t>(c.shape.keyLength));
    };
    if (c.order == Order::Ascending)
      std::stable_sort(
          entries.begin(), entries.end(),
          [&](const std::string& a, const std::string& b) { return keyOf(a) < keyOf(b); });
    if (c.order == Order::Descending)
      std::stable_sort(
          entries.begin(), entries.end(),
          [&](const std::string& a, const std::string& b) { return keyOf(a) > keyOf(b); });
    PagedIndex index(c.shape);
    for (size_t k = 1; k <= entries.size(); ++k) {
      index.insertEntry(entries[k - 1]);
      if (c.flushMidway && k == entries.size() / 2) index.flushPage();
    }
    index.flushPage();
    EXPECT_EQ(fingerprint(index.fileImage()), c.bytes) << c.shape.pageSize << " " << c.entries;
    const int n = static_cast<int>(entries.size());
    EXPECT_EQ(fingerprint(serialiseControlFile(index.controlFile(n, n))), c.directory)
        << c.shape.pageSize << " " << c.entries;
  }
}

TEST(PagedIndex, TheDirectoryGrowsPast360PagesUntilTheControlFileCannotHoldIt) {
  // Two entries a page, one record a page: every split adds a page at the next record.
  PagedIndex index(IndexShape{2, 4, 2, 4});
  for (int k = 0; k < 800; ++k) index.insertEntry(int16Bytes(k, "t") + fourDigits(k).substr(2));
  EXPECT_GT(index.pageCount(), 360);
  const ControlFile c = index.controlFile(800, 800);
  EXPECT_EQ(parseControlFile(serialiseControlFile(c)), c);

  // One entry a record, 100 records a page: page 1001 would start at record 100001.
  PagedIndex huge(IndexShape{5, 7, 100, 7});
  EXPECT_THROW(
      {
        for (int k = 0; k < 99999; ++k) {
          const std::string key = std::to_string(100000 + k).substr(1);
          huge.insertEntry(int16Bytes(1, "t") + key);
        }
      },
      FormatError);
  EXPECT_EQ(huge.pageCount(), 1000);
}

TEST(PagedIndex, RefusesShapesAndEntriesThatCannotBeStored) {
  EXPECT_THROW(PagedIndex(IndexShape{0, 2, 10, 256}), FormatError);
  EXPECT_THROW(PagedIndex(IndexShape{4, 5, 10, 256}), FormatError);  // entry shorter than 2 + K
  EXPECT_THROW(PagedIndex(IndexShape{4, 6, 1, 256}), FormatError);
  EXPECT_THROW(PagedIndex(IndexShape{4, 300, 10, 256}), FormatError);
  PagedIndex index(IndexShape{4, 6, 10, 256});
  EXPECT_THROW(index.insertEntry("short"), FormatError);
}

TEST(PagedIndexGeometry, RecordsPerPageRoundUp) {
  // sortKeyLength 20, two files, blockEntries 128: entry 26, 9 a record, 12 records a page of 100.
  const IndexShape s{20, 26, 100, 256};
  EXPECT_EQ(s.entriesPerRecord(), 9);
  EXPECT_EQ(s.recordsPerPage(), 12);
}

TEST(ControlFile, EmptyIndexWritesLineOneOnlyWithZeros) {
  PagedIndex index(IndexShape{20, 24, 100, 256});
  index.flushPage();
  EXPECT_TRUE(index.fileImage().empty());
  const std::string text = serialiseControlFile(index.controlFile(312, 312));
  EXPECT_EQ(text, " 20  0  0  100  1  0 \r\n");
  const ControlFile back = parseControlFile(text);
  EXPECT_TRUE(back.empty);
  EXPECT_TRUE(back.pages.empty());
  EXPECT_TRUE(parseControlFile("").empty);
  EXPECT_EQ(emptyControlValues(8, 100), (ControlValues{8, 0, 0, 100, 1, 0}));
}

TEST(ControlFile, SevenPagesGiveTwoDirectoryLines) {
  ControlFile c;
  c.values = ControlValues{5, 40, 7, 10, 41, 40};
  c.empty = false;
  for (int p = 1; p <= 7; ++p)
    c.pages.push_back({(p - 1) * 2 + 1, 5, p == 7 ? 0 : p + 1, std::string(9, 'A' + p)});
  const std::string text = serialiseControlFile(c);
  const size_t line1 = text.find("\r\n") + 2;
  ASSERT_EQ(text.size(), line1 + 2 * 122);
  EXPECT_EQ(text.substr(line1 + 122, 48), "   11    5    7GGGGGGGGG   13    5    0HHHHHHHHH");
  EXPECT_EQ(text.substr(line1 + 122 + 48, 72), std::string(72, ' '));
  EXPECT_EQ(parseControlFile(text), c);
}

TEST(ControlFile, MalformedControlFilesAreRefused) {
  const std::string good =
      " 3  5  2  4  6  5 \r\n" + directoryLine("    1    2    2BBB          3    3    0EEE      ");
  struct Case {
    std::string text;
    const char* why;
  };
  const Case cases[] = {
      {" 3  5  2  4 \r\n", "five values"},
      {" 3  X  2  4  6  5 \r\n", "a letter in line 1"},
      {" 3  5  2  4  6  5 \r\n", "no directory lines"},
      {" 3  5  7  4  6  5 \r\n" + good.substr(20), "seven pages, one line"},
      {" 3  5  2  4  6  5 \r\n    1    2    2BBB          3   x3    0EEE\r\n", "letter in a count"},
      {" 3  5  2  4  6  5 \r\n    0    2    2BBB          3    3    0EEE\r\n", "first record 0"},
      {" 3  5  2  4  6  5 \r\n    1    9    2BBB          3    3    0EEE\r\n", "count above P"},
      {" 3  5  2  4  6  5 \r\n    1    2    3BBB          3    3    0EEE\r\n", "next past pages"},
      {" 3  5  0  4  6  5 \r\n", "no pages but entries"},
  };
  for (const Case& c : cases) EXPECT_THROW(parseControlFile(c.text), FormatError) << c.why;
  EXPECT_NO_THROW(parseControlFile(good));
  // A directory line cut short of its trailing blanks still reads.
  EXPECT_EQ(parseControlFile(" 3  5  2  4  6  5 \r\n    1    2    2BBB          3    3    0EEE\r\n")
                .pages[1]
                .separator,
            "EEE      ");
}

TEST(ControlFile, SeparatorsHoldingLineEndBytesReadBack) {
  // Key bytes become separators: a key with CR, LF or Ctrl-Z must not break the directory.
  PagedIndex index(IndexShape{3, 5, 2, 10});
  for (const char* key : {"A\r\n", "B\x1a\n", "\n\n\n", "C\rC", "ZZZ"})
    index.insertEntry(std::string(2, '\x01') + key);
  index.flushPage();
  const ControlFile c = index.controlFile(5, 5);
  EXPECT_EQ(parseControlFile(serialiseControlFile(c)), c);
}

TEST(ControlFile, AChainThatLoopsIsRefusedWhenRead) {
  ControlFile c = parseControlFile(
      " 3  5  2  4  6  5 \r\n" + directoryLine("    1    2    2BBB          3    3    2EEE      "));
  EXPECT_THROW(readIndexEntries(c, "", 7, 20), FormatError);
}

}  // namespace
}  // namespace lister
