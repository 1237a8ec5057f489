#include "foundation/messages.h"

#include <fmt/format.h>

#include <cstdlib>

#include "foundation/dialogue.h"
#include "foundation/input_line.h"
#include "foundation/palette.h"
#include "foundation/table_slots.h"

namespace lister {
namespace {

constexpr int kSlotWidth = 19;

bool enabled(const SharedState& s, int option) {
  const auto& t = s.options.optionTable;
  return option >= 1 && option <= t.cols() && t.at(optionslot::kEnabled, option) == "Y";
}

}  // namespace

void clearMessageArea(ProgramContext& ctx) {
  const auto& g = ctx.state.screen;
  Screen& scr = ctx.screen();
  for (int r = g.messageRow; r <= g.messageRow + 2; ++r) {
    scr.locate(r, g.leftColumn);
    scr.print(std::string(static_cast<size_t>(std::max(g.areaWidth, 0)), ' '));
  }
  scr.locate(g.messageRow, g.leftColumn);
}

std::string waitAnyKey(ProgramContext& ctx) {
  const auto& g = ctx.state.screen;
  Screen& scr = ctx.screen();
  // Too far right for the note: continue on the next row.
  if (scr.col() > g.areaWidth - 28) scr.locate(scr.row() + 1, g.leftColumn);
  // The note itself.
  scr.setCursorVisible(true);
  scr.print(", PRESS ANY KEY TO PROCEED");
  // The rest of the row is blanked; the cursor stays after the note.
  int row = scr.row(), col = scr.col();
  int w = row <= g.lastRow ? g.areaWidth : g.areaWidth + 1;
  if (w > col) scr.print(std::string(static_cast<size_t>(w - col), ' '));
  scr.locate(row, col);
  // A key typed before the note was shown does not answer it.
  ctx.console.flushKeys();
  std::string key = ctx.console.waitKey();
  scr.setCursorVisible(false);
  return key;
}

OptionMenu offerOptions(SharedState& state, std::initializer_list<int> optionNumbers,
                        int menuKind) {
  return offerMenu(
      state,
      MenuTable{std::span<const int>(optionNumbers.begin(), optionNumbers.size()), {}, menuKind});
}

void showOptionMenu(ProgramContext& ctx, OptionMenu& menu) {
  SharedState& s = ctx.state;
  const auto& g = s.screen;
  Screen& scr = ctx.screen();
  // The menu's colours.
  paint(scr, colour::kPanel.pick(isMonochrome(s)));
  // The message area, unless the menu is drawn into what is there.
  if (menu.menuKind > -1) {
    clearMessageArea(ctx);
    scr.locate(g.messageRow, g.leftColumn + 3);
  }
  // The prompt and its answer field.
  menu.answerColumn = scr.col() + 8;
  scr.print("ENTER =>__");
  // Layout of the slots.
  int slotRow = g.messageRow;
  int slotCol = g.leftColumn + 3 + kSlotWidth;
  int slotCount = std::abs(menu.menuKind) + 1;
  const int count = std::min(menu.optionCount, s.options.optionList.size());
  int n = 0;
  for (int i = 1; i <= count; ++i) n += enabled(s, s.options.optionList.at(i)) ? 1 : 0;
  int wrapOffset;
  if (n == 6 && menu.menuKind == -1) {
    wrapOffset = 0;
  } else if (std::abs(menu.menuKind) + n < 10) {
    wrapOffset = kSlotWidth;
  } else {
    wrapOffset = 0;
    if (menu.menuKind > 1) menu.menuKind = 1;
  }
  // The label entry.
  if (menu.menuKind != 0) {
    scr.locate(slotRow, slotCol);
    if (menu.menuKind == 1) {
      scr.print("FIELD_NUMBER");
    } else {
      scr.print("WINDOW_NUMBER");
      menu.menuKind = 0;
    }
    slotCol += kSlotWidth;
  }
  // The enabled options, wrapping; the twelfth slot starts on the key-help bar.
  for (int i = 1; i <= count; ++i) {
    int k = s.options.optionList.at(i);
    if (!enabled(s, k)) continue;
    if (slotCol > g.screenWidth - kSlotWidth + 1) {
      ++slotRow;
      slotCol = g.leftColumn + 3 + wrapOffset;
      if (slotCount == 12) {
        scr.locate(g.keyBarRow, g.leftColumn);
        scr.print(std::string(static_cast<size_t>(std::max(g.areaWidth, 0)), ' '));
      }
    }
    scr.locate(slotRow, slotCol);
    scr.print(s.options.optionTable.at(optionslot::kCode, k) + "-" +
              s.options.optionTable.at(optionslot::kText, k));
    slotCol += kSlotWidth;
    ++slotCount;
  }
  // A menu that did not reach the key-help bar leaves it in reverse video.
  if (slotCount <= 12) {
    paint(scr, colour::kReverse);
    scr.locate(g.keyBarRow, g.leftColumn);
    scr.print(std::string(static_cast<size_t>(std::max(g.areaWidth, 0)), ' '));
  }
  // The screen colours back to normal.
  paint(scr, colour::kText);
}

OptionAnswer chooseOption(ProgramContext& ctx, const OptionMenu& menu) {
  SharedState& s = ctx.state;
  Screen& scr = ctx.screen();
  OptionAnswer answer;
  // The answer field.
  paint(scr, colour::kBright);
  scr.locate(s.screen.messageRow, menu.answerColumn);
  scr.print("__");
  scr.locate(s.screen.messageRow, menu.answerColumn);
  // One position; two for a field number, three with wide number entry.
  int width = 1;
  if (menu.menuKind == 1) width = s.options.wideNumberEntry == 2 ? 3 : 2;
  InputField field{menu.answerColumn, menu.answerColumn + width - 1,
                   std::string(static_cast<size_t>(width), ' ')};
  // A letter ends the answer at once.
  field.letterExits = true;
  answer.keyCode = editField(ctx, field);
  answer.fieldText = field.fieldText;
  paint(scr, colour::kText);
  // Keys that end the answer without a choice.
  switch (answer.keyCode) {
    case keycode::kF1:
    case keycode::kF2:
    case keycode::kF3:
    case keycode::kHelp:
    case keycode::kPgUp:
    case keycode::kPgDn:
      return answer;
    default:
      break;
  }
  // The first enabled option whose code occurs in the answer.
  const int count = std::min(menu.optionCount, s.options.optionList.size());
  for (int i = 1; i <= count; ++i) {
    int k = s.options.optionList.at(i);
    if (!enabled(s, k)) continue;
    const std::string& code = s.options.optionTable.at(optionslot::kCode, k);
    if (!code.empty() && answer.fieldText.find(code) != std::string::npos) {
      answer.optionChoice = i;
      break;
    }
  }
  return answer;
}

std::string showMessage(ProgramContext& ctx, std::string_view text) {
  clearMessageArea(ctx);
  ctx.screen().print(text);
  return waitAnyKey(ctx);
}

Answer askQuestion(ProgramContext& ctx, std::string_view prompt, int width,
                   std::string_view prefill, bool alnumOnly) {
  clearMessageArea(ctx);
  Screen& scr = ctx.screen();
  scr.print(prompt);
  const int row = scr.row(), start = scr.col();
  width = std::max(width, 1);
  std::string text(prefill.substr(0, static_cast<size_t>(width)));
  text.resize(static_cast<size_t>(width), '_');
  scr.print(text);
  scr.locate(row, start);
  InputField field{start, start + width - 1, text, alnumOnly, false};
  Answer answer;
  answer.keyCode = editField(ctx, field);
  answer.fieldText = field.fieldText;
  return answer;
}

std::string messageNumber(std::int64_t n) {
  return n < 0 ? fmt::format("{} ", n) : fmt::format(" {} ", n);
}

std::string badDataMessage(std::int64_t position, std::int64_t record, std::string_view file) {
  return "36- " + messageNumber(position) + messageNumber(record) + " BAD DATA IN FILE " +
         std::string(file);
}

}  // namespace lister
