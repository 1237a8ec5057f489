#include "evaluate/query_evaluation.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "evaluate/recording_reporter.h"
#include "foundation/table_slots.h"

namespace lister {
namespace {

using lister::testing::RecordingReporter;
using namespace querycode;

constexpr int kEq = kEqual, kLt = kLess, kLe = kLessEqual, kGt = kGreater, kGe = kGreaterEqual,
              kNe = kNotEqual;
constexpr int A = kTokenAnd, O = kTokenOr;

// A compiled query built by hand, as LISTASK leaves it, over a small field table.
class QueryTest : public ::testing::Test {
 protected:
  QueryTest() { state.sizeTables(); }

  void field(int n, std::string text) { state.fields.fieldValue.at(n) = std::move(text); }

  // Condition c: field f (kind 1 text, 2 numeric) of the given length against a literal.
  void fieldLiteral(int c, int kind, int f, int length, int op, const std::string& literal,
                    bool scan = false) {
    setCondition(c, {kind, f, length, op, kOperandLiteral, addLiteral(literal),
                     static_cast<int>(literal.size())});
    state.query.scanFlag.at(c) = scan ? 1 : 0;
  }
  void setCondition(int c, std::initializer_list<int> values) {
    int j = 1;
    for (int v : values) state.query.queryCondition.at(j++, c) = v;
  }
  int addLiteral(const std::string& literal) {
    const int position = static_cast<int>(state.query.queryLiterals.size()) + 1;
    state.query.queryLiterals += literal;
    return position;
  }
  void set(int s, std::initializer_list<int> tokens) {
    int k = 1;
    for (int t : tokens) state.query.setProgram.at(k++, s) = t;
    state.query.setState.at(2, s) = static_cast<int>(tokens.size());
  }

  // A pass over one record on the tables as they stand.
  bool evaluate() { return judge(evaluator); }
  static bool judge(QueryEvaluator& e) {
    e.holdConditions();
    return e.evaluateQuery();
  }

