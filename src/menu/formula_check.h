// Computed-field formulas: the check that runs while a formula is typed, the final check that
// compiles it into groups of tokens, and the renumbering of field references when the sequence
// of a view changes.  Pure logic: the dialogue shows the messages this module composes.
//
// A formula is a keyword ("COMPUTE-DATE ", "COMPUTE " or "TALLY ", the first found in that
// order) followed by a body of operands (#n field references, numeric constants, quoted date
// constants) joined by the seven host operators and grouped by parentheses.  The whole body is
// group 1; every "(" opens the next group.  Groups always number higher than their parent, so an
// evaluator working from the highest group down to 1 finds every subgroup result ready.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lister {

// What the check needs to know about one item of the field table.
struct FormulaItem {
  int length = 0;
  std::string format;   // fieldFormat
  std::string header;   // fieldHeader (the formula for a computed item)
  std::string caption;  // fieldCaption
  std::string mask;     // the expanded format mask (only date fields need it)
};

struct FormulaLimits {
  int maxComputedFields = 0;
  int maxFormulaGroups = 0;
  int maxGroupTokens = 0;
  std::string formulaOperators;       // seven characters, "+" and "-" first
  std::string wholeFieldFormatChars;  // format characters that cover a whole field
};

// The compiled form of one formula.
struct CompiledFormula {
  std::string constants;                      // constant operands, concatenated
  std::vector<std::pair<int, int>> operands;  // (start, length) or (item number, 0)
  std::vector<std::vector<int>> groups;       // tokens of groups 1..n
  bool selfReference = false;                 // the formula refers to its own item
};

enum class FormulaMode { Typing = 6, Final = 0 };

struct FormulaResult {
  int error = 0;               // 0, or 11..17
  std::string operandText;     // for error 17: the operand as typed
  CompiledFormula compiled;    // filled in the final mode
  bool headerEmptied = false;  // error 11 in the final mode empties the item's formula
};

// The keyword of a formula and where its body starts; keyword empty when there is none.
struct FormulaKeyword {
  std::string keyword;
  size_t bodyStart = 0;
};
FormulaKeyword findFormulaKeyword(std::string_view formula);

// Checks the formula of item `item` (1-based) of `items`, as formula number `number`.  In the
// typing mode only the structural steps run; the final mode also checks every operand and
// compiles the formula.
FormulaResult checkFormula(const std::vector<FormulaItem>& items, int item, int number,
                           FormulaMode mode, const FormulaLimits& limits);

// The message row text of an error (without the "IN FIELD" line of the final mode).
std::string formulaErrorText(const FormulaResult& result, int item, std::string_view caption,
                             FormulaMode mode, const FormulaLimits& limits);

// Formula texts longer than this after renumbering are cut.
constexpr size_t kMaxRenumberedFormula = 70;

// Adjusts the field references of one formula after a field was inserted at, or removed from,
// sequence position `position`: references at or after it move by one.
std::string renumberFormula(std::string_view formula, int position, bool inserted);

}  // namespace lister
