#include "query/field_spec_screens.h"

#include <fmt/format.h>

#include "foundation/help_viewer.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "platform/basic_num.h"
#include "query/report_fields.h"

namespace lister {
namespace {

int itemLength(const SharedState& s, int i) { return s.fields.fieldAttr.at(i, attr::kLength); }
int typedItem(const SharedState& s, const std::string& text) {
  const double v = basicVal(text);
  return v >= 1 && v <= s.fields.fieldCount ? static_cast<int>(v) : 0;
}
void showActive(ProgramContext& ctx, int item) {
  writeAboveMessages(ctx, ctx.state.screen.leftColumn, fmt::format("{:>2} IS ACTIVE", item));
}
// An edit ended with a key that takes the edited value.
bool takesValue(int code) {
  return exitForKey(code) == AskExit::Done && code != keycode::kHelp && code != keycode::kNotepad;
}
// The notepad from a screen of this module: afterwards its title row again.
void notesThenTitle(ProgramContext& ctx, int option) {
  takeNotes(ctx);
  drawRuleAboveMessages(ctx);
  writeAboveMessages(ctx, ctx.state.screen.leftColumn + 31, " " + optionLabel(ctx.state, option));
}
// The columns of the current values line: "LENGTH:" and its field, the format label and the
// 16-position mask, the header label and the 20-position header.  A report's 2-position length
// field puts them at leftColumn + 7, 9, 25, 41 and 57; an extract's wider field moves what
// follows it one column right, so that no field covers a label.
struct ValuesLine {
  int length, formatLabel, mask, headerLabel, header;
};
ValuesLine valuesLine(int left, int lengthWidth) {
  constexpr int kLabelWidth = 16, kMaskWidth = 16;
  ValuesLine l{};
  l.length = left + 7;
  l.formatLabel = l.length + lengthWidth;
  l.mask = l.formatLabel + kLabelWidth;
  l.headerLabel = l.mask + kMaskWidth;
  l.header = l.headerLabel + kLabelWidth;
  return l;
}
void notSpecified(ProgramContext& ctx) { showMessage(ctx, "39-FIELD NUMBER WAS NOT SPECIFIED"); }
void incorrect(ProgramContext& ctx, const std::string& text) {
  showMessage(ctx, "39-" + trimAnswer(text) + " IS INCORRECT");
}

}  // namespace

AskExit runFieldSpecifications(ProgramContext& ctx) {
  SharedState& s = ctx.state;
  Screen& scr = ctx.screen();
  const int left = s.screen.leftColumn, below = s.screen.messageRow + 2;
  for (;;) {
    // 1. The title row; no current item.
    drawRuleAboveMessages(ctx);
    writeAboveMessages(ctx, left + 31, " " + optionLabel(s, 26));
    int current = 0;
    const int lengthWidth = s.report.reportKind > 0 ? 3 : 2;
    const ValuesLine layout = valuesLine(left, lengthWidth);
    bool leave = false;
    AskExit exit = AskExit::Done;
    OptionMenu m = offerOptions(s, {25, 19, 29, 39, 78}, 1);
    while (!leave) {
      showOptionMenu(ctx, m);
      const OptionAnswer a = chooseOption(ctx, m);
      if (a.keyCode == keycode::kF1 || a.keyCode == keycode::kF2 || a.keyCode == keycode::kF3)
        return exitForKey(a.keyCode);
      if (a.keyCode == keycode::kHelp && offerHelp(ctx, "2.07")) {
        redrawScreenImage(ctx);
        break;
      }
      if (a.keyCode == keycode::kNotepad) {
        notesThenTitle(ctx, 26);
        continue;
      }
      const int p = a.optionChoice;
      if (p == 0) {
        if (trimAnswer(a.fieldText).empty()) continue;
        // 3. A typed item number.
        const int n = typedItem(s, a.fieldText);
        if (n == 0 || itemLength(s, n) <= 0 || s.hiddenAndExcluded(n)) {
          incorrect(ctx, a.fieldText);
          continue;
        }
        current = n;
        s.report.fieldSelected.at(n) = 1;
        s.report.fieldsSelected = 1;
        numberRedraw(ctx);
        showActive(ctx, n);
        scr.locate(below, left);
        scr.print(std::string(static_cast<size_t>(s.screen.areaWidth), ' '));
        continue;
      }
      if (p <= 3 && current == 0) {
        notSpecified(ctx);
        continue;
      }
      int code = 0;
      if (p <= 3) {
        // 5. The current values, editable in place.
        scr.color(15, 0);
        scr.locate(below, left);
        scr.print(std::string(static_cast<size_t>(s.screen.areaWidth), ' '));
        scr.locate(below, left);
        scr.print("LENGTH:");
        std::string length = std::to_string(s.report.printLength.at(current));
        scr.print(fmt::format("{:_<{}}", length, lengthWidth));
        const bool decimals = hasDecimals(s, current) && decimalsOf(s, current) < itemLength(s, current);
        scr.locate(below, layout.formatLabel);
        scr.print(decimals ? ", DECIMAL POINT:" : ",  FIELD FORMAT:");
        std::string mask = displayMask(s, current);
        scr.locate(below, layout.mask);
        scr.print(mask);
        scr.locate(below, layout.headerLabel);
        scr.print(", COLUMN HEADER:");
        std::string header = s.report.columnHeader.at(current);
        scr.locate(below, layout.header);
        scr.print(fmt::format("{:_<20}", header.substr(0, 20)));
        scr.color(7, 0);
        if (p == 1) {
          // A report column wider than the screen is asked again; 0 or no number keeps the
          // length.
          for (;;) {
            code = editAt(ctx, below, layout.length, lengthWidth, length);
            const int v = static_cast<int>(basicVal(length));
            if (!takesValue(code) || v < 1) break;
            if (s.report.reportKind == 0 && v > s.screen.screenWidth - 1) {
              length = std::to_string(s.report.printLength.at(current));
              continue;
            }
            s.report.printLength.at(current) = v;
            break;
          }
        } else if (p == 2) {
          if (!hasDecimals(s, current)) continue;
          mask.resize(16, ' ');
          mask = mask.substr(0, std::min<size_t>(16, static_cast<size_t>(itemLength(s, current))));
          code = editAt(ctx, below, layout.mask, static_cast<int>(mask.size()), mask);
          if (takesValue(code)) setDecimalsFromMask(s, current, mask);
        } else {
          code = editAt(ctx, below, layout.header, 20, header);
          if (takesValue(code)) s.report.columnHeader.at(current) = trimAnswer(header);
        }
      } else if (p == 4) {
        // 9. The report title.
        const int report = s.capacity.maxFields + 1;
        scr.locate(below, left);
        scr.color(15, 0);
        const std::string prompt = "ENTER " + optionLabel(s, 39) + ":";
        scr.print(prompt);
        scr.color(7, 0);
        const int start = left + static_cast<int>(prompt.size());
        std::string title = s.fields.fieldHeader.at(report);
        const size_t cut = title.find('_');
        if (cut != std::string::npos) title.resize(cut);
        code = editAt(ctx, below, start, std::max(1, s.screen.areaWidth - start + 1), title);
        if (takesValue(code)) {
          const std::string t = trimAnswer(title);
          s.fields.fieldHeader.at(report) = t.empty() ? "_" : t;
        }
      }
      // 10. Keys in an edit.
      if (code == keycode::kF1) continue;
      if (code == keycode::kHelp && offerHelp(ctx, "2.07")) {
        redrawScreenImage(ctx);
        break;
      }
      if (code == keycode::kNotepad) {
        notesThenTitle(ctx, 26);
        continue;
      }
      if (code == keycode::kF2 || code == keycode::kF3 || p == 5) {
        exit = exitForKey(code);
        // 11. An extract record may not exceed its limit.
        const int excess = selectedRecordLength(s) - kMaxExtractRecord;
        if (s.report.reportKind > 0 && excess > 0) {
          showMessage(ctx, "40-RECORD LENGTH EXCEEDS 1580 COLUMNS BY " + basicStr(excess).substr(1));
          break;
        }
        drawStatusLine(ctx);
        return exit;
      }
    }
  }
}

AskExit runTotals(ProgramContext& ctx) {
  SharedState& s = ctx.state;
  Screen& scr = ctx.screen();
  const int left = s.screen.leftColumn;
  for (;;) {
    drawRuleAboveMessages(ctx);
    writeAboveMessages(ctx, left + 31, " " + optionLabel(s, 43));
    int current = 0;
    OptionMenu m = offerOptions(s, {44, 45, 46, 38, 78}, 1);
    for (;;) {
      showOptionMenu(ctx, m);
      const OptionAnswer a = chooseOption(ctx, m);
      if (a.keyCode == keycode::kF1 || a.keyCode == keycode::kF2 || a.keyCode == keycode::kF3)
        return exitForKey(a.keyCode);
      if (a.keyCode == keycode::kHelp && offerHelp(ctx, "2.06")) {
        redrawScreenImage(ctx);
        break;
      }
      if (a.keyCode == keycode::kNotepad) {
        notesThenTitle(ctx, 43);
        continue;
      }
      const int p = a.optionChoice;
      if (p == 0) {
        if (trimAnswer(a.fieldText).empty()) continue;
        const int n = typedItem(s, a.fieldText);
        const int code = n > 0 ? usageCodeOf(s, n) : 0;
        if (n == 0 || code < 1 || code > 10 || s.hiddenAndExcluded(n)) {
          incorrect(ctx, a.fieldText);
          continue;
        }
        current = n;
        showActive(ctx, n);
        continue;
      }
      if (p <= 3) {
        if (current == 0) {
          notSpecified(ctx);
          continue;
        }
        scr.color(0, 7);
        scr.locate(s.screen.messageRow - 1, left + 14);
        scr.print("(" + optionCode(s, s.options.optionList.at(p)) + ")");
        scr.color(7, 0);
        if (!applyTotalsOption(s, current, p))
          showMessage(ctx, "131-ONLY AVERAGE CAN BE SPECIFIED FOR THIS FIELD");
        continue;
      }
      if (p == 4) {
        // The items with totals.
        clearMessageArea(ctx);
        scr.print("FIELDS:");
        for (int i = 1; i <= s.fields.fieldCount; ++i) {
          const int code = usageCodeOf(s, i);
          if (code != 1 && code != 2 && code != 5 && code != 6 && code != 8) continue;
          // The kind in bright white (first kind) or reverse video (second kind).
          const std::string average = code >= 5 ? optionLabel(s, 46) + "-" : "";
          const bool first = code == 1 || code == 5, second = code == 2 || code == 6;
          const std::string kind = first ? optionLabel(s, 44) + "-" : second ? optionLabel(s, 45) + "-" : "";
          const std::string number = std::to_string(i) + "  ";
          const int width = static_cast<int>(1 + average.size() + kind.size() + number.size());
          if (scr.col() + width > s.screen.areaWidth - 10) {
            const int next = scr.row() >= s.screen.messageRow + 2 ? s.screen.messageRow + 2 : scr.row() + 1;
            scr.locate(next, left);
          }
          scr.print(" " + average);
          if (first) scr.color(15, 0);
          if (second) scr.color(0, 7);
          scr.print(kind);
          scr.color(7, 0);
          scr.print(number);
        }
        if (current > 0) {
          scr.color(0, 7);
          scr.locate(s.screen.keyBarRow, left);
          scr.print("PRESS  ALT  Key  and  S  Key, TO DISPLAY EDIT SPECS.");
          scr.color(7, 0);
        }
        const std::string key = ctx.console.waitKey();
        if (current > 0 && key == std::string{'\0', static_cast<char>(31)}) {
          const std::string& formula = s.fields.fieldHeader.at(current);
          scr.locate(s.screen.messageRow + 2, left);
          scr.print(formula.empty() ? std::string(static_cast<size_t>(itemLength(s, current)), '_')
                                    : formula);
          ctx.console.waitKey();
        }
        scr.color(0, 7);
        scr.locate(s.screen.keyBarRow, left);
        scr.print(std::string(static_cast<size_t>(s.screen.areaWidth), ' '));
        scr.color(7, 0);
        break;
      }
      drawStatusLine(ctx);
      return AskExit::Done;
    }
  }
}

void runReportStyleMenu(ProgramContext& ctx) {
  SharedState& s = ctx.state;
  for (;;) {
    // Its title on a rule of its own: the main menu's status is drawn again afterwards.
    drawRuleAboveMessages(ctx);
    writeAboveMessages(ctx, s.screen.leftColumn + 33, optionLabel(s, 50));
    OptionMenu m = offerOptions(s, {47, 48, 49, 78}, 0);
    showOptionMenu(ctx, m);
    const OptionAnswer a = chooseOption(ctx, m);
    if (a.keyCode == keycode::kF1 || a.keyCode == keycode::kF2 || a.keyCode == keycode::kF3) return;
    if (a.keyCode == keycode::kHelp && offerHelp(ctx, "2.08.2")) {
      redrawScreenImage(ctx);
      continue;
    }
    if (a.keyCode == keycode::kNotepad) {
      takeNotes(ctx);
      continue;
    }
    if (a.optionChoice >= 1 && a.optionChoice <= 3) {
      setReportStyle(s, a.optionChoice);
      return;
    }
    if (a.optionChoice == 4) return;
  }
}

}  // namespace lister