  SharedState state;
  RecordingReporter reporter;
  QueryEvaluator evaluator{state, reporter, Date{1993, 6, 15}};
};

struct TextCase {
  int kind;
  int length;
  const char* fieldText;
  int op;
  const char* literal;
  bool scan;
  bool expected;
};

TEST_F(QueryTest, ConditionOfAFieldAgainstALiteral) {
  const TextCase cases[] = {
      {1, 10, "SMITHSON  ", kEq, "SMITH", false, true},  // only the literal's length counts
      {1, 10, "SMYTHE    ", kEq, "SMITH", false, false},
      {1, 3, "ABC", kEq, "ABCDEF", false, true},  // a longer literal is cut to the field
      {1, 5, "SMITH", kEq, "SM*TH", false, true},
      {1, 5, "SMYTH", kEq, "SM*TH", false, true},
      {1, 5, "SMOOT", kEq, "SM*TH", false, false},
      {1, 5, "SMITH", kLt, "SMJ", false, true},
      {1, 5, "SMITH", kGe, "SMJ", false, false},
      {1, 5, "\x82TE  ", kGt, "Z", false, true},  // character codes compare unsigned
      {1, 5, "ABCDE", kEq, "CD", true, true},     // [SCAN] tests containment
      {1, 5, "ABCDE", kNe, "CD", true, false},
      {1, 5, "ABCDE", kEq, "DC", true, false},
      {1, 5, "ABCDE", kNe, "DC", true, true},
      {2, 7, "  12.50", kEq, "12.5", false, true},
      {2, 7, "  12.50", kGe, "12.5", false, true},
      {2, 7, "  12.50", kNe, "12.5", false, false},
      {2, 7, "  12.50", kLt, "9", false, false},  // numerically, not as text
      {2, 7, "       ", kEq, "0", false, true},   // no number reads as 0
      {2, 7, "ABC    ", kLe, "0", false, true},
      {1, 8, "03/15/92", kGt, "12/31/91", false, true},  // dates compare as year, month, day
      {1, 8, "03-15-92", kGt, "12/31/91", false, true},
      {1, 8, "03/15/92", kGt, "12/31/91", true, false},     // [SCAN]: no date rule
      {1, 10, "03/15/1992", kLt, "03/15/92", false, true},  // mixed year lengths: plain text
      {1, 10, "03/15/1992", kGt, "12/31/1991", false, true},
      {1, 8, "06/15/93", kEq, "MM/DD/YY", false, true},  // the placeholder is today
      {1, 8, "06/14/93", kEq, "MM/DD/YY", false, false},
      {1, 8, "06/14/93", kLt, "MM-DD-YY", false, true},
      {1, 10, "06/15/1993", kEq, "MM/DD/YYYY", false, true},
      {1, 10, "06/15/1993", kEq, "MM/DD/YY", false, false},
  };
  for (const TextCase& c : cases) {
    state.query.queryLiterals.clear();
    field(1, c.fieldText);
    fieldLiteral(1, c.kind, 1, c.length, c.op, c.literal, c.scan);
    set(1, {1});
    EXPECT_EQ(evaluate(), c.expected) << "'" << c.fieldText << "' op " << c.op << " '" << c.literal
                                      << "'" << (c.scan ? " [SCAN]" : "");
    EXPECT_EQ(evaluator.evaluationError(), 0);
  }
}

TEST_F(QueryTest, FieldsAgainstFieldsAndLiteralsOnTheLeft) {
  field(1, "ABC  ");
  field(2, "ABD  ");
  field(3, " 10");
  field(4, "9.5");
  const int abc = addLiteral("ABC");
  const int ten = addLiteral("10");
  setCondition(1, {kOperandText, 1, 5, kLt, kOperandText, 2, 5});
  setCondition(2, {kOperandNumber, 3, 3, kGt, kOperandNumber, 4, 3});  // 10 > 9.5
  setCondition(3, {kOperandLiteral, abc, 3, kEq, kOperandText, 1, 5});
  setCondition(4, {kOperandLiteral, ten, 2, kEq, kOperandNumber, 3, 3});
  setCondition(5, {kOperandLiteral, abc, 3, kEq, kOperandLiteral, abc, 3});  // never compiled
  for (int c = 1; c <= 4; ++c) {
    set(1, {c});
    EXPECT_TRUE(evaluate()) << "condition " << c;
  }
  set(1, {5});
  EXPECT_FALSE(evaluate());
}

TEST_F(QueryTest, TranslationAppliesToFieldsAndLeftLiteralsButNotRightLiterals) {
  state.screen.keyMapFrom = "abc";
  state.screen.keyMapTo = "ABC";
  QueryEvaluator mapped(state, reporter, Date{1993, 6, 15});
  field(1, "abc");
  fieldLiteral(1, kOperandText, 1, 3, kEq, "ABC");
  const int lower = addLiteral("abc");
  setCondition(2, {kOperandLiteral, lower, 3, kEq, kOperandText, 1, 3});
  fieldLiteral(3, kOperandText, 1, 3, kEq, "abc");
  set(1, {1});
  EXPECT_TRUE(judge(mapped));
  set(1, {2});
  EXPECT_TRUE(judge(mapped));
  set(1, {3});
  EXPECT_FALSE(judge(mapped));
}

// A small seeded generator, the same sequence on every machine.
class Random {
 public:
  explicit Random(std::uint32_t seed) : seed_(seed) {}
  // A number from lo to hi.
  int operator()(int lo, int hi) {
    seed_ = seed_ * 1103515245u + 12345u;
    return lo + static_cast<int>((seed_ >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
  }

 private:
  std::uint32_t seed_;
};

// Conditions 1..3 test field 1..3 for "Y"; a nested set -1 can never be entered, so a probe
// token -1 in a place the walk must not reach turns a wrong walk into evaluationError.
class ConnectorTest : public QueryTest {
 protected:
  ConnectorTest() {
    for (int c = 1; c <= 3; ++c) fieldLiteral(c, kOperandText, c, 1, kEq, "Y");
  }
  bool run(const char* yes, std::initializer_list<int> set1, std::initializer_list<int> set2 = {}) {
    for (int f = 1; f <= 3; ++f) field(f, std::string(1, yes[f - 1]));
    set(1, set1);
    if (set2.size() > 0) set(2, set2);
    return evaluate();
  }
  static constexpr int kProbe = -1;

  // The tokens of set s of a random program, returned as their count: most sets well formed,
  // conditions 1..3 between connectors with now and then a nested set, once in 1 + oddCount
  // a set of any count up to 8, once in 1 + stray a stray token.
  int randomSet(Random& next, int s, int oddCount, int stray) {
    Table2<std::int32_t>& program = state.query.setProgram;
    const int count = next(0, oddCount) == 0 ? next(0, 8) : 2 * next(0, 3) + 1;
    for (int k = 1; k <= count; ++k) {
      int t = k % 2 ? next(1, 3) : (next(0, 1) ? A : O);
      if (k % 2 && s < program.cols() && next(0, 3) == 0) t = -next(s + 1, program.cols());
      if (next(0, stray) == 0) t = next(-6, 6);
      program.at(k, s) = t;
    }
    return count;
  }
};

TEST_F(ConnectorTest, AndBindsTighterThanOrAndSkippedOperandsAreNotVisited) {
  struct Case {
    const char* yes;
    std::initializer_list<int> set1;
    bool expected;
  };
  const Case cases[] = {
      {"YYN", {1, A, 2, O, 3}, true},  // (A AND B) OR C
      {"YNN", {1, A, 2, O, 3}, false},
      {"NYY", {1, A, kProbe, O, 3}, true},  // A false: B is skipped up to the OR
      {"NNN", {1, A, kProbe, A, kProbe}, false},
      {"YNN", {1, O, kProbe, A, kProbe}, true},  // A OR (B AND C): A true ends it
      {"NYY", {1, O, 2, A, 3}, true},
      {"NYN", {1, O, 2, A, 3}, false},
      {"NNY", {1, O, 2, A, kProbe, O, 3}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.yes, c.set1), c.expected) << c.yes;
    EXPECT_EQ(evaluator.evaluationError(), 0) << c.yes;
  }
  EXPECT_TRUE(reporter.errors.empty());
}

TEST_F(ConnectorTest, NestedSetsReturnTheirResultToTheParent) {
  EXPECT_TRUE(run("NYN", {-2}, {1, O, 2}));  // the nested set as the only token
  EXPECT_FALSE(run("NNY", {-2}, {1, O, 2}));
  EXPECT_TRUE(run("NYY", {-2, A, 3}, {1, O, 2}));
  EXPECT_FALSE(run("NYN", {-2, A, 3}, {1, O, 2}));
  EXPECT_TRUE(run("YNN", {-2, O, kProbe}, {1, O, 2}));
  EXPECT_TRUE(run("NNY", {-2, O, 3}, {1, O, 2}));
  EXPECT_FALSE(run("NNN", {-2, A, kProbe}, {1, O, 2}));
  EXPECT_TRUE(run("NYY", {1, O, -2}, {2, A, 3}));
  // #1=A AND ((#2=B OR #3=C) AND #4=D) nests three deep.
  fieldLiteral(4, kOperandText, 4, 1, kEq, "Y");
  field(4, "Y");
  set(3, {2, O, 3});
  EXPECT_TRUE(run("YNY", {1, A, -2}, {-3, A, 4}));
  field(4, "N");
  EXPECT_FALSE(run("YNY", {1, A, -2}, {-3, A, 4}));
  EXPECT_EQ(evaluator.evaluationError(), 0);
}

// A damaged token count far beyond the program's rows: a false AND term is passed over to the
// end of the rows, where no OR can follow, and the set is false.
TEST_F(ConnectorTest, ATokenCountBeyondTheProgramEndsAFalseTerm) {
  for (int count : {SharedState::kSetEntries + 3, std::numeric_limits<std::int32_t>::max()}) {
    EXPECT_FALSE(run("NYY", {1, A, 2, A, 3}));
    state.query.setState.at(setslot::kTokenCount, 1) = count;
    EXPECT_FALSE(evaluate()) << count;
    EXPECT_EQ(evaluator.evaluationError(), 0) << count;
  }
}

TEST_F(ConnectorTest, MalformedTablesRejectTheRecordAndAreReportedOncePerRun) {
  struct Case {
    std::initializer_list<int> set1;
    std::initializer_list<int> set2;
    const char* message;
  };
  const Case cases[] = {
      {{}, {}, "47-QUERY BUG  1 "},           // an empty set
      {{1, A}, {}, "47-QUERY BUG  1 "},       // a connector at the end
      {{1, 5, 2}, {}, "47-QUERY BUG  1 "},    // a condition where a connector belongs
      {{-2}, {}, "47-QUERY BUG  2 "},         // nested set without tokens
      {{-2, 7, 3}, {1}, "47-QUERY BUG  1 "},  // no connector after a nested set
      {{kProbe}, {}, "47-QUERY BUG  1 "},     // a set that contains itself
  };
  for (const Case& c : cases) {
    // A qualifying record first, so a stale result would show.
    ASSERT_TRUE(run("YYY", {1}));
    RecordingReporter fresh;
    QueryEvaluator once(state, fresh, Date{1993, 6, 15});
    set(1, c.set1);
    set(2, c.set2);
    EXPECT_FALSE(once.evaluateQuery()) << c.message;
    EXPECT_EQ(once.queryResult(), 0);
    EXPECT_EQ(once.evaluationError(), 1);
    EXPECT_FALSE(once.evaluateQuery());
    ASSERT_EQ(fresh.errors.size(), 1u) << c.message;
    EXPECT_EQ(fresh.errors[0], c.message);
  }
}

}  // namespace
}  // namespace lister

namespace lister {
namespace {

// The walk leaves its work slots (position and result of every set) as saved selection tables
// copy them.  Random programs, mostly well formed with connectors and nested sets but now and
// then broken, over random records: every outcome, message and final work slot is folded into
// one fingerprint, taken from the walk as it has always behaved.
TEST_F(ConnectorTest, WalksLeaveTheSameOutcomeAndWorkSlots) {
  Random next(2024);
  Table2<std::int32_t>& program = state.query.setProgram;
  Table2<std::int32_t>& slots = state.query.setState;
  std::uint64_t fingerprint = 14695981039346656037u;
  const auto fold = [&fingerprint](std::int64_t v) {
    fingerprint = (fingerprint ^ static_cast<std::uint64_t>(v)) * 1099511628211u;
  };
  int broken = 0, nested = 0;
  for (int round = 0; round < 4000; ++round) {
    for (int f = 1; f <= 3; ++f) field(f, next(0, 1) ? "Y" : "N");
    program.fill(0);
    for (int s = 1; s <= program.cols(); ++s) {
      const int count = randomSet(next, s, 9, 40);
      slots.at(setslot::kTokenCount, s) = next(0, 30) == 0 ? count + next(-2, 2) : count;
      slots.at(setslot::kPosition, s) = next(-9, 9);
      slots.at(setslot::kResult, s) = next(-9, 9);
    }
    RecordingReporter fresh;
    QueryEvaluator once(state, fresh, Date{1993, 6, 15});
    fold(once.evaluateQuery());
    fold(once.evaluationError());
    broken += once.evaluationError();
    for (const std::string& e : fresh.errors)
      for (char ch : e) fold(ch);
    for (int s = 1; s <= slots.cols(); ++s) {
      fold(slots.at(setslot::kPosition, s));
      fold(slots.at(setslot::kResult, s));
      nested += s > 1 && slots.at(setslot::kPosition, s) != 0;
    }
  }
  // The rounds reach both ends: broken programs and walks that entered nested sets.
  EXPECT_GT(broken, 200);
  EXPECT_GT(nested, 200);
  EXPECT_EQ(fingerprint, 3279593065841934014u);
}

// An evaluator that holds the tables for a pass ends a record as a walk already made for the
// same outcomes ended: the same result, report and work slots as an evaluator that walks every
// record, over random programs (some broken) and records, from any work slots left before.
TEST_F(ConnectorTest, HeldTablesEndEveryRecordAsTheWalkDoes) {
  Random next(77);
  Table2<std::int32_t>& program = state.query.setProgram;
  Table2<std::int32_t>& slots = state.query.setState;
  RecordingReporter heldReports;
  QueryEvaluator held(state, heldReports, Date{1993, 6, 15});
  int broken = 0;
  std::string firstReport;
  for (int round = 0; round < 400; ++round) {
    program.fill(0);
    for (int s = 1; s <= program.cols(); ++s)
      slots.at(setslot::kTokenCount, s) = randomSet(next, s, 12, 60);
    RecordingReporter watchedReports;
    QueryEvaluator watched(state, watchedReports, Date{1993, 6, 15});
    held.holdConditions();
    for (int record = 0; record < 12; ++record) {
      for (int f = 1; f <= 3; ++f) field(f, next(0, 1) ? "Y" : "N");
      std::vector<std::int32_t> before(slots.raw().size());
      for (std::int32_t& v : before) v = next(-3, 3);
      for (int s = 1; s <= slots.cols(); ++s)
        before[static_cast<size_t>(slots.cols() + s - 1)] = slots.at(setslot::kTokenCount, s);
      slots.raw() = before;
      const bool expected = judge(watched);  // a pass of its own: the record is walked
      const std::vector<std::int32_t> after = slots.raw();
      slots.raw() = before;
      EXPECT_EQ(held.evaluateQuery(), expected) << round << "/" << record;
      EXPECT_EQ(held.queryResult(), watched.queryResult()) << round << "/" << record;
      EXPECT_EQ(slots.raw(), after) << round << "/" << record;
    }
    broken += watched.evaluationError();
    if (firstReport.empty() && !watchedReports.errors.empty())
      firstReport = watchedReports.errors[0];
    EXPECT_EQ(held.evaluationError(), firstReport.empty() ? 0 : 1) << round;
  }
  EXPECT_GT(broken, 20);
  // One evaluator for all rounds: its one report is the first broken program's.
  ASSERT_EQ(heldReports.errors.size(), 1u);
  EXPECT_EQ(heldReports.errors[0], firstReport);
}

// Damaged tables (a state file from elsewhere, a bad hand-over) must never crash or hang the
// walk: every outcome is a result or the malformed-query report.
TEST_F(QueryTest, DamagedTablesEndInAResultOrTheReport) {
  Random next(12345);
  state.query.queryLiterals = "AB*D12/31/91";
  for (int f = 1; f <= 4; ++f) field(f, "03/15/92  ");
  for (int round = 0; round < 2000; ++round) {
    Table2<std::int32_t>& program = state.query.setProgram;
    for (int s = 1; s <= program.cols(); ++s) {
      for (int k = 1; k <= program.rows(); ++k) program.at(k, s) = next(-6, 13);
      state.query.setState.at(2, s) = next(-1, 22);
    }
    for (int c = 1; c <= state.query.queryCondition.cols(); ++c) {
      for (int j = 1; j <= 7; ++j) state.query.queryCondition.at(j, c) = next(-2, 12);
      state.query.scanFlag.at(c) = next(0, 1);
    }
    const bool result = evaluate();
    EXPECT_TRUE(evaluator.evaluationError() == 1 ? !result : evaluator.queryResult() == result);
  }
}

}  // namespace
}  // namespace lister

namespace lister {
namespace {

// One operand of a condition written as a case: a text field, a numeric field or a literal.
struct Operand {
  int kind;
  int index;  // field number; unused for a literal
  int length;
  const char* literal = "";
};
Operand text(int f, int length) { return {kOperandText, f, length}; }
Operand number(int f, int length) { return {kOperandNumber, f, length}; }
Operand lit(const char* literal) {
  return {kOperandLiteral, 0, static_cast<int>(std::string(literal).size()), literal};
}

// A record of mixed field texts read through a key map that raises letters, as the standard
// host set-up does, and turns a decimal comma into a point; today is 06/15/1993.
class ConditionTableTest : public QueryTest {
 protected:
  ConditionTableTest() {
    const char* texts[] = {"SMITH     ", "smyth", "03/15/92", "06/15/1993", "  12.50",  "abc*e",
                           "06/15/93",   "1.5d1", "12/31/91", "12,5",       "\xe9t\xe9"};
    int f = 0;
    for (const char* t : texts) field(++f, t);
  }
  void setOperands(int c, const Operand& left, int op, const Operand& right, bool scan) {
    auto place = [&](const Operand& o) {
      return o.kind == kOperandLiteral ? addLiteral(o.literal) : o.index;
    };
    const int leftIndex = place(left);
    const int rightIndex = place(right);
    setCondition(c, {left.kind, leftIndex, left.length, op, right.kind, rightIndex, right.length});
    state.query.scanFlag.at(c) = scan ? 1 : 0;
  }
  static SharedState& raisingLetters(SharedState& s) {
    s.screen.keyMapFrom = "abcdefghijklmnopqrstuvwxyz,";
    s.screen.keyMapTo = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.";
    return s;
  }
  QueryEvaluator mapped{raisingLetters(state), reporter, Date{1993, 6, 15}};
};

TEST_F(ConditionTableTest, EveryKindOfConditionOnOneEvaluator) {
  struct Case {
    Operand left;
    int op;
    Operand right;
    bool scan;
    bool expected;
  };
  const Case cases[] = {
      // The translation: fields and a literal on the left, never a literal on the right.
      {text(2, 5), kEq, lit("SMYTH"), false, true},
      {text(2, 5), kEq, lit("smyth"), false, false},
      {lit("smyth"), kEq, text(2, 5), false, true},
      {text(2, 5), kGt, text(1, 5), false, true},
      {text(1, 5), kEq, text(2, 5), false, false},
      {text(2, 20), kEq, lit("SMYTHE"), false, true},  // only the field's own text counts
      // Wildcards of the literal on either side, after the translation of a left literal.
      {text(1, 10), kEq, lit("SM*TH"), false, true},
      {text(1, 10), kEq, lit("SM*TX"), false, false},
      {lit("sm*th"), kEq, text(1, 10), false, true},
      {lit("*****"), kLt, text(1, 10), false, false},
      {text(6, 5), kEq, lit("ABC*E"), false, true},
      {text(6, 5), kEq, lit("ABCDE"), false, false},  // a "*" of a field is no wildcard
      {lit("ABCDE"), kEq, text(6, 5), false, false},
      // Dates of both lengths, the placeholder on either side and after wildcards.
      {text(3, 8), kGt, lit("12/31/91"), false, true},
      {text(3, 8), kGt, text(9, 8), false, true},
      {text(3, 8), kLt, lit("12/31/91"), false, false},
      {text(3, 8), kGt, lit("12/31/91"), true, false},  // [SCAN]: plain text
      {text(3, 8), kEq, lit("03/**/92"), false, true},
      {text(3, 8), kEq, lit("**-15-92"), false, true},
      {text(7, 8), kEq, lit("MM-DD-YY"), false, true},
      {lit("MM/DD/YY"), kEq, text(7, 8), false, true},
      {lit("mm/dd/yy"), kEq, text(7, 8), false, true},
      {text(7, 8), kEq, lit("mm/dd/yy"), false, false},
      {text(3, 8), kLt, lit("MM/DD/YY"), false, true},
      {text(4, 10), kEq, lit("MM/DD/YYYY"), false, true},
      {text(4, 10), kEq, lit("MM/DD/20YY"), false, true},  // only the last six say placeholder
      {text(4, 10), kGt, lit("12/31/1992"), false, true},
      {text(4, 10), kLt, lit("06/15/94"), false, true},     // mixed lengths: plain text
      {text(4, 10), kGt, lit("13/15/1992"), false, false},  // no month: plain text
      {text(4, 10), kGt, lit("06/32/1992"), false, false},  // no day: plain text
      // Characters from 128 up order after the plain ones.
      {text(11, 3), kGt, lit("ZZZ"), false, true},
      {text(11, 3), kLt, lit("ete"), false, false},
      {text(11, 3), kGt, lit("\xe9T\xe8"), false, true},
      // [SCAN] looks through the whole field for the compared part of the literal.
      {text(1, 10), kEq, lit("MIT"), true, true},
      {text(1, 10), kNe, lit("MIT"), true, false},
      {text(1, 10), kEq, lit("MIT"), false, false},
      {text(2, 5), kEq, lit("YT"), true, true},
      {text(1, 10), kEq, lit("M*T"), true, false},
      {text(1, 3), kEq, lit("SMITH"), true, true},
      {text(1, 10), kLt, lit("T"), true, true},  // the order tests ignore [SCAN]
      // Numbers, with the tolerance, exponents and a translated left literal.
      {number(5, 7), kEq, lit("12.5"), false, true},
      {number(5, 7), kNe, lit("12.5"), false, false},
      {number(5, 7), kEq, lit("12.5000001"), false, true},
      {number(5, 7), kEq, lit("12.501"), false, false},
      {number(5, 7), kNe, lit("12.501"), false, true},
      {number(5, 7), kGt, lit("1E1"), false, true},
      {number(5, 7), kLe, lit("1.25D1"), false, true},
      {number(5, 7), kLt, lit("1.25e1x"), false, false},
      {lit("12.5"), kEq, number(5, 7), false, true},
      {lit("1.25e1"), kEq, number(5, 7), false, true},
      {lit("15"), kEq, number(8, 5), false, true},
      {number(8, 5), kEq, lit("15"), false, true},
      {lit("12.5"), kEq, number(10, 4), false, true},   // the field translated: 12.5
      {number(10, 4), kEq, lit("12.5"), false, false},  // not translated: 12
      {lit("12,5"), kEq, number(5, 7), false, true},
      {number(5, 7), kLt, number(8, 5), false, true},
      {number(5, 7), kGt, text(3, 2), false, true},  // 12.5 > 3
      {number(5, 7), kGe, lit("12.5"), true, true},  // [SCAN] means nothing to numbers
      // Fields outside the table hold no text; kinds and comparisons never compiled fail.
      {text(99, 5), kEq, lit("A"), false, true},
      {number(0, 5), kEq, lit("0"), false, true},
      {lit("A"), kEq, lit("A"), false, false},
      {text(1, 5), 0, lit("SMITH"), false, false},
      {text(1, 5), 7, lit("SMITH"), false, false},
      {number(5, 7), 7, lit("12.5"), false, false},
      {{3, 1, 5}, kEq, lit("SMITH"), false, false},
  };
  // Each case is a new pass: an evaluator made for it judges as one that lives through every
  // case and takes each case's tables again.
  set(1, {1});
  for (const Case& c : cases) {
    state.query.queryLiterals = "__";  // the pool does not start with the case's literal
    setOperands(1, c.left, c.op, c.right, c.scan);
    mapped.holdConditions();
    QueryEvaluator made(state, reporter, Date{1993, 6, 15});
    for (QueryEvaluator* evaluator : {&mapped, &made})
      EXPECT_EQ(evaluator->evaluateQuery(), c.expected)
          << (evaluator == &made ? "made: " : "") << c.left.kind << ":" << c.left.index
          << c.left.literal << " op " << c.op << " " << c.right.kind << ":" << c.right.index
          << c.right.literal << (c.scan ? " [SCAN]" : "");
    EXPECT_EQ(made.evaluationError(), 0);
  }
  EXPECT_EQ(mapped.evaluationError(), 0);
}

TEST_F(ConditionTableTest, OneQueryOverManyRecords) {
  // (#1='SM*TH' OR [SCAN] #2='YT') AND #5>=12.5 AND #3>'12/31/91'
  setOperands(1, text(1, 10), kEq, lit("SM*TH"), false);
  setOperands(2, text(2, 5), kEq, lit("YT"), true);
  setOperands(3, number(5, 7), kGe, lit("12.5"), false);
  setOperands(4, text(3, 8), kGt, lit("12/31/91"), false);
  set(1, {-2, A, 3, A, 4});
  set(2, {1, O, 2});
  mapped.holdConditions();  // one pass over all the records
  struct Record {
    const char* f1;
    const char* f2;
    const char* f5;
    const char* f3;
    bool expected;
  };
  const Record records[] = {
      {"SMITH     ", "", "  12.50", "03/15/92", true},
      {"SMYTHE    ", "", "  12.49", "03/15/92", false},
      {"JONES     ", "bytes", "  99", "01/01/92", true},
      {"JONES     ", "bytes", "  99", "12/30/91", false},
      {"JONES     ", "BITE", "100", "01/01/92", false},
      {"smith", "", "12.5", "01/01/92", true},
      {"sMYTH", "-", "12.5", "01/01/92", true},  // one character to translate, first or last
      {"SMITh", "-", "12.5", "01/01/92", true},
      {"", "", "", "", false},
      {"SMITH", "", "13", "03/15/92x", true},  // 9 characters: compared as text
      {"SMITH", "", "13", "03/15/9", false},
  };
  for (const Record& r : records) {
    field(1, r.f1);
    field(2, r.f2);
    field(5, r.f5);
    field(3, r.f3);
    EXPECT_EQ(mapped.evaluateQuery(), r.expected)
        << r.f1 << "|" << r.f2 << "|" << r.f5 << "|" << r.f3;
  }
  EXPECT_EQ(mapped.evaluationError(), 0);
}

// Every table a condition is read from may change between the passes of a living evaluator (a
// new query compiled, a selection table loaded): the next pass judges on the tables as they
// stand.
TEST_F(ConditionTableTest, ChangedTablesAreReadAgain) {
  field(11, "mith");
  auto baseline = [&] {
    // #1='MITH' over "SMITH     ": false; the literal pool holds "SMIT" before it.
    state.query.queryLiterals = "SMITMITH";
    setCondition(1, {kOperandText, 1, 10, kEq, kOperandLiteral, 5, 4});
    state.query.scanFlag.at(1) = 0;
    set(1, {1});
  };
  using namespace conditionslot;
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"literal text", [&] { state.query.queryLiterals.replace(4, 4, "SMIT"); }},
      {"literal cut short by the pool", [&] { state.query.queryLiterals = "SMITSM"; }},
      {"comparison", [&] { state.query.queryCondition.at(kComparison, 1) = kNe; }},
      {"left field", [&] { state.query.queryCondition.at(kLeftIndex, 1) = 11; }},
      {"left length", [&] { state.query.queryCondition.at(kLeftLength, 1) = 0; }},
      {"left kind", [&] { state.query.queryCondition.at(kLeftKind, 1) = kOperandNumber; }},
      {"literal position", [&] { state.query.queryCondition.at(kRightIndex, 1) = 1; }},
      {"literal length", [&] { state.query.queryCondition.at(kRightLength, 1) = 0; }},
      {"scan flag", [&] { state.query.scanFlag.at(1) = 1; }},
  };
  for (const Change& c : changes) {
    baseline();
    ASSERT_FALSE(judge(mapped)) << "before " << c.name;
    c.apply();
    EXPECT_TRUE(judge(mapped)) << c.name;
  }
  // A condition the walk meets only now and then, changed while it was passed over.
  baseline();
  setCondition(2, {kOperandText, 1, 10, kEq, kOperandLiteral, 1, 4});  // #1='SMIT'
  state.query.scanFlag.at(2) = 0;
  set(1, {1, O, 2});
  EXPECT_TRUE(judge(mapped));
  state.query.queryCondition.at(kRightIndex, 2) = 5;  // #1='MITH'
  set(1, {-2, A, 2});
  set(2, {1});
  EXPECT_FALSE(judge(mapped));
  set(1, {1, O, 2});
  EXPECT_FALSE(judge(mapped));
  state.query.scanFlag.at(2) = 1;
  EXPECT_TRUE(judge(mapped));
  state.query.scanFlag.resize(1);  // no flag for condition 2: no [SCAN]
  EXPECT_FALSE(judge(mapped));
  state.query.scanFlag.resize(state.query.queryCondition.cols());
  // The tolerance, and a condition table that no longer holds the condition.
  state.query.queryLiterals = "12.505";
  setCondition(1, {kOperandNumber, 5, 7, kEq, kOperandLiteral, 1, 6});
  state.query.scanFlag.at(1) = 0;
  EXPECT_FALSE(judge(mapped));
  state.capacity.numericTolerance = 0.01;
  EXPECT_TRUE(judge(mapped));
  state.capacity.maxQueryConditions = 0;
  state.sizeTables();
  EXPECT_FALSE(judge(mapped));
  EXPECT_EQ(mapped.evaluationError(), 0);
}

}  // namespace
}  // namespace lister
