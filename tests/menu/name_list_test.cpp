/*
 * Checks the rules behind the selection lists without a console: which administration entries a
 * list takes, how an entry is labelled, how wide the menu box is and how paging moves. An entry
 * first passes entryUse, which looks at its kind, its access name and the list context;
 * makeListEntry then builds the label and reference, and menuBox sizes the frame from the label
 * width. The label widths used for the box, 11 and 27, are the lengths makeListEntry produces in
 * its two forms.
 */
#include "menu/name_list.h"

#include <gtest/gtest.h>

namespace lister {
namespace {

AdminEntry entry(const std::string& master, const std::string& name, const std::string& kind,
                 const std::string& access = "ADM1", const std::string& seq = "NUMBER:     ") {
  // Pads with blanks to the fixed width of the field. The text must not be longer than n, because
  // the subtraction is unsigned.
  auto pad = [](std::string s, size_t n) { return s + std::string(n - s.size(), ' '); };
  return {pad(master, 10), pad(name, 10), access, kind, pad(seq, 12), 5, pad("THE LIST", 40)};
}

TEST(EntryUse, KindFiltersByListAndHostFunction) {
  struct Case {
    const char* what;
    ListContext ctx;
    std::string kind;
    EntryUse expected;
  };
  // The contexts differ in few places: the first number is the host function, the second selects
  // views or screens (1), a printed list (2) or procedures (3), and the fourth is the access
  // level, where ad hoc lists start to take views at 4.
  ListContext views{0, 1, 6, 0, 0, "ADM1"};
  ListContext screens{0, 1, 2, 0, 0, "ADM1"};
  ListContext procs{0, 3, 6, 0, 0, "ADM1"};
  ListContext adhoc{12, 1, 6, 3, 0, "ADM1"};
  ListContext adhocHigh{12, 1, 6, 4, 0, "ADM1"};
  ListContext printed{0, 2, 6, 0, 0, "ADM1"};
  const Case cases[] = {
      {"views take DB", views, "DB", EntryUse::Take},
      {"views skip screens", views, "AL", EntryUse::Skip},
      {"screens skip DB", screens, "DB", EntryUse::Skip},
      {"screens skip PC", screens, "PC", EntryUse::Skip},
      {"screens take BR", screens, "BR", EntryUse::Take},
      {"procedures take PC", procs, "PC", EntryUse::Take},
      {"procedures skip DB", procs, "DB", EntryUse::Skip},
      {"ad hoc low level skips DB", adhoc, "DB", EntryUse::Skip},
      {"ad hoc takes screens", adhoc, "UP", EntryUse::Take},
      {"ad hoc level 4 takes DB", adhocHigh, "DB", EntryUse::Take},
      {"ad hoc skips PC", adhocHigh, "PC", EntryUse::Skip},
      {"printed list prints", printed, "DB", EntryUse::Print},
  };
  for (const Case& c : cases)
    EXPECT_EQ(entryUse(entry("B:ORDERS", "B:V1", c.kind), c.ctx), c.expected) << c.what;
  // The access name is compared too: a DB entry that the list would take is skipped when it
  // belongs to another access name.
  EXPECT_EQ(entryUse(entry("B:ORDERS", "B:V1", "DB", "OTHR"), views), EntryUse::Skip);
}

TEST(MakeListEntry, LabelsInBothForms) {
  ListContext nameForm{0, 1, 2, 0, 0, "ADM1"};
  auto e = makeListEntry(entry("B:ORDERS", "B:ORDALT", "BR", "ADM1", "ORDER NO:   "), 7, nameForm);
  ASSERT_TRUE(e);
  // The colon and the blanks after the sequence field are dropped, then the label is filled to 27:
  // 8 for the name, 4 for " by ", 8 for the field and 7 blanks.
  EXPECT_EQ(e->listLabel, "B:ORDALT by ORDER NO       ");
  EXPECT_EQ(e->listLabel.size(), 27u);
  EXPECT_EQ(e->listReference, 1);  // an alternate screen

  auto blankSeq = makeListEntry(entry("B:ORDERS", "B:ORDERS", "AL", "ADM1", ""), 7, nameForm);
  EXPECT_EQ(blankSeq->listLabel, "B:ORDERS" + std::string(19, ' '));
  EXPECT_EQ(blankSeq->listReference, 0);

  ListContext views{0, 1, 6, 0, 0, "ADM1"};
  auto v = makeListEntry(entry("B:ORDERS", "B:V1", "DB"), 12, views);
  EXPECT_EQ(v->listLabel, "B:V1       ");
  // In the view form the reference is the record number passed in, 12 here; in the name form it
  // only tells an alternate screen (1) from a master (0).
  EXPECT_EQ(v->listReference, 12);

  // A drive without a name after it gives no entry at all.
  EXPECT_FALSE(makeListEntry(entry("B:ORDERS", "B:", "DB"), 3, views));
}

TEST(MenuBox, GeometryByForm) {
  ListContext views{0, 1, 6, 0, 0, "ADM1"};
  MenuBox empty = menuBox(views, 0, 11, 0);
  EXPECT_EQ(empty.innerWidth, 52);
  EXPECT_EQ(empty.leftWidth, 24);
  MenuBox desc = menuBox(views, 3, 11, 0);
  EXPECT_EQ(desc.innerWidth, 58);
  EXPECT_EQ(desc.leftWidth, 44);
  ListContext nameForm{0, 1, 2, 0, 0, "ADM1"};
  MenuBox names = menuBox(nameForm, 3, 27, 0);
  EXPECT_EQ(names.innerWidth, 53);
  EXPECT_EQ(names.leftWidth, 29);
  ListContext adhoc{12, 1, 6, 0, 0, "ADM1"};
  EXPECT_TRUE(menuBox(adhoc, 3, 11, 0).narrow);
  EXPECT_EQ(menuBox(adhoc, 3, 11, 0).titleWidth, 44);
  // A nonzero last argument turns the narrow box off for the same ad hoc list.
  EXPECT_FALSE(menuBox(adhoc, 3, 11, 1).narrow);
}

TEST(Paging, TwentyFiveEntries) {
  // Paging moves by ten. Down from 21 would reach 31, past 25, so it wraps to 1.
  EXPECT_EQ(pageDown(21, 25), 1);
  EXPECT_EQ(pageDown(1, 25), 11);
  // Up from the first page wraps to the last full ten, 25 - 10 + 1 = 16. Up from 6 would give -4
  // and stops at 1, as does a list of only five.
  EXPECT_EQ(pageUp(1, 25), 16);
  EXPECT_EQ(pageUp(16, 25), 6);
  EXPECT_EQ(pageUp(6, 25), 1);
  EXPECT_EQ(pageUp(1, 5), 1);
}

}  // namespace
}  // namespace lister
