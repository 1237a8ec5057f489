// Whether the current record satisfies the compiled query.  LISTASK compiles the query line into
// conditions, a literal pool and one token list per parenthesised set; this evaluator walks
// those lists for the field texts of the current record (fieldValue), testing each condition
// as it decoded it from the tables.  AND binds tighter than OR, parentheses group, and the walk
// stops as soon as the outcome is known: skipped conditions are never tested.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "evaluate/evaluation_reporter.h"
#include "foundation/key_map.h"
#include "foundation/query_tokens.h"
#include "foundation/shared_state.h"
#include "platform/clock.h"

namespace lister {

class QueryEvaluator {
 public:
  // One evaluator serves one run (a selection, an extract or a report copy): it takes today's
  // date for the placeholder date and the translation once, and a malformed query is announced
  // only once per run.  Nothing in a run changes the query's tables (conditions, scan flags,
  // literal pool, set program and token counts): the evaluator holds them as they stand when
  // it is made (holdConditions).
  QueryEvaluator(SharedState& state, EvaluationReporter& reporter, const Date& today);

  // Begins a pass over the records on the query's tables as they stand now: the conditions are
  // decoded from them, and every record of the pass is tested on those without looking at the
  // tables again; a record whose conditions give the outcomes of a walk already made in the
  // pass ends as that walk ended.
  void holdConditions();

  // Evaluates the query for the current record; returns queryResult() != 0.  Uses the work
  // slots 1 and 3 of setState and re-initialises them every time.  Tables found malformed give
  // evaluationError() = 1 and a record that does not qualify.
  bool evaluateQuery();

  int queryResult() const { return queryResult_; }
  int evaluationError() const { return evaluationError_; }

 private:
  // A condition as the evaluator tests it: decoded from its table cells once, its literal
  // taken from queryLiterals, translated and (for numbers) read once.
  struct Operand {
    bool literal = false;
    bool translated = false;  // a field's text goes through the translation
    int field = 0;            // a field: its number and the characters taken from its start
    size_t length = 0;
    std::string text;       // a literal: its text, translated where the condition asks
    bool wildcard = false;  // a literal of a text comparison that holds a "*"
    double value = 0;       // a literal of a numeric comparison: its number
  };
  struct Condition {
    enum class Test : unsigned char { kNever, kText, kNumber };
    Test test = Test::kNever;  // kNever: a kind pair or comparison no compiled query holds
    int op = 0;
    bool scan = false;
    // Texts compared otherwise than as they stand: [SCAN], or a wildcard on either side.
    bool reshaped = false;
    Operand left, right;
  };
  Condition decodeCondition(int c) const;
  Operand decodeOperand(int kind, int index, int length, bool translated) const;

  // Condition c; one never true for a number past the conditions.
  const Condition& conditionNamed(int c) const;
  int testCondition(const Condition& tested);
  bool compareTexts(const Condition& c);
  // A text comparison after wildcards are filled and the date rule is applied, or with [SCAN].
  [[gnu::noinline]] bool compareReshaped(const Condition& c, std::string_view a, std::string_view b,
                                         size_t length);
  static std::string_view fillWildcards(std::string_view literal, std::string_view other,
                                        size_t length, std::string& buffer);
  bool compareNumbers(const Condition& c);
  void applyDateRule(std::string_view& a, std::string_view& b, size_t& length);
  // The text of an operand: a literal's own, a field's translated when asked, copied into
  // buffer only when the translation changes a character of it.
  std::string_view operandText(const Operand& o, std::string& buffer) const;
  // That copy, out of the way of the texts the translation leaves as they are.
  [[gnu::noinline]] std::string_view translated(std::string_view text, std::string& buffer) const;
  double number(const Operand& o, std::string& buffer) const;

  // A malformed set: the record does not qualify and the walk ends.
  bool malformed(int set);
  // The walk over the sets for the current record, from its work slots cleared.
  bool walk(int sets);
  std::int32_t* slotRow(int j);  // slot j of set s at [s]

  // With the tables held, the walks of a pass differ only in the outcomes of the conditions
  // they test: each way walked is kept as the conditions it tested, their outcomes, and the
  // work slots it ended with (the query's result in set 1's), and a record whose conditions
  // give the same outcomes ends the same way without the walk.
  struct WalkStep {
    const Condition* tested = nullptr;  // the condition tested here
    int next[2] = {-1, -1};  // the step after outcome 0 or 1, -1 while no walk went on there
    int end = -1;            // where a walk ended here: its end in ends_; else -1
  };
  struct WalkEnd {
    int malformedSet = 0;                          // the set found malformed, or 0
    std::vector<std::int32_t> positions, results;  // the work slots of sets 1..sets
  };
  // Beyond this many steps kept, the ways not yet kept are walked every time.
  static constexpr size_t kMaxWalkSteps = 4096;
  int testedCondition(int c);  // testCondition, kept in trail_
  void remember(int sets);     // the walk just made, from trail_ and the work slots
  bool endAgain(const WalkEnd& end);

  SharedState& state_;
  EvaluationReporter& reporter_;
  KeyMap keyMap_;
  std::string todayYmd2_, todayYmd4_;  // today as YYMMDD and YYYYMMDD
  int queryResult_ = 0;
  int evaluationError_ = 0;
  bool bugReported_ = false;
  std::vector<Condition> conditions_;  // condition c at c - 1
  const Condition never_;              // a condition past them
  std::vector<WalkStep> walks_;        // the ways walked since the tables are held; the first at 0
  std::vector<WalkEnd> ends_;
  // The conditions the last walk tested, and their outcomes.
  std::vector<std::pair<const Condition*, int>> trail_;
  int malformedSet_ = 0;  // the set the last walk found malformed, or 0
  // Copies of the operands, made only where a translation, a wildcard or the date rule changes
  // them; kept so that their buffers are reused record by record.
  std::string a_, b_, aDate_, bDate_;
};

}  // namespace lister
