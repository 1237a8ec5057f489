/*
 * Prepares the state block in two steps that share no member: starting values for some host
 * members, and dimensions for the tables that depend on a limit. The limits are read only during
 * the sizing call, so a later change to one leaves the tables as they were until it runs again.
 */
#include "foundation/shared_state.h"

#include <algorithm>

namespace lister {

void SharedState::applyStandardHostValues() {
  screen.keyMapFrom = "abcdefghijklmnopqrstuvwxyz";
  screen.keyMapTo = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Sixty blanks make characters 46..49 exist without reading "MONO".
  screen.configRecord = std::string(60, ' ');
  // CP437 double-line characters; all six are replaced together so that corners and sides still
  // join.
  screen.frameHorizontal = "\xCD";
  screen.frameVertical = "\xBA";
  screen.frameTopLeft = "\xC9";
  screen.frameTopRight = "\xBB";
  screen.frameBottomLeft = "\xC8";
  screen.frameBottomRight = "\xBC";
  screen.defaultFrameMode = 0;
  screen.lastDriveLetter = "D";
  screen.wholeFieldFormatChars = "QI$";
  handover.dataPrefix = "B:";
  handover.programPrefix = "A:";
  handover.hostAccessName = "ADM1";
}

void SharedState::sizeTables() {
  // A negative limit counts as 0, so the extra slot always exists: 60 gives 61 items, -5 gives 1.
  const int items = std::max(capacity.maxFields, 0) + 1;  // slot maxFields+1: the whole report
  const int lines = std::max(capacity.maxRelationLines, 0);
  // One file more than lines: 8 lines give 9 files.
  const int files = lines + 1;
  const int formulas = std::max(capacity.maxComputedFields, 0);
  const int groups = std::max(capacity.maxFormulaGroups, 0);
  const int tokens = std::max(capacity.maxGroupTokens, 0);
  const int sets = std::max(capacity.setCapacity, 0);
  const int conditions = std::max(capacity.maxQueryConditions, 0);
  const int steps = std::max(capacity.maxProcedureSteps, 0);
  const int rows = std::max(view.viewRowCapacity, 0);

  // Resized only when too short; accessLevel() needs element 10.
  if (handover.hostControl.size() < kHostControlSize) handover.hostControl.resize(kHostControlSize);
  if (help.noteLines.size() < kNoteLineCount) help.noteLines.resize(kNoteLineCount);
  // These counts come from the help members, not from capacity, and must also be set beforehand.
  help.helpLayout.resize(std::max(help.helpTopicCount, 0), kHelpLayoutValues);
  help.helpIndexIds.resize(std::max(help.helpIndexSize, 0));
  help.helpIndexRecords.resize(std::max(help.helpIndexSize, 0));

  fields.fieldAttr.resize(items, attr::kCount);
  fields.fieldCaption.resize(items);
  fields.fieldFormat.resize(items);
  fields.fieldHeader.resize(items);
  fields.fieldSource.resize(items);
  fields.fieldValue.resize(items);

  report.fieldSelected.resize(items);
  report.printLength.resize(items);
  report.columnHeader.resize(items);
  report.sortKeys.resize(items, kSortKeyValues);
  report.breakFields.resize(std::max(capacity.maxBreakFields, 0), kBreakValues);

  query.setProgram.resize(kSetEntries, sets);
  query.setState.resize(kSetValues, sets);
  query.queryCondition.resize(kConditionValues, conditions);
  query.scanFlag.resize(conditions);

  multi.relationFiles.resize(files);
  multi.relationFileOrigin.resize(2, files);
  multi.relationFileNames.resize(2, kRelationSlots, lines);
  multi.relationFirstSlot.resize(lines);
  multi.relationFileNumber.resize(kRelationSlots, lines);
  multi.relationType.resize(lines);
  multi.relationDuplicates.resize(lines);
  multi.relationKeyNames.resize(kRelationSlots, lines);
  multi.relationKeyTable.resize(kRelationKeyValues, kRelationSlots, lines);

  view.viewFields.resize(rows, kViewColumns);
  view.candidateCaption.resize(rows);
  view.computedFields.resize(formulas, kComputedTexts);

  formula.formulaLink.resize(3, 2, items);
  formula.formulaConstants.resize(formulas);
  // Half the token limit, rounded down: 20 and 21 tokens both give 10 operands.
  formula.formulaOperands.resize(formulas, tokens / 2, 2);
  formula.formulaTokens.resize(formulas, groups, tokens);
  // Group comes first here, but formula first in formulaTokens. With both limits at their default
  // of 10, bounds checks cannot reveal swapped subscripts.
  formula.formulaTokenCount.resize(groups, formulas);

  procedure.stepMaster.resize(steps);
  procedure.stepScreen.resize(steps);
  procedure.stepFlags.resize(steps);
  procedure.stepTableName.resize(steps);
  procedure.stepMode.resize(steps);
  procedure.stepFailed.resize(steps);

  // One entry beyond the limit: 99 gives 100.
  lists.nameList.resize(std::max(capacity.listCapacity, 0) + 1);
}

}  // namespace lister
