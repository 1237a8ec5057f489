// The query condition language: one typed line of conditions on item values, checked and
// translated into the compiled form that the record evaluator applies to every record and
// that selection tables store.
//
// Compiled form:
//   queryCondition(1..7, c)  1 left type (1 text item, 2 numeric item, 4 constant),
//                            2 item number or pool position, 3 length, 4 comparison
//                            (1 =, 2 <, 3 <=, 4 >, 5 >=, 6 <>), 5..7 the right operand
//   queryLiterals            every constant's text, concatenated in the order met
//   scanFlag(c)              1 = the condition carries "[SCAN]" (containment test)
//   setProgram(k, s)         entries of set s (set 1 = the whole query, then one set per
//                            opening parenthesis from left to right): a condition number,
//                            minus a sub-set's number, or a connector 11 AND / 12 OR
//   setState(2, s)           the number of entries of set s
#pragma once

#include <string>
#include <string_view>

#include "foundation/shared_state.h"

namespace lister {

// Numbers of the compiler's messages.
enum class QueryError {
  None = 0,
  Quotes = 42,        // unbalanced or empty quoted constant
  Parentheses = 43,   // unbalanced parentheses, or too many sets
  Connectors = 44,    // too many conditions, or more parenthesis pairs than conditions
  Grouping = 45,      // a ")" before its "(", or an empty or reversed pair
  Construction = 46,  // comparisons and connectors do not pair up with the conditions
  Internal = 47,      // a condition that lies in no set
  InvalidField = 48,  // "#n" names no usable item
  TypeOrLength = 49,  // missing operand, two constants, a numeric operand too long or not a number
};

enum class QueryOutcome {
  Compiled,  // the compiled form is in `compiled`
  Empty,     // the line holds nothing but blanks and underscores: no query
  Rejected,  // `error` says why
};

struct CompiledQuery {
  std::string queryLiterals;
  Table2<std::int32_t> queryCondition;  // (value 1..7, condition)
  Table1<std::int32_t> scanFlag;        // per condition
  Table2<std::int32_t> setProgram;      // (entry, set)
  Table2<std::int32_t> setState;        // (value 1..3, set)
  int conditionCount = 0;
  int setCount = 0;
};

struct QueryResult {
  QueryOutcome outcome = QueryOutcome::Rejected;
  QueryError error = QueryError::None;
  double errorNumber = 0;  // the item number of error 48, the condition number of error 49
  CompiledQuery compiled;  // sized like the state's query tables, all zero unless compiled
};

// Compiles one query line (as typed; the caller appends nothing) against the current field
// table and capacities.
QueryResult compileQuery(std::string_view queryText, const SharedState& state);

// The message text of a rejected query, e.g. "46-QUERY CONSTRUCTION ERROR".
std::string queryErrorText(const QueryResult& result, const SharedState& state);

// Clears the compiled form in the state (all conditions, scan flags, set entries and set
// states); queryText is left alone.
void clearCompiledQuery(SharedState& state);
// Puts a compiled query into the state.
void storeCompiledQuery(SharedState& state, const CompiledQuery& compiled);

// Checks a compiled form that comes from outside (a selection table) before the evaluator may
// run it: every condition's operand types and comparison are known values, item numbers lie
// in 1..fieldCount, constants lie inside queryLiterals, every set's entry count fits its
// table, connectors and operands alternate, and a set refers only to sets numbered above it.
bool compiledQueryIsSound(const SharedState& state);

}  // namespace lister
