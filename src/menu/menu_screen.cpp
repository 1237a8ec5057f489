/*
 * Writes positioned text and the frame line for the dialogues, and converts between field text and
 * answers. offeredField fills a field with "_" and fieldContent takes trailing "_" and blanks off
 * again, so the filler does not become part of the answer.
 */
#include "menu/menu_screen.h"

#include <cmath>
#include <string>

#include "platform/basic_num.h"

namespace lister {

void printAt(ProgramContext& ctx, int row, int col, std::string_view text, colour::Pair pair) {
  Screen& s = ctx.screen();
  paint(s, pair);
  s.locate(row, col);
  s.print(text);
}

void drawFrameLine(ProgramContext& ctx) { drawFrameLine(ctx, "", 0); }

void drawFrameLine(ProgramContext& ctx, std::string_view text, int col) {
  const SharedState& st = ctx.state;
  std::string line;
  for (int i = 0; i < st.screen.areaWidth; ++i) line += st.screen.frameHorizontal;
  const int row = st.screen.messageRow - 1;
  printAt(ctx, row, st.screen.leftColumn, line, colour::kReverse);
  if (!text.empty())
    printAt(ctx, row, col > 0 ? col : st.screen.leftColumn, text, colour::kReverse);
  paint(ctx.screen(), colour::kText);
}

std::string fieldContent(std::string_view fieldText) {
  auto end = fieldText.find_last_not_of("_ ");
  return end == std::string_view::npos ? std::string() : std::string(fieldText.substr(0, end + 1));
}

std::string offeredField(std::string_view text, size_t width) {
  const size_t end = text.find_last_not_of(' ');
  std::string field(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
  field.resize(width, '_');
  return field;
}

int answerNumber(std::string_view text) {
  double v = basicVal(text);
  // NaN fails this comparison too, so it gives 0 like values of a billion or more, and the cast
  // stays within int.
  if (!(std::fabs(v) < 1e9)) return 0;
  return static_cast<int>(v);
}

}  // namespace lister
