// Named slots of the tables of the shared state block whose first (or only fixed) index picks a
// value, the way attr:: names the attributes of fieldAttr.
#pragma once

namespace lister {

// optionTable(slot, option).
namespace optionslot {
inline constexpr int kCode = 1;     // the letter typed at "ENTER =>"
inline constexpr int kText = 2;     // the label shown
inline constexpr int kEnabled = 3;  // "Y" = offered
}  // namespace optionslot

// helpLayout(field, slot).
namespace helpslot {
inline constexpr int kRow = 1;
inline constexpr int kColumn = 2;
inline constexpr int kLength = 3;
inline constexpr int kOffset = 4;
inline constexpr int kStart = 5;
}  // namespace helpslot

// pageDirectory(page, slot).
namespace pageslot {
inline constexpr int kFirstRecord = 1;
inline constexpr int kEntries = 2;
inline constexpr int kNextPage = 3;
}  // namespace pageslot

// sortKeys(key, slot) and breakFields(break, slot).
namespace keyslot {
inline constexpr int kItem = 1;  // sort keys: negative = descending; 0 = free row
inline constexpr int kStart = 2;
inline constexpr int kLength = 3;
inline constexpr int kBreakType = 4;    // breakFields only
inline constexpr int kSimpleBreak = 0;  // values of kBreakType
inline constexpr int kPageBreak = 1;    // every group starts on a new page
}  // namespace keyslot

// formItems(slot, item).
namespace formslot {
inline constexpr int kRow = 1;
inline constexpr int kColumn = 2;
inline constexpr int kWidth = 3;    // 0 = a label-only item
inline constexpr int kMark = 4;     // not loaded; LISTSIFT sets it to 1 before a run
inline constexpr int kField = 5;    // field shown; 0 = none
inline constexpr int kStyle = 6;    // 0 or 1 normal, 2 double width, 3 condensed, 4 large
inline constexpr int kSection = 7;  // 1 page header, 2 detail, 3 totals
inline constexpr int kExtra8 = 8;   // 8..10 loaded, not used by the report
inline constexpr int kExtra9 = 9;
inline constexpr int kExtra10 = 10;
}  // namespace formslot

// setState(slot, set).
namespace setslot {
inline constexpr int kPosition = 1;    // work: token being worked on
inline constexpr int kTokenCount = 2;  // tokens of the set
inline constexpr int kResult = 3;      // work: result so far, -n while nested set n runs
}  // namespace setslot

// queryCondition(slot, condition).
namespace conditionslot {
inline constexpr int kLeftKind = 1;
inline constexpr int kLeftIndex = 2;
inline constexpr int kLeftLength = 3;
inline constexpr int kComparison = 4;
inline constexpr int kRightKind = 5;
inline constexpr int kRightIndex = 6;
inline constexpr int kRightLength = 7;
}  // namespace conditionslot

// relationFileOrigin(slot, file) and reportFileSource(slot, file).
namespace originslot {
inline constexpr int kSlot = 1;
inline constexpr int kLine = 2;
}  // namespace originslot

// relationFileNames(slot, relation slot, line).
namespace relationnameslot {
inline constexpr int kMasterName = 1;
inline constexpr int kEntryName = 2;
}  // namespace relationnameslot

// relationKeyTable(slot, relation slot, line).
namespace relationkeyslot {
inline constexpr int kOffset = 1;     // key field's offset in the file's record key
inline constexpr int kLength = 2;     // key field's length
inline constexpr int kKeyLength = 3;  // the file's whole key length
inline constexpr int kValue4 = 4;     // cleared with the others
}  // namespace relationkeyslot

// viewFields(row, slot).
namespace viewslot {
inline constexpr int kField = 1;  // field number, or 1000 + r for computed row r
inline constexpr int kSequence = 2;
inline constexpr int kFile = 3;
inline constexpr int kComputedRowBase = 1000;  // kField of computed row r: kComputedRowBase + r
}  // namespace viewslot

// computedFields(row, slot).
namespace computedslot {
inline constexpr int kHeader = 1;
inline constexpr int kLength = 2;
inline constexpr int kFormat = 3;
inline constexpr int kFormula = 4;
}  // namespace computedslot

// formulaLink(a, b, item): the item's formula number sits in (kRow, kColumn).
namespace linkslot {
inline constexpr int kRow = 3;
inline constexpr int kColumn = 1;
}  // namespace linkslot

// formulaOperands(formula, operand, slot).
namespace operandslot {
inline constexpr int kStartOrItem = 1;  // constant: start in formulaConstants; field: item
inline constexpr int kLength = 2;       // constant: length; field: 0
}  // namespace operandslot

}  // namespace lister
