// Whether the current record satisfies the compiled query.  LISTASK compiles the query line into
// conditions, a literal pool and one token list per parenthesised set; this evaluator walks
// those lists for the field texts of the current record (fieldValue).  AND binds tighter than
// OR, parentheses group, and the walk stops as soon as the outcome is known: skipped conditions
// are never tested.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "evaluate/evaluation_reporter.h"
#include "foundation/query_tokens.h"
#include "foundation/shared_state.h"
#include "platform/clock.h"

namespace lister {

class QueryEvaluator {
 public:
  // One evaluator serves one run (a selection, an extract or a report copy): it takes today's
  // date for the placeholder date once, and a malformed query is announced only once per run.
  QueryEvaluator(SharedState& state, EvaluationReporter& reporter, const Date& today);

  // Evaluates the query for the current record; returns queryResult() != 0.  Uses the work
  // slots 1 and 3 of setState and re-initialises them every time.  Tables found malformed give
  // evaluationError() = 1 and a record that does not qualify.
  bool evaluateQuery();

  int queryResult() const { return queryResult_; }
  int evaluationError() const { return evaluationError_; }

 private:
  // The walk of the sets for one record, one function a step (query_evaluation.cpp).
  struct SetWalk;
  enum class WalkStep;
  WalkStep enterSet(SetWalk& w);
  WalkStep resumeSet(SetWalk& w);
  WalkStep takeToken(SetWalk& w);
  WalkStep takeCondition(SetWalk& w, int condition);
  WalkStep enterNestedSet(SetWalk& w, int nested);
  WalkStep skipTerm(SetWalk& w);
  WalkStep finishSet(SetWalk& w);
  WalkStep resumeAfterNestedSet(SetWalk& w);
  WalkStep nextTerm(SetWalk& w);
  // A malformed set: the record does not qualify and the walk ends.
  WalkStep brokenWalk(int set);

  int testCondition(int c);
  bool compareTexts(int c, int op, int literalSide);
  void applyDateRule();
  bool malformed(int set);

  // Operand text of a field (text or number kind) or of the literal pool, as it stands.
  std::string_view operandView(int kind, int index, int length) const;
  // The operand into out, translated when asked.
  void operandText(int kind, int index, int length, bool translate, std::string& out) const;
  // The operand for reading as a number: its own text when nothing needs translating,
  // otherwise the translated copy in out.
  std::string_view numberOperand(int kind, int index, int length, bool translate,
                                 std::string& out) const;
  void translate(std::string& text) const;

  SharedState& state_;
  EvaluationReporter& reporter_;
  std::array<unsigned char, 256> keyMap_{};
  bool keyMapChanges_ = false;         // some character translates to another
  std::string todayYmd2_, todayYmd4_;  // today as YYMMDD and YYYYMMDD
  int queryResult_ = 0;
  int evaluationError_ = 0;
  bool bugReported_ = false;
  // Operands of the condition being tested; kept so that their buffers are reused record by
  // record.
  std::string a_, b_;
  size_t compareLength_ = 0;
};

}  // namespace lister
