#include "query/field_spec_screens.h"

#include <fmt/format.h>

#include <optional>

#include "foundation/dialogue.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "foundation/palette.h"
#include "foundation/report_codes.h"
#include "foundation/usage_codes.h"
#include "platform/basic_num.h"
#include "platform/keys.h"
#include "query/ask_menus.h"
#include "query/report_fields.h"

namespace lister {
namespace {

constexpr int kHeaderWidth = 20;  // the column header field
constexpr int kMaskWidth = 16;    // the format mask field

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
// The title row of a screen of this module: the rule and the option's label on it.
void drawTitle(ProgramContext& ctx, int option) {
  drawRuleAboveMessages(ctx);
  writeAboveMessages(ctx, ctx.state.screen.leftColumn + 31, " " + optionLabel(ctx.state, option));
}
// Blanks the row below the message line and puts the cursor at its start.
void blankRowBelow(ProgramContext& ctx) {
  const SharedState& s = ctx.state;
  Screen& scr = ctx.screen();
  const int below = s.screen.messageRow + 2;
  scr.locate(below, s.screen.leftColumn);
  scr.print(std::string(static_cast<size_t>(s.screen.areaWidth), ' '));
  scr.locate(below, s.screen.leftColumn);
}
// The columns of the current values line: "LENGTH:" and its field, the format label and the
// 16-position mask, the header label and the 20-position header.  A report's 2-position length
// field puts them at leftColumn + 7, 9, 25, 41 and 57; an extract's wider field moves what
// follows it one column right, so that no field covers a label.
struct ValuesLine {
  int length, formatLabel, mask, headerLabel, header;
};
ValuesLine valuesLine(int left, int lengthWidth) {
  constexpr int kLabelWidth = 16;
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

// What the field specifications and totals screens share: the item being worked on, the title
// row of the screen's option, and naming an item by its typed number.
class ItemScreen {
 protected:
  ItemScreen(ProgramContext& ctx, int titleOption)
      : ctx_(ctx), s_(ctx.state), titleOption_(titleOption) {}

  // The title row again and no current item.
  void restart() {
    drawTitle(ctx_, titleOption_);
    current_ = 0;
  }
  void redrawAndRestart() {
    redrawScreenImage(ctx_);
    restart();
  }
  MenuRedraw menuRedraw() {
    return {.afterHelp = [this] { redrawAndRestart(); },
            .afterNotes = [this] { drawTitle(ctx_, titleOption_); }};
  }
  // The item a typed number names when the screen takes it (it becomes current); 0 for a blank
  // answer, or after "incorrect" for a number the screen does not take.
  template <typename Takes>
  int takeTypedItem(const std::string& text, Takes takes) {
    if (trimAnswer(text).empty()) return 0;
    const int n = typedItem(s_, text);
    if (n == 0 || !takes(n) || s_.hiddenAndExcluded(n)) {
      incorrect(ctx_, text);
      return 0;
    }
    current_ = n;
    return n;
  }

  ProgramContext& ctx_;
  SharedState& s_;
  int current_ = 0;

 private:
  const int titleOption_;
};

// The field specifications screen: an item is named by its number, then its length, decimals
// and column header are edited on the row below the messages; the report title as well.
class FieldSpecScreen : ItemScreen {
 public:
  explicit FieldSpecScreen(ProgramContext& ctx)
      : ItemScreen(ctx, opt::kFieldSpecs),
        lengthWidth_(s_.report.reportKind > 0 ? 3 : 2),
        layout_(valuesLine(s_.screen.leftColumn, lengthWidth_)) {}

  AskExit run() {
    restart();
    const MenuRedraw redraw = menuRedraw();
    for (;;) {
      const OptionAnswer a = runOptionMenu(ctx_, askmenu::kFieldSpecs, redraw);
      if (keycode::isLeaveKey(a.keyCode)) return exitForKey(a.keyCode);
      const int option = optionAt(s_, a);
      if (option == 0) {
        nameItem(a.fieldText);
        continue;
      }
      if (option == opt::kEnd) {
        if (const auto exit = leave(AskExit::Done)) return *exit;
        continue;
      }
      if (option != opt::kReportTitle && current_ == 0) {
        notSpecified(ctx_);
        continue;
      }
      const std::optional<int> code =
          option == opt::kReportTitle ? editTitle() : editValues(option);
      if (!code) continue;
      if (const auto exit = afterEdit(*code)) return *exit;
    }
  }

 private:
  // A typed item number makes the item current and selected.
  void nameItem(const std::string& text) {
    const int n = takeTypedItem(text, [&](int item) { return itemLength(s_, item) > 0; });
    if (n == 0) return;
    s_.report.fieldSelected.at(n) = 1;
    s_.report.fieldsSelected = 1;
    numberRedraw(ctx_);
    showActive(ctx_, n);
    blankRowBelow(ctx_);
  }

  // The current values, then the one the option names edited in place; the key that ended the
  // edit, or nothing when the item has no decimals to edit.
  std::optional<int> editValues(int option) {
    std::string length = std::to_string(s_.report.printLength.at(current_));
    std::string mask = displayMask(s_, current_);
    std::string header = s_.report.columnHeader.at(current_);
    showValues(length, mask, header);
    switch (option) {
      case opt::kLength:
        return editLength(length);
      case opt::kDecimals: {
        if (!hasDecimals(s_, current_)) return std::nullopt;
        mask.resize(kMaskWidth, ' ');
        mask.resize(std::min<size_t>(kMaskWidth, static_cast<size_t>(itemLength(s_, current_))));
        const int code = editHere(layout_.mask, static_cast<int>(mask.size()), mask);
        if (takesValue(code)) setDecimalsFromMask(s_, current_, mask);
        return code;
      }
      default: {
        const int code = editHere(layout_.header, kHeaderWidth, header);
        if (takesValue(code)) s_.report.columnHeader.at(current_) = trimAnswer(header);
        return code;
      }
    }
  }

  void showValues(const std::string& length, const std::string& mask, const std::string& header) {
    Screen& scr = ctx_.screen();
    const int below = s_.screen.messageRow + 2;
    paint(scr, colour::kBright);
    blankRowBelow(ctx_);
    scr.print("LENGTH:");
    scr.print(fmt::format("{:_<{}}", length, lengthWidth_));
    const bool decimals =
        hasDecimals(s_, current_) && decimalsOf(s_, current_) < itemLength(s_, current_);
    scr.locate(below, layout_.formatLabel);
    scr.print(decimals ? ", DECIMAL POINT:" : ",  FIELD FORMAT:");
    scr.locate(below, layout_.mask);
    scr.print(mask);
    scr.locate(below, layout_.headerLabel);
    scr.print(", COLUMN HEADER:");
    scr.locate(below, layout_.header);
    scr.print(fmt::format("{:_<{}}", header.substr(0, kHeaderWidth), kHeaderWidth));
    paint(scr, colour::kText);
  }

  // A report column wider than the screen is asked again; 0 or no number keeps the length.
  int editLength(std::string& length) {
    for (;;) {
      const int code = editHere(layout_.length, lengthWidth_, length);
      const int v = static_cast<int>(basicVal(length));
      if (!takesValue(code) || v < 1) return code;
      if (s_.report.reportKind == 0 && v > s_.screen.screenWidth - 1) {
        length = std::to_string(s_.report.printLength.at(current_));
        continue;
      }
      s_.report.printLength.at(current_) = v;
      return code;
    }
  }

  // The report title, after its prompt on the row below the messages.
  int editTitle() {
    Screen& scr = ctx_.screen();
    const int report = s_.capacity.maxFields + 1;
    scr.locate(s_.screen.messageRow + 2, s_.screen.leftColumn);
    paint(scr, colour::kBright);
    const std::string prompt = "ENTER " + optionLabel(s_, opt::kReportTitle) + ":";
    scr.print(prompt);
    paint(scr, colour::kText);
    const int start = s_.screen.leftColumn + static_cast<int>(prompt.size());
    std::string title = s_.fields.fieldHeader.at(report);
    const size_t cut = title.find('_');
    if (cut != std::string::npos) title.resize(cut);
    const int code = editHere(start, std::max(1, s_.screen.areaWidth - start + 1), title);
    if (takesValue(code)) {
      const std::string t = trimAnswer(title);
      s_.fields.fieldHeader.at(report) = t.empty() ? "_" : t;
    }
    return code;
  }

  int editHere(int column, int width, std::string& text) {
    return editAt(ctx_, s_.screen.messageRow + 2, column, width, text);
  }

  // The key that ended an edit: F1 back to the menu, help and notes as on the menu, F2 and F3
  // leave the screen.
  std::optional<AskExit> afterEdit(int code) {
    if (code == keycode::kF1) return std::nullopt;
    switch (handleCommonKeys(ctx_, code, askmenu::kFieldSpecs.helpTopic)) {
      case CommonKey::kHelpShown:
        redrawAndRestart();
        return std::nullopt;
      case CommonKey::kNotesTaken:
        drawTitle(ctx_, opt::kFieldSpecs);
        return std::nullopt;
      case CommonKey::kLeave:
        return leave(exitForKey(code));
      case CommonKey::kNoHelp:
      case CommonKey::kOther:
        return std::nullopt;
    }
    return std::nullopt;
  }

  // Leaving the screen with the status line drawn again; an extract record over its limit is
  // refused and the screen starts again.
  std::optional<AskExit> leave(AskExit exit) {
    const int excess = selectedRecordLength(s_) - kMaxExtractRecord;
    if (s_.report.reportKind > 0 && excess > 0) {
      showMessage(ctx_, "40-RECORD LENGTH EXCEEDS 1580 COLUMNS BY " + basicStr(excess).substr(1));
      restart();
      return std::nullopt;
    }
    drawStatusLine(ctx_);
    return exit;
  }

  const int lengthWidth_;
  const ValuesLine layout_;
};

// The kind of a totalled item as the list of the totals screen shows it.
struct TotalsKind {
  bool first = false;   // computed item of the first kind, in bright white
  bool second = false;  // of the second kind, in reverse video
  bool average = false;
};
std::optional<TotalsKind> totalsKind(int code) {
  using namespace usagecode;
  switch (code) {
    case kTally:
      return TotalsKind{true, false, false};
    case kCompute:
      return TotalsKind{false, true, false};
    case kTallyAverage:
      return TotalsKind{true, false, true};
    case kComputeAverage:
      return TotalsKind{false, true, true};
    case kTotalAverage:
      return TotalsKind{false, false, true};
    default:
      return std::nullopt;
  }
}

// The totals screen: an item is named by its number, then its kind and average are set; the
// list shows the items with totals.
class TotalsScreen : ItemScreen {
 public:
  explicit TotalsScreen(ProgramContext& ctx) : ItemScreen(ctx, opt::kTotals) {}

  AskExit run() {
    restart();
    const MenuRedraw redraw = menuRedraw();
    for (;;) {
      const OptionAnswer a = runOptionMenu(ctx_, askmenu::kTotals, redraw);
      if (keycode::isLeaveKey(a.keyCode)) return exitForKey(a.keyCode);
      switch (const int option = optionAt(s_, a)) {
        case 0:
          nameItem(a.fieldText);
          break;
        case opt::kList:
          listTotals();
          restart();
          break;
        case opt::kEnd:
          drawStatusLine(ctx_);
          return AskExit::Done;
        default:
          applyOption(option);
          break;
      }
    }
  }

 private:
  // A typed item number makes a totalled item current.
  void nameItem(const std::string& text) {
    const int n =
        takeTypedItem(text, [&](int item) { return usagecode::isTotalled(usageCodeOf(s_, item)); });
    if (n == 0) return;
    showActive(ctx_, n);
  }

  // The kind or the average of the current item, its option's code shown on the title row.
  void applyOption(int option) {
    if (current_ == 0) {
      notSpecified(ctx_);
      return;
    }
    Screen& scr = ctx_.screen();
    paint(scr, colour::kReverse);
    scr.locate(s_.screen.messageRow - 1, s_.screen.leftColumn + 14);
    scr.print("(" + optionCode(s_, option) + ")");
    paint(scr, colour::kText);
    if (!applyTotalsOption(s_, current_, option))
      showMessage(ctx_, "131-ONLY AVERAGE CAN BE SPECIFIED FOR THIS FIELD");
  }

  // The items with totals on the message rows; with a current item Alt-S shows its formula.
  void listTotals() {
    Screen& scr = ctx_.screen();
    const int left = s_.screen.leftColumn;
    clearMessageArea(ctx_);
    scr.print("FIELDS:");
    for (int i = 1; i <= s_.fields.fieldCount; ++i)
      if (const auto kind = totalsKind(usageCodeOf(s_, i))) listItem(i, *kind);
    if (current_ > 0) showKeyBar("PRESS  ALT  Key  and  S  Key, TO DISPLAY EDIT SPECS.");
    const std::string key = ctx_.console.waitKey();
    if (current_ > 0 && key == keys::extended(keys::kAltS)) {
      const std::string& formula = s_.fields.fieldHeader.at(current_);
      scr.locate(s_.screen.messageRow + 2, left);
      scr.print(formula.empty() ? std::string(static_cast<size_t>(itemLength(s_, current_)), '_')
                                : formula);
      ctx_.console.waitKey();
    }
    showKeyBar(std::string(static_cast<size_t>(s_.screen.areaWidth), ' '));
  }

  // One item of the list: the average label, the kind in its colour, the number; on the next
  // row when the row is full (the last row is written over).
  void listItem(int item, const TotalsKind& kind) {
    Screen& scr = ctx_.screen();
    const std::string average = kind.average ? optionLabel(s_, opt::kTotalAndAverage) + "-" : "";
    const std::string name = kind.first    ? optionLabel(s_, opt::kTally) + "-"
                             : kind.second ? optionLabel(s_, opt::kCompute) + "-"
                                           : "";
    const std::string number = std::to_string(item) + "  ";
    const int width = static_cast<int>(1 + average.size() + name.size() + number.size());
    if (scr.col() + width > s_.screen.areaWidth - 10) {
      const int last = s_.screen.messageRow + 2;
      scr.locate(scr.row() >= last ? last : scr.row() + 1, s_.screen.leftColumn);
    }
    scr.print(" " + average);
    if (kind.first) paint(scr, colour::kBright);
    if (kind.second) paint(scr, colour::kReverse);
    scr.print(name);
    paint(scr, colour::kText);
    scr.print(number);
  }

  void showKeyBar(const std::string& text) {
    Screen& scr = ctx_.screen();
    paint(scr, colour::kReverse);
    scr.locate(s_.screen.keyBarRow, s_.screen.leftColumn);
    scr.print(text);
    paint(scr, colour::kText);
  }
};

}  // namespace

AskExit runFieldSpecifications(ProgramContext& ctx) { return FieldSpecScreen(ctx).run(); }

AskExit runTotals(ProgramContext& ctx) { return TotalsScreen(ctx).run(); }

void runReportStyleMenu(ProgramContext& ctx) {
  SharedState& s = ctx.state;
  // Its title on a rule of its own: the main menu's status is drawn again afterwards.
  const auto title = [&] {
    drawRuleAboveMessages(ctx);
    writeAboveMessages(ctx, s.screen.leftColumn + 33, optionLabel(s, opt::kStyle));
  };
  const MenuRedraw redraw{.afterHelp =
                              [&] {
                                redrawScreenImage(ctx);
                                title();
                              },
                          .afterNotes = title};
  for (;;) {
    title();
    const OptionAnswer a = runOptionMenu(ctx, askmenu::kReportStyle, redraw);
    if (keycode::isLeaveKey(a.keyCode)) return;
    switch (optionAt(s, a)) {
      case opt::kDetailAndTotals:
        setReportStyle(s, reportstyle::kDetailAndTotals);
        return;
      case opt::kDetailOnly:
        setReportStyle(s, reportstyle::kDetailOnly);
        return;
      case opt::kTotalsOnly:
        setReportStyle(s, reportstyle::kTotalsOnly);
        return;
      case opt::kEnd:
        return;
      default:
        break;
    }
  }
}

}  // namespace lister
