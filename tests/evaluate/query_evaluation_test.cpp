#include "evaluate/query_evaluation.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "evaluate/recording_reporter.h"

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

  bool evaluate() { return evaluator.evaluateQuery(); }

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
  EXPECT_TRUE(mapped.evaluateQuery());
  set(1, {2});
  EXPECT_TRUE(mapped.evaluateQuery());
  set(1, {3});
  EXPECT_FALSE(mapped.evaluateQuery());
}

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

// Damaged tables (a state file from elsewhere, a bad hand-over) must never crash or hang the
// walk: every outcome is a result or the malformed-query report.
TEST_F(QueryTest, DamagedTablesEndInAResultOrTheReport) {
  std::uint32_t seed = 12345;
  auto next = [&seed](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
  };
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
