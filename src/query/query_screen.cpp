#include "query/query_screen.h"

#include "foundation/dialogue.h"
#include "foundation/help_topics.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "foundation/palette.h"
#include "query/query_compiler.h"

namespace lister {
namespace {

constexpr int kQueryWidth = 65;
constexpr const char* kExample = "EXAMPLE: ( #2=ABC  OR  #3<>#4 ) AND #6<200";

// The bytes that mark the parts of a selection table's first record cannot be part of a query.
bool holdsTableMarks(const std::string& text) {
  return text.find_first_of("\xFD\xFE\xFF") != std::string::npos;
}

void showQueryError(ProgramContext& ctx, const QueryResult& r) {
  const SharedState& s = ctx.state;
  Screen& scr = ctx.screen();
  clearMessageArea(ctx);
  paint(scr, colour::kText);
  scr.locate(s.screen.messageRow + 2, s.screen.leftColumn);
  scr.print(kExample);
  scr.locate(s.screen.messageRow + 1, s.screen.leftColumn);
  scr.print(queryErrorText(r, s));
  if (r.error == QueryError::Parentheses || r.error == QueryError::TypeOrLength)
    scr.locate(s.screen.messageRow + 2, s.screen.leftColumn + 43);
  waitAnyKey(ctx);
}

}  // namespace

AskExit runQueryScreen(ProgramContext& ctx) {
  SharedState& s = ctx.state;
  Screen& scr = ctx.screen();
  // The query in force is always one that compiled: leaving with F2 or F3 while the line holds
  // a text that did not compile (or was never compiled here) brings back the query as it was.
  const SharedState::Query before = s.query;
  const std::string& remembered = before.queryText;
  AskExit exit = AskExit::Done;
  for (;;) {
    clearCompiledQuery(s);
    clearMessageArea(ctx);
    paint(scr, colour::kBright);
    scr.locate(s.screen.messageRow, s.screen.leftColumn);
    scr.print("ENTER QUERY=>");
    paint(scr, colour::kText);
    std::string text = s.query.queryText;
    const int code = editAt(ctx, s.screen.messageRow, scr.col(), kQueryWidth, text);
    // F1 clears the line, F2 and F3 leave.
    const CommonKey key = handleCommonKeys(ctx, code, helptopic::kQueryPrompt);
    if (key == CommonKey::kLeave && code == keycode::kF1) {
      s.query.queryText.clear();
      continue;
    }
    if (key == CommonKey::kLeave) {
      if (!s.query.queryText.empty()) s.query = before;
      exit = exitForKey(code);
      break;
    }
    if (key == CommonKey::kHelpShown) redrawScreenImage(ctx);
    if (key == CommonKey::kHelpShown || key == CommonKey::kNotesTaken) continue;
    // The answer up to its first "_".
    const size_t underscore = text.find('_');
    std::string answer = underscore == std::string::npos ? text : text.substr(0, underscore);
    while (!answer.empty() && answer.back() == ' ') answer.pop_back();
    if (holdsTableMarks(answer)) continue;
    s.query.queryText = answer;
    if (answer.empty()) break;
    // Compiled, the query replaces the one in force.
    const QueryResult r = compileQuery(s.query.queryText + " ", s);
    if (r.outcome == QueryOutcome::Rejected) {
      showQueryError(ctx, r);
      continue;
    }
    if (r.outcome == QueryOutcome::Empty) {
      s.query.queryText.clear();
      break;
    }
    storeCompiledQuery(s, r.compiled);
    break;
  }
  if (s.query.queryText != remembered) s.report.selectionCurrent = 0;
  drawSortQueryStatusLine(ctx);
  return exit;
}

}  // namespace lister
