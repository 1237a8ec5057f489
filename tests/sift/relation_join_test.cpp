#include "sift/relation_join.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace lister {
namespace {

// Two files, key length 3 each; the key field is the whole record key.
struct TwoFiles {
  WorkLayout layout = WorkLayout::forKeyLengths({3, 3});
  KeyedIndex master{3, {}, {}};
  KeyedIndex added{3, {}, {}};
  JoinLine line;

  TwoFiles(int type, bool dup = false) {
    line.type = type;
    line.duplicates = dup;
    line.added = {2, 0, 3};
    line.related = {{1, 0, 3}};
  }
  // Tuples as "m+n" per tuple (record numbers of file 1 and 2).
  std::string run(JoinResult* result = nullptr, JoinMethod method = JoinMethod::Search) {
    TupleList first(&layout), out(&layout);
    masterTuples(master, 1, first);
    JoinResult r = joinLineBy(method, first, added, line, out);
    if (result) *result = r;
    return text(out);
  }
  static std::string text(const TupleList& list) {
    std::string s;
    for (int t = 0; t < list.count(); ++t) {
      if (t) s += ",";
      s += std::to_string(list.recordNumber(t, 1)) + "+" + std::to_string(list.recordNumber(t, 2));
    }
    return s;
  }
};

// Master A(1) B(2) C(3); new file a(1) c(2) and X(3) that matches nothing.
TwoFiles abcFixture(int type, bool dup = false) {
  TwoFiles f(type, dup);
  f.master.add("AAA", 1);
  f.master.add("BBB", 2);
  f.master.add("CCC", 3);
  f.added.add("AAA", 1);
  f.added.add("CCC", 2);
  f.added.add("XXX", 3);
  return f;
}

TEST(RelationJoin, EachTypeKeepsItsTuples) {
  struct Case {
    int type;
    const char* expected;
  };
  const Case cases[] = {
      {1, "1+1,2+0,3+2,0+3"}, {2, "1+1,2+0,3+2"}, {3, "1+1,3+2"}, {4, "1+1,3+2"},
      {5, "2+0,0+3"},         {6, "2+0"},         {7, "0+3"},
  };
  for (const Case& c : cases) {
    for (JoinMethod m : {JoinMethod::Search, JoinMethod::Merge}) {
      JoinResult r;
      EXPECT_EQ(abcFixture(c.type).run(&r, m), c.expected) << "type " << c.type;
      EXPECT_EQ(r, JoinResult::Ok) << "type " << c.type;
    }
  }
}

TEST(RelationJoin, WorkEntryCarriesTheJoinedRecordKey) {
  TwoFiles f = abcFixture(1);
  TupleList first(&f.layout), out(&f.layout);
  masterTuples(f.master, 1, first);
  joinLine(first, f.added, f.line, out);
  ASSERT_EQ(out.count(), 4);
  EXPECT_EQ(out.key(0, 2), "AAA");
  EXPECT_EQ(out.key(1, 2), "   ");
  EXPECT_EQ(out.key(3, 1), "   ");
  EXPECT_EQ(out.key(3, 2), "XXX");
  EXPECT_EQ(out.bytes().size(), 4u * 10u);
}

TEST(RelationJoin, DuplicatesOnlyWithTheMark) {
  for (JoinMethod m : {JoinMethod::Search, JoinMethod::Merge}) {
    TwoFiles plain(1, false), dup(1, true);
    for (TwoFiles* f : {&plain, &dup}) {
      f->master.add("AAA", 1);
      f->master.add("BBB", 2);
      f->added.add("AAA", 5);
      f->added.add("AAA", 6);
      f->added.add("ZZZ", 7);
    }
    // Without the mark the second AAA record belongs to the first partner and is not added.
    EXPECT_EQ(plain.run(nullptr, m), "1+5,2+0,0+7");
    EXPECT_EQ(dup.run(nullptr, m), "1+5,1+6,2+0,0+7");
  }
}

TEST(RelationJoin, NoQualifiedDataForTheEmptyResults) {
  struct Case {
    int type;
    bool matchAll;
  };
  for (Case c : {Case{4, false}, Case{3, false}, Case{6, true}, Case{7, true}}) {
    TwoFiles f(c.type);
    f.master.add("AAA", 1);
    f.added.add(c.matchAll ? "AAA" : "QQQ", 1);
    JoinResult r;
    EXPECT_EQ(f.run(&r), "") << "type " << c.type;
    EXPECT_EQ(r, JoinResult::NoQualifiedData) << "type " << c.type;
  }
  // A type 2 line with no match at all keeps every tuple without the new file.
  TwoFiles keep(2);
  keep.master.add("AAA", 1);
  keep.added.add("QQQ", 1);
  EXPECT_EQ(keep.run(), "1+0");
}

TEST(RelationJoin, BlankKeyPartFindsNothingInSearchButMatchesInMerge) {
  TwoFiles f(2);
  f.master.add("   ", 1);
  f.master.add("AAA", 2);
  f.added.add("   ", 8);
  f.added.add("AAA", 9);
  EXPECT_EQ(f.run(nullptr, JoinMethod::Search), "1+0,2+9");
  EXPECT_EQ(f.run(nullptr, JoinMethod::Merge), "1+8,2+9");
}

TEST(RelationJoin, ComparesOverTheShorterKeyField) {
  // The related key field is 2 long, the new file's 3: "AB" matches "ABX".
  WorkLayout layout = WorkLayout::forKeyLengths({4, 3});
  KeyedIndex master{4, {}, {}}, added{3, {}, {}};
  master.add("ZAB ", 1);  // key field at offset 1, length 2: "AB"
  added.add("ABX", 4);
  JoinLine line;
  line.type = 3;
  line.added = {2, 0, 3};
  line.related = {{1, 1, 2}};
  TupleList first(&layout), out(&layout);
  masterTuples(master, 1, first);
  ASSERT_EQ(joinLine(first, added, line, out), JoinResult::Ok);
  EXPECT_EQ(TwoFiles::text(out), "1+4");
}

TEST(RelationJoin, LaterRelatedSlotTriedWhenTheFirstFindsNothing) {
  // Three files: the new file 3 is related to files 1 and 2.
  WorkLayout layout = WorkLayout::forKeyLengths({1, 1, 1});
  TupleList in(&layout), out(&layout);
  in.appendEmpty();
  in.setLast(1, 1, "P");
  in.setLast(2, 1, "Q");
  KeyedIndex added{1, {}, {}};
  added.add("Q", 3);
  JoinLine line;
  line.type = 3;
  line.added = {3, 0, 1};
  line.related = {{1, 0, 1}, {2, 0, 1}};
  ASSERT_EQ(joinLine(in, added, line, out), JoinResult::Ok);
  EXPECT_EQ(out.recordNumber(0, 3), 3);
}

TEST(RelationJoin, StopsBeforePassingTheTupleLimit) {
  TwoFiles f(1, true);
  f.master.add("AAA", 1);
  for (int i = 0; i <= kMaxTuples; ++i) f.added.add("AAA", 1 + i % 30000);
  JoinResult r;
  f.run(&r);
  EXPECT_EQ(r, JoinResult::TooManyTuples);
}

// Where the list is in the master's key order and no key part is blank, walking the index with
// the list gives the same tuples as searching it for every tuple.
TEST(RelationJoin, MergeEqualsSearchOnRandomFixtures) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 300; ++round) {
    int type = 1 + static_cast<int>(rng() % 7);
    bool dup = rng() % 2;
    TwoFiles f(type, dup);
    std::vector<std::string> mk, ak;
    int nm = 1 + static_cast<int>(rng() % 12), na = 1 + static_cast<int>(rng() % 12);
    auto key = [&] { return std::string(1, static_cast<char>('A' + rng() % 6)) + "00"; };
    for (int i = 0; i < nm; ++i) mk.push_back(key());
    for (int i = 0; i < na; ++i) ak.push_back(key());
    std::sort(mk.begin(), mk.end());
    std::sort(ak.begin(), ak.end());
    for (int i = 0; i < nm; ++i) f.master.add(mk[static_cast<size_t>(i)], i + 1);
    for (int i = 0; i < na; ++i) f.added.add(ak[static_cast<size_t>(i)], i + 1);
    JoinResult rs, rm;
    std::string s = f.run(&rs, JoinMethod::Search);
    std::string m = f.run(&rm, JoinMethod::Merge);
    ASSERT_EQ(s, m) << "round " << round << " type " << type << " dup " << dup;
    ASSERT_EQ(rs, rm);
  }
}

}  // namespace
}  // namespace lister
