#include "query/query_screen.h"

#include "foundation/help_viewer.h"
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
    // 1. The compiled form starts clear.
    clearCompiledQuery(s);
    // 2. The prompt.
    clearMessageArea(ctx);
    paint(scr, colour::kBright);
    scr.locate(s.screen.messageRow, s.screen.leftColumn);
    scr.print("ENTER QUERY=>");
    paint(scr, colour::kText);
    std::string text = s.query.queryText;
    const int code = editAt(ctx, s.screen.messageRow, scr.col(), kQueryWidth, text);
    // 3. Keys.
    if (code == keycode::kF1) {
      s.query.queryText.clear();
      continue;
    }
    if (code == keycode::kF2 || code == keycode::kF3) {
      if (!s.query.queryText.empty()) s.query = before;
      exit = exitForKey(code);
      break;
    }
    if (code == keycode::kHelp && offerHelp(ctx, "2.04")) {
      redrawScreenImage(ctx);
      continue;
    }
    if (code == keycode::kNotepad) {
      takeNotes(ctx);
      continue;
    }
    // 4. The answer up to its first "_".
    const size_t underscore = text.find('_');
    std::string answer = underscore == std::string::npos ? text : text.substr(0, underscore);
    while (!answer.empty() && answer.back() == ' ') answer.pop_back();
    if (holdsTableMarks(answer)) continue;
    s.query.queryText = answer;
    if (answer.empty()) break;
    // 5. Compile.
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
  // 6. Leaving.
  if (s.query.queryText != remembered) s.report.selectionCurrent = 0;
  drawSortQueryStatusLine(ctx);
  return exit;
}

}  // namespace lister
