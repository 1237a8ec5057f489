/*
 * Compiles typed queries against the ten-item field table and checks the result of compileQuery:
 * compiled, empty or rejected. A compiled query is a set of small programs that point at
 * conditions, and the conditions point at items or at a shared string of constants. The tests
 * flatten these one-based tables into vectors and compare them whole. A rejected query must carry
 * an error kind and number, from which queryErrorText builds the message. The last test stores a
 * compiled query in the state and damages it value by value to show what compiledQueryIsSound
 * refuses.
 */
#include "query/query_compiler.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "query_fixture.h"

namespace lister {
namespace {

using Sets = std::vector<std::vector<int>>;
using Condition = std::array<int, 7>;

// Row 2 of setState holds the number of entries in use in each set, so cells beyond that count are
// not compared. A set with count 0 comes out as an empty vector, which keeps its place in the
// numbering.
Sets setsOf(const CompiledQuery& c) {
  Sets sets;
  for (int s = 1; s <= c.setCount; ++s) {
    std::vector<int> entries;
    for (int k = 1; k <= c.setState.at(2, s); ++k) entries.push_back(c.setProgram.at(k, s));
    sets.push_back(entries);
  }
  return sets;
}

// The tables put the value number first and the condition number second, both from 1; only the
// vector index is shifted to start at 0.
std::vector<Condition> conditionsOf(const CompiledQuery& c) {
  std::vector<Condition> out;
  for (int n = 1; n <= c.conditionCount; ++n) {
    Condition v{};
    for (int k = 1; k <= 7; ++k) v[static_cast<size_t>(k - 1)] = c.queryCondition.at(k, n);
    out.push_back(v);
  }
  return out;
}

// A condition is left kind, place, length, comparison, then right kind, place, length. Kind 1 is a
// text item, 2 a numeric item and 4 a constant; the place is an item number or a start position in
// literals. Comparison 1 is =, 2 is <, 3 is <=, 5 is >= and 6 is <>. So {4, 1, 3, 2, 1, 2, 20}
// reads: the constant at 1 for 3, less than text item 2 of length 20.
struct Accepted {
  const char* typed;
  Sets sets;
  std::vector<Condition> conditions;
  std::string literals;
};

// Item 2 is a text item of length 20, item 6 numeric of length 7, items 3 and 4 text (12, 8).
TEST(CompileQuery, AcceptedQueriesGiveTheirSetProgramsAndConditions) {
  const SharedState state = testing::itemState();
  // In a set, a positive operand is a condition, a negative one another set, and 11 and 12 between
  // operands are AND and OR. Set 1 is the whole query, and further sets are numbered by their
  // opening parenthesis. For (#2=A OR #3=B) AND #4=C, set 1 is {-2, 11, 3}, set 2 joined by AND
  // with condition 3, and set 2 is {1, 12, 2}. Constants are strung together without separators,
  // so only start and length tell them apart.
  const std::vector<Accepted> cases = {
      {"#2=ABC", {{1}}, {{1, 2, 20, 1, 4, 1, 3}}, "ABC"},
      {"#2 = ABC", {{1}}, {{1, 2, 20, 1, 4, 1, 3}}, "ABC"},
      {"#2='ABC'", {{1}}, {{1, 2, 20, 1, 4, 1, 3}}, "ABC"},
      {"#2='A B'", {{1}}, {{1, 2, 20, 1, 4, 1, 3}}, "A B"},
      {"(#2=A OR #3=B) AND #4=C",
       {{-2, 11, 3}, {1, 12, 2}},
       {{1, 2, 20, 1, 4, 1, 1}, {1, 3, 12, 1, 4, 2, 1}, {1, 4, 8, 1, 4, 3, 1}},
       "ABC"},
      {"#1=A AND ((#2=B OR #3=C) AND #4=D)",
       {{1, 11, -2}, {-3, 11, 4}, {2, 12, 3}},
       {{1, 1, 10, 1, 4, 1, 1},
        {1, 2, 20, 1, 4, 2, 1},
        {1, 3, 12, 1, 4, 3, 1},
        {1, 4, 8, 1, 4, 4, 1}},
       "ABCD"},
      {"(#2=A) AND (#3=B)",
       {{-2, 11, -3}, {1}, {2}},
       {{1, 2, 20, 1, 4, 1, 1}, {1, 3, 12, 1, 4, 2, 1}},
       "AB"},
      {"#6<=5", {{1}}, {{2, 6, 7, 3, 4, 1, 1}}, "5"},
      {"#6=<5", {{1}}, {{2, 6, 7, 3, 4, 1, 1}}, "5"},
      {"#6<>5", {{1}}, {{2, 6, 7, 6, 4, 1, 1}}, "5"},
      {"#6><5", {{1}}, {{2, 6, 7, 6, 4, 1, 1}}, "5"},
      {"#6>=5", {{1}}, {{2, 6, 7, 5, 4, 1, 1}}, "5"},
      {"#6==5", {{1}}, {{2, 6, 7, 1, 4, 1, 1}}, "5"},
      {"#2=A=B", {{1}}, {{1, 2, 20, 1, 4, 1, 3}}, "A=B"},
      {"#2='=A'", {{1}}, {{1, 2, 20, 1, 4, 1, 2}}, "=A"},
      {"#6=12.5-", {{1}}, {{2, 6, 7, 1, 4, 1, 5}}, "12.5-"},
      {"#3=[SCAN]ABC", {{1}}, {{1, 3, 12, 1, 4, 1, 9}}, "[SCAN]ABC"},
      {"#2='((A))'", {{1}, {}}, {{1, 2, 20, 1, 4, 1, 5}}, "((A))"},
      {"#2=#3", {{1}}, {{1, 2, 20, 1, 1, 3, 12}}, ""},
      {"ABC<#2", {{1}}, {{4, 1, 3, 2, 1, 2, 20}}, "ABC"},
      {"#2=\"X\"", {{1}}, {{1, 2, 20, 1, 4, 1, 3}}, "`X`"},
      {"((#2=A) AND #3=B) OR #4=C",
       {{-2, 12, 3}, {-3, 11, 2}, {1}},
       {{1, 2, 20, 1, 4, 1, 1}, {1, 3, 12, 1, 4, 2, 1}, {1, 4, 8, 1, 4, 3, 1}},
       "ABC"},
      {"(#1=A AND (#2=B)) OR ((#3=C) AND #4=D)",
       {{-2, 12, -4}, {1, 11, -3}, {2}, {-5, 11, 4}, {3}},
       {{1, 1, 10, 1, 4, 1, 1},
        {1, 2, 20, 1, 4, 2, 1},
        {1, 3, 12, 1, 4, 3, 1},
        {1, 4, 8, 1, 4, 4, 1}},
       "ABCD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const QueryResult r = compileQuery(c.typed, state);
    // A fatal check, because the tables of a query that did not compile have nothing to compare;
    // the error text goes into the failure message.
    ASSERT_EQ(r.outcome, QueryOutcome::Compiled) << queryErrorText(r, state);
    EXPECT_EQ(setsOf(r.compiled), c.sets);
    EXPECT_EQ(conditionsOf(r.compiled), c.conditions);
    EXPECT_EQ(r.compiled.queryLiterals, c.literals);
  }
}

TEST(CompileQuery, ScanPrefixMarksOnlyItsCondition) {
  const SharedState state = testing::itemState();
  QueryResult r = compileQuery("[SCAN]#3=ABC", state);
  ASSERT_EQ(r.outcome, QueryOutcome::Compiled);
  EXPECT_EQ(r.compiled.scanFlag.at(1), 1);
  // The prefix is taken off before the item number is read, so the condition still names item 3.
  EXPECT_EQ(r.compiled.queryCondition.at(2, 1), 3);

  r = compileQuery("#2=A OR [SCAN]#3=B", state);
  ASSERT_EQ(r.outcome, QueryOutcome::Compiled);
  EXPECT_EQ(r.compiled.scanFlag.at(1), 0);
  EXPECT_EQ(r.compiled.scanFlag.at(2), 1);

  // After the equals sign the same letters belong to the constant. The outcome is not checked here
  // because the table of accepted queries has this query too, with a constant of 9 characters.
  r = compileQuery("#3=[SCAN]ABC", state);
  EXPECT_EQ(r.compiled.scanFlag.at(1), 0);
}

TEST(CompileQuery, BlanksAndUnderscoresAloneAreNoQuery) {
  const SharedState state = testing::itemState();
  // Empty is an outcome of its own, so a caller can tell a blank entry from a query with an error.
  for (const char* typed : {"", "   ", "___", " _ _ "})
    EXPECT_EQ(compileQuery(typed, state).outcome, QueryOutcome::Empty) << '"' << typed << '"';
}

// The number is the failing condition for TypeOrLength, the item number as typed for InvalidField,
// and 0 for the other errors.
struct Rejected {
  const char* typed;
  QueryError error;
  double number;
};

TEST(CompileQuery, RejectedQueriesGiveTheirMessageNumbers) {
  const SharedState state = testing::itemState();
  // Limits met here: a numeric constant of 17 digits is one over the 16 allowed, and numeric item
  // 10 with length 20 breaks the same limit as an operand. Item 11 is one past the ten items of
  // the table.
  const std::vector<Rejected> cases = {
      {"#2=''", QueryError::Quotes, 0},
      {"#2='ABC", QueryError::Quotes, 0},
      {"#2=A AND )#3=B(", QueryError::Grouping, 0},
      {"#2=A AND ))#3=B((", QueryError::Grouping, 0},
      {"#2=A AND ()#3=B", QueryError::Grouping, 0},
      {"(#2=A", QueryError::Parentheses, 0},
      {"#2='((A)'", QueryError::Parentheses, 0},
      {"#2='A OR B'", QueryError::Construction, 0},
      {"#2=AB=C", QueryError::Construction, 0},
      {"#2=A OR #3", QueryError::Construction, 0},
      {"#2", QueryError::Construction, 0},
      {"#2= AND #3=B", QueryError::TypeOrLength, 1},
      {"#2=", QueryError::TypeOrLength, 1},
      {"A=B", QueryError::TypeOrLength, 1},
      {"#6=12A", QueryError::TypeOrLength, 1},
      {"#2=A AND #6=12345678901234567", QueryError::TypeOrLength, 2},
      {"#6=#10", QueryError::TypeOrLength, 1},  // item 10 is 20 long
      {"#99=A", QueryError::InvalidField, 99},
      {"#7=A", QueryError::InvalidField, 7},  // a caption
      {"#0=A", QueryError::InvalidField, 0},
      {"#2=A OR #11=B", QueryError::InvalidField, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const QueryResult r = compileQuery(c.typed, state);
    ASSERT_EQ(r.outcome, QueryOutcome::Rejected);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.errorNumber, c.number);
    // A rejected query hands back no half-built program: the constants are empty and the first
    // entry of set 1 is 0.
    EXPECT_EQ(r.compiled.queryLiterals, "");
    EXPECT_EQ(r.compiled.setProgram.at(1, 1), 0);
  }
}

TEST(CompileQuery, HiddenItemsAreRefusedOnlyWhileAViewIsInUse) {
  SharedState state = testing::itemState();
  EXPECT_EQ(compileQuery("#9=A", state).outcome, QueryOutcome::Compiled);
  // Item 9 has intensity 3, which makes it hidden. With this flag at 0 the same query compiled
  // above; with 1 the item is treated like a number that does not exist.
  state.fields.hiddenItemsExcluded = 1;
  const QueryResult r = compileQuery("#9=A", state);
  EXPECT_EQ(r.error, QueryError::InvalidField);
  EXPECT_EQ(r.errorNumber, 9);
}

TEST(CompileQuery, MorePairsOfParenthesesThanConditionsAreRefused) {
  const SharedState state = testing::itemState();
  // Two pairs around a single condition are refused; on the next line a second condition brings
  // the counts level and the same doubled pair passes.
  EXPECT_EQ(compileQuery("((#2=A))", state).error, QueryError::Connectors);
  EXPECT_EQ(compileQuery("((#2=A)) OR #3=B", state).outcome, QueryOutcome::Compiled);
}

TEST(CompileQuery, SetAndConditionLimitsHoldAtTheBoundary) {
  const SharedState state = testing::itemState();  // 5 sets, 10 conditions
  // Four pairs of parentheses make five sets with the whole query.
  EXPECT_EQ(compileQuery("(#2=A) AND (#3=B) AND (#4=C) AND (#1=D)", state).outcome,
            QueryOutcome::Compiled);
  // A fifth pair would need a sixth set, and the error is the parentheses one although every pair
  // is closed.
  EXPECT_EQ(compileQuery("(#2=A) AND (#3=B) AND (#4=C) AND (#1=D) AND (#5=E)", state).error,
            QueryError::Parentheses);

  // Ten conditions need nine connectors between them, so set 1 holds 10 + 9 = 19 entries. The
  // eleventh condition is then refused with the Connectors error.
  std::string ten = "#1=A";
  for (int i = 2; i <= 10; ++i) ten += " OR #2=A";
  const QueryResult r = compileQuery(ten, state);
  ASSERT_EQ(r.outcome, QueryOutcome::Compiled);
  EXPECT_EQ(r.compiled.setState.at(2, 1), 19);
  EXPECT_EQ(compileQuery(ten + " AND #3=B", state).error, QueryError::Connectors);
}

TEST(CompileQuery, MessagesPrintNumbersWithSignAndTrailingBlank) {
  const SharedState state = testing::itemState();
  // A number is printed with a blank in the sign's place and another after it. Next to the blanks
  // of the text itself this gives the double spaces, as in "THAN  5  SETS", so they must not be
  // tidied up.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"#2=''", "42-QUERY CONSTRUCTION (QUOTES) ERROR"},
      {"(#2=A", "43-PARENTHESIS INEQUALITY, OR MORE THAN  5  SETS"},
      {")#2=A(", "45-INCORRECT GROUPING "},
      {"#2=AB=C", "46-QUERY CONSTRUCTION ERROR"},
      {"#99=A", "48- # 99  IS AN INVALID FIELD NUMBER "},
      {"A=B", "49-ERROR- TYPE/LENGTH/MORE THAN 16 DIGITS IN CONDITION  1 "},
  };
  for (const auto& [typed, text] : cases)
    EXPECT_EQ(queryErrorText(compileQuery(typed, state), state), text) << typed;
}

TEST(CompiledQueryIsSound, AcceptsWhatTheCompilerMakesAndRefusesDamage) {
  SharedState state = testing::itemState();
  // Compiles to set 1 {-2, 11, 3} and set 2 {1, 12, 2}, with the constants strung together as
  // AXY5. The changes below rely on these positions.
  const QueryResult r = compileQuery("(#2=A OR #3='XY') AND #6>5", state);
  ASSERT_EQ(r.outcome, QueryOutcome::Compiled);
  storeCompiledQuery(state, r.compiled);
  EXPECT_TRUE(compiledQueryIsSound(state));

  // Each change is made to a fresh copy, so one damage cannot hide or cause the refusal of the
  // next.
  const auto damaged = [&](auto change) {
    SharedState copy = state;
    change(copy.query);
    return !compiledQueryIsSound(copy);
  };
  EXPECT_TRUE(damaged([](auto& q) { q.queryCondition.at(2, 1) = 11; }));  // item past fieldCount
  // The second constant, XY, is 2 long. Started at 4 it would need positions 4 to 5, but the
  // string of constants has only 4 characters.
  EXPECT_TRUE(damaged([](auto& q) { q.queryCondition.at(6, 2) = 4; }));   // constant past pool
  EXPECT_TRUE(damaged([](auto& q) { q.queryCondition.at(4, 3) = 7; }));   // no such comparison
  // Set 1 already refers to set 2, so this closes a circle that could not be evaluated to an end.
  // A reference has to lead to a set with a higher number.
  EXPECT_TRUE(damaged([](auto& q) { q.setProgram.at(1, 2) = -1; }));      // refers back to set 1
  EXPECT_TRUE(damaged([](auto& q) { q.setProgram.at(1, 2) = -2; }));      // refers to itself
  EXPECT_TRUE(damaged([](auto& q) { q.setState.at(2, 1) = 21; }));        // past the table
  EXPECT_TRUE(damaged([](auto& q) { q.setProgram.at(2, 1) = 13; }));      // not a connector
  // The query has three conditions, so an operand of 9 names one that was never filled.
  EXPECT_TRUE(damaged([](auto& q) { q.setProgram.at(3, 1) = 9; }));       // empty condition

  // A state without a query has to pass the check as well.
  clearCompiledQuery(state);
  EXPECT_TRUE(compiledQueryIsSound(state));
}

}  // namespace
}  // namespace lister
