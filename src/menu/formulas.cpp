/*
 * Connects the screen-free formula check to the shared field table. The limits and items are
 * copied out of the shared state, checkFormula works on the copies, and its result is either
 * written to the compiled-formula tables or shown as a message that waits for a key. While a
 * formula is typed only the verdict is used; the final pass also stores the compiled form, which
 * the tables hold by formula number and reach from an item through its link.
 */
#include "menu/formulas.h"

#include "foundation/dialogue.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "foundation/palette.h"
#include "foundation/report_codes.h"
#include "foundation/status_codes.h"
#include "foundation/table_slots.h"
#include "menu/formula_check.h"

namespace lister {

namespace {

FormulaLimits limitsOf(const SharedState& st) {
  return {st.capacity.maxComputedFields, st.capacity.maxFormulaGroups, st.capacity.maxGroupTokens,
          st.formula.formulaOperators, st.screen.wholeFieldFormatChars};
}

// The vector counts from 0 and the field table from 1, so item i lands at index i - 1;
// checkFormula still takes the 1-based number.
std::vector<FormulaItem> itemsOf(const SharedState& st) {
  std::vector<FormulaItem> items;
  const auto& f = st.fields;
  for (int i = 1; i <= f.fieldCount; ++i) {
    FormulaItem item{f.fieldAttr.at(i, attr::kLength), f.fieldFormat.at(i), f.fieldHeader.at(i),
                     f.fieldCaption.at(i), ""};
    // Only a format of exactly ten characters is expanded; for the others the mask stays empty.
    if (item.format.size() == 10)
      item.mask = expandFieldFormat(st, i, static_cast<int>(item.format.size()));
    items.push_back(std::move(item));
  }
  return items;
}

void showFormulaError(ProgramContext& ctx, const FormulaResult& result, int item,
                      const std::string& caption, FormulaMode mode) {
  SharedState& st = ctx.state;
  Screen& scr = ctx.screen();
  if (mode == FormulaMode::Final) {
    paint(scr, colour::kText);
    scr.cls();
  }
  clearMessageArea(ctx);
  if (mode == FormulaMode::Final) {
    scr.locate(st.screen.messageRow + 1, st.screen.leftColumn);
    scr.print("IN FIELD " + caption);
  }
  scr.locate(st.screen.messageRow, st.screen.leftColumn);
  scr.print(formulaErrorText(result, item, caption, mode, limitsOf(st)));
  scr.locate(st.screen.messageRow + 2, st.screen.leftColumn);
  scr.print("EXAMPLE:   # field no. + costant   SUCH AS   #6 + 10 ");
  // Keys typed ahead are dropped first, otherwise one of them would end the wait before the
  // message is read.
  ctx.console.flushKeys();
  ctx.console.waitKey();
}

// Fills the whole row of this formula number, with 0 in unused slots, so nothing of a longer
// formula compiled earlier under the same number survives.
void storeCompiled(SharedState& st, int item, int number, const CompiledFormula& c) {
  auto& fm = st.formula;
  fm.formulaLink.at(linkslot::kRow, linkslot::kColumn, item) = kFormulaLinkBase + number;
  fm.formulaConstants.at(number) = c.constants;
  for (int k = 1; k <= fm.formulaOperands.size2(); ++k) {
    const bool used = k <= static_cast<int>(c.operands.size());
    fm.formulaOperands.at(number, k, operandslot::kStartOrItem) =
        used ? c.operands[static_cast<size_t>(k - 1)].first : 0;
    fm.formulaOperands.at(number, k, operandslot::kLength) =
        used ? c.operands[static_cast<size_t>(k - 1)].second : 0;
  }
  // With two groups in use, groups 3 and up get a token count of 0 and zeroed tokens.
  for (int g = 1; g <= fm.formulaTokenCount.rows(); ++g) {
    const bool used = g <= static_cast<int>(c.groups.size());
    const auto& tokens = used ? c.groups[static_cast<size_t>(g - 1)] : std::vector<int>{};
    fm.formulaTokenCount.at(g, number) = static_cast<int>(tokens.size());
    for (int t = 1; t <= fm.formulaTokens.size3(); ++t)
      fm.formulaTokens.at(number, g, t) =
          t <= static_cast<int>(tokens.size()) ? tokens[static_cast<size_t>(t - 1)] : 0;
  }
  st.fields.fieldAttr.at(item, attr::kComputedFlag) = c.selfReference ? 1 : 0;
}

bool hasFormula(const std::string& header) { return !findFormulaKeyword(header).keyword.empty(); }

}  // namespace

bool checkTypedFormula(ProgramContext& ctx, const std::string& formula, int length,
                       char formatChar) {
  SharedState& st = ctx.state;
  // The first format character carries the length as code 35 + length: length 5 gives code 40,
  // which is "(".
  std::string format{static_cast<char>(35 + length), formatChar};
  std::vector<FormulaItem> items{{length, format, formula, "", ""}};
  ScopedScreenMode normal(st, statuscode::kNormal);
  FormulaResult r = checkFormula(items, 1, 1, FormulaMode::Typing, limitsOf(st));
  if (r.error != 0) showFormulaError(ctx, r, 1, "", FormulaMode::Typing);
  return r.error == 0;
}

bool compileAllFormulas(ProgramContext& ctx) {
  SharedState& st = ctx.state;
  bool failed = false;
  int number = 1;
  const FormulaLimits limits = limitsOf(st);
  for (int i = 1; i <= st.fields.fieldCount; ++i) {
    auto& link = st.formula.formulaLink;
    for (int a = 1; a <= link.size1(); ++a)
      for (int b = 1; b <= link.size2(); ++b) link.at(a, b, i) = 0;
    if (!hasFormula(st.fields.fieldHeader.at(i))) continue;
    st.handover.statusCode = statuscode::kPlainMode;
    st.fields.fieldAttr.at(i, attr::kComputedFlag) = 0;
    // The items are copied again for each formula because an earlier error may have emptied a
    // header in the table.
    FormulaResult r = checkFormula(itemsOf(st), i, number, FormulaMode::Final, limits);
    if (r.headerEmptied) st.fields.fieldHeader.at(i).clear();
    if (r.error == 0) {
      storeCompiled(st, i, number, r.compiled);
      // Only a stored formula uses up a number. If items 2, 5 and 7 carry formulas and 5 fails,
      // item 2 gets 1 and item 7 gets 2.
      ++number;
    } else {
      showFormulaError(ctx, r, i, st.fields.fieldCaption.at(i), FormulaMode::Final);
      ctx.console.flushKeys();
      ctx.console.waitKey();
      failed = true;
    }
    st.handover.statusCode = statuscode::kNormal;
  }
  return !failed;
}

}  // namespace lister
