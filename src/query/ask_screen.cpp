/*
 * Draws the screen parts the dialogues share and turns function keys into the way a sub-screen
 * ends. The drawing reads ctx.state and prints through ctx.screen(). The status row is built in
 * layers: first a full rule, then the query and fields parts, then the middle notice, each printed
 * over what is there, so the order of the calls decides what stays visible. Drawing routines set
 * the colour back to normal text before they return to the dialogue.
 */
#include "query/ask_screen.h"

#include <fmt/format.h>

#include "foundation/frames.h"
#include "foundation/help_viewer.h"
#include "foundation/input_line.h"
#include "foundation/option_numbers.h"
#include "foundation/palette.h"
#include "foundation/report_codes.h"
#include "foundation/table_slots.h"
#include "query/sort_keys.h"

namespace lister {
namespace {

int statusRow(const SharedState& s) { return s.screen.messageRow - 1; }

// Repeats only the first byte of frameHorizontal, or the CP437 horizontal line when that is empty;
// n of 0 or less gives an empty string.
std::string rule(const SharedState& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += s.screen.frameHorizontal.empty() ? "\xC4" : s.screen.frameHorizontal.substr(0, 1);
  return out;
}

void statusPart(ProgramContext& ctx, int column, std::string_view text) {
  Screen& scr = ctx.screen();
  paint(scr, colour::kReverse);
  scr.locate(statusRow(ctx.state), column);
  scr.print(text);
}

// The rule, the query part from leftColumn (after `lead` when there is one) and the fields
// part at column 63.  Returns the first column the middle part may use.
int commonStatusParts(ProgramContext& ctx, std::string_view lead = {}) {
  const SharedState& s = ctx.state;
  drawRuleAboveMessages(ctx);
  const bool query = !s.query.queryText.empty();
  std::string left(lead);
  // Without a lead both forms are 28 characters wide (16 of text plus 12 blanks, or 28 of rule),
  // so either one fully covers the other. With a lead the width varies.
  if (lead.empty())
    left = query ? " QUERY IS ACTIVE" + std::string(12, ' ') : rule(s, 28);
  else if (query)
    left += " QUERY IS ACTIVE";
  statusPart(ctx, s.screen.leftColumn, left);
  // The notice and the rule are both 17 characters, filling columns 63 to 79.
  statusPart(ctx, 63, s.report.fieldsSelected == 1 ? " FIELDS SELECTED " : rule(s, 17));
  // The extra 1 leaves one cell of rule as a gap: with leftColumn 1 and 28 characters the result
  // is 30.
  return s.screen.leftColumn + static_cast<int>(left.size()) + 1;
}

void finishStatus(ProgramContext& ctx) {
  Screen& scr = ctx.screen();
  paint(scr, colour::kText);
  scr.locate(ctx.state.screen.messageRow + 2, ctx.state.screen.leftColumn);
}

bool itemShowsNumber(const SharedState& s, int item) {
  return s.fields.fieldAttr.at(item, attr::kIntensity) != 3;
}

}  // namespace

AskExit exitForKey(int keyCode) {
  switch (keyCode) {
    case keycode::kF1:
      return AskExit::TopLevel;
    case keycode::kF2:
      return AskExit::Restart;
    case keycode::kF3:
      return AskExit::Leave;
    default:
      return AskExit::Done;
  }
}

std::string optionCode(const SharedState& state, int option) {
  return state.options.optionTable.at(optionslot::kCode, option);
}
std::string optionLabel(const SharedState& state, int option) {
  return state.options.optionTable.at(optionslot::kText, option);
}

std::string styleLabel(const SharedState& state) {
  // The style's distance from the first style is added to the first style's option number, so the
  // option numbers must follow the same order as the style codes, without gaps.
  return optionLabel(
      state, opt::kDetailAndTotals + state.report.reportStyle - reportstyle::kDetailAndTotals);
}

bool offerHelp(ProgramContext& ctx, std::string_view topic) {
  if (!ctx.state.helpAvailable()) return false;
  showHelp(ctx, topic);
  return true;
}

void drawRuleAboveMessages(ProgramContext& ctx) {
  const SharedState& s = ctx.state;
  Screen& scr = ctx.screen();
  paint(scr, colour::kReverse);
  scr.locate(statusRow(s), s.screen.leftColumn);
  scr.print(rule(s, s.screen.areaWidth));
  paint(scr, colour::kText);
}

void writeAboveMessages(ProgramContext& ctx, int column, std::string_view text) {
  statusPart(ctx, column, text);
  paint(ctx.screen(), colour::kText);
}

void drawStatusLine(ProgramContext& ctx, std::string_view styleLabel) {
  const SharedState& s = ctx.state;
  const int free = commonStatusParts(ctx, styleLabel);
  if (s.report.sortKeyLength > 0) {
    // With leftColumn 1, a 20-character lead and a query, the left part is 36 long and free is 38;
    // the 22-character notice then fills columns 38 to 59, short of the fields part at 63. A
    // longer label must keep free at 41 or less.
    statusPart(ctx, std::max(32, free), "    SORT IS ACTIVE    ");
  } else {
    // The host function matters only for report option 2; every other option shows the extract
    // label.
    const char* label = s.report.reportOption != 2 ? "MULTI FILE EXTRACT"
                        : s.hostFunction() > 0     ? "AD_HOC REPORT"
                                                   : "MULTI FILE REPORT";
    statusPart(ctx, std::max(33, free), label);
  }
  finishStatus(ctx);
}

void drawSortQueryStatusLine(ProgramContext& ctx) {
  const SharedState& s = ctx.state;
  // The returned column is not needed: without a lead the left part has a fixed width, and the
  // middle parts stand at fixed columns.
  commonStatusParts(ctx);
  if (s.report.reportOption == 0)
    statusPart(ctx, 33,
               s.fields.viewKind == "UP" || s.fields.viewKind == "AL" ? " UPDATE & BROWSE "
                                                                      : "   BROWSE ONLY   ");
  // Drawn after the view kind on purpose: its 20 characters from column 32 cover the 17 from
  // column 33 completely, so an active sort hides the view kind.
  if (s.report.sortKeyLength > 0)
    statusPart(ctx, 32, "   SORT IS ACTIVE   ");
  else if (s.report.reportOption > 0)
    statusPart(ctx, 32, rule(s, 20));
  finishStatus(ctx);
}

void drawItemNumber(ProgramContext& ctx, int item, int fg) {
  const auto& f = ctx.state.fields;
  Screen& scr = ctx.screen();
  paint(scr, {fg, colour::kBlack});
  // An item in column 1 or 2 has no room for the offset, so its number starts at column 1.
  scr.locate(f.fieldAttr.at(item, attr::kRow),
             std::max(1, f.fieldAttr.at(item, attr::kColumn) - 2));
  scr.print(fmt::format("{:>2}", item));
  paint(scr, colour::kText);
}

void drawItemNumbers(ProgramContext& ctx) {
  SharedState& s = ctx.state;
  for (int i = 1; i <= s.fields.fieldCount; ++i) {
    // Clearing comes before the intensity test, so items that show no number lose their selection
    // too.
    if (s.report.fieldsSelected == 0) s.report.fieldSelected.at(i) = 0;
    if (itemShowsNumber(s, i)) drawItemNumber(ctx, i, colour::kBrightWhite);
  }
}

void numberRedraw(ProgramContext& ctx) {
  const SharedState& s = ctx.state;
  // An item counts here when it has a length above 0, a position above -1, a visible number and a
  // selection value other than 1. The search stops at the first one found; if there is none, the
  // screen is left untouched.
  bool unselected = false;
  for (int i = 1; i <= s.fields.fieldCount && !unselected; ++i)
    unselected = s.fields.fieldAttr.at(i, attr::kLength) > 0 &&
                 s.fields.fieldAttr.at(i, attr::kPosition) > -1 && itemShowsNumber(s, i) &&
                 s.report.fieldSelected.at(i) != 1;
  if (!unselected) return;
  // This pass repaints every visible number, including items that failed the length or position
  // test above.
  for (int i = 1; i <= s.fields.fieldCount; ++i)
    if (itemShowsNumber(s, i))
      drawItemNumber(
          ctx, i, s.report.fieldSelected.at(i) == 1 ? colour::kBrightBlue : colour::kBrightWhite);
}

void redrawScreenImage(ProgramContext& ctx) {
  drawScreenForm(ctx);
  // The numbers go on top of the form, so they have to follow it.
  numberRedraw(ctx);
}

int editAt(ProgramContext& ctx, int row, int column, int width, std::string& text, bool alnumOnly) {
  Screen& scr = ctx.screen();
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // Pads with "_" or cuts to the width: for width 5, "AB  " becomes "AB___" and "ABCDEFG" becomes
  // "ABCDE". The width must not be negative, as the cast would make it huge.
  text.resize(static_cast<size_t>(width), '_');
  scr.locate(row, column);
  scr.print(text);
  // Printing moved the cursor past the field, so it is set back to the first position for editing.
  scr.locate(row, column);
  InputField field{column, column + width - 1, text, alnumOnly, false};
  const int code = editField(ctx, field);
  // Copied back whatever key ended the edit, so the caller must check the code before using the
  // text. Fill characters may remain; trimAnswer removes them.
  text = field.fieldText;
  return code;
}

std::string trimAnswer(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '_')) text.remove_suffix(1);
  // Only the end is trimmed: "A_B__" gives "A_B", and a field of nothing but fill gives an empty
  // string.
  return std::string(text);
}

}  // namespace lister
