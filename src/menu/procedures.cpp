/*
 * Runs a stored procedure through the step tables in the shared state. readProcedure reads the
 * file, matches its lines with the dictionary and fills the tables from slot 1. prepareStep then
 * makes the step at procedureStep current, marking unusable ones in stepFailed until one fits or
 * none is left, when reportFailedSteps lists them. The tables must be filled before prepareStep is
 * called, and procedureStep must already hold a step number from 1 up, as nothing here gives it a
 * start value.
 */
#include "menu/procedures.h"

#include "formats/byte_codec.h"
#include "formats/format_error.h"
#include "formats/procedure_file.h"
#include "formats/value_line.h"
#include "foundation/frames.h"
#include "foundation/messages.h"
#include "foundation/status_codes.h"
#include "menu/data_dictionary.h"
#include "menu/menu_screen.h"
#include "platform/file_error.h"
#include "platform/file_ops.h"

namespace lister {

namespace {

bool isScreenMode(const std::string& mode) { return mode == "A" || mode == "M"; }

// The lines of a procedure file as far as they can be read: a damaged line ends them.
std::vector<ProcedureStep> readSteps(ProgramContext& ctx, const std::string& fileName) {
  std::vector<ProcedureStep> steps;
  std::string bytes;
  try {
    bytes = readWholeFile(dictionaryPath(ctx, fileName));
  } catch (const FileError&) {
    return steps;  // a missing file counts as an empty one
  }
  for (std::string_view line : splitTextLines(bytes)) {
    if (static_cast<int>(steps.size()) >= ctx.state.capacity.maxProcedureSteps) break;
    try {
      // Parsing each line on its own, with its line end put back, keeps the steps before a damaged
      // line; an exception from parsing the whole text at once would lose them.
      auto one = parseProcedureFile(std::string(line) + "\r\n", 1);
      if (one.size() != 1) break;
      // An empty mode becomes a blank, which isScreenMode takes for a view step.
      if (one[0].mode.empty()) one[0].mode = " ";
      steps.push_back(one[0]);
    } catch (const FormatError&) {
      break;
    }
  }
  return steps;
}

// The dictionary entry a step names: of the current access, a view for a view procedure and a
// screen otherwise, a master screen for mode "M" and an alternate one for mode "A".
const AdminEntry* stepEntry(const std::vector<AdminEntry>& entries, const std::string& access,
                            const ProcedureStep& line, bool viewProcedure) {
  for (const AdminEntry& e : entries) {
    if (e.accessName != access || e.entryKind == kKindProcedure) continue;
    if ((e.entryKind == kKindView) != viewProcedure) continue;
    if (!sameStoredName(e.entryName, line.name)) continue;
    // An entry naming itself as its master is a master screen, so mode "M" needs equal names and
    // mode "A" different ones.
    const bool master = sameStoredName(e.masterName, e.entryName);
    if (!viewProcedure && ((line.mode == "A" && master) || (line.mode == "M" && !master))) continue;
    return &e;
  }
  return nullptr;
}

std::vector<AdminEntry> dictionaryEntries(ProgramContext& ctx) {
  // A read error ends the gathering but keeps the entries read before it; steps whose entry is
  // then lacking are reported by message 122.
  std::vector<AdminEntry> entries;
  try {
    AdministrationFile adm(ctx, false);
    const int count = adm.count();
    for (int n = 1; n <= count; ++n) entries.push_back(adm.read(n));
  } catch (const FileError&) {
  } catch (const FormatError&) {
  }
  return entries;
}

}  // namespace

void readProcedure(ProgramContext& ctx, HomeValues& values) {
  SharedState& st = ctx.state;
  const std::string name = withoutExtension(st.fields.screenFileName);
  const std::string fileName = name + ".PRC";
  values.listResult = listresult::kTaken;
  // The first line decides the kind of the procedure: screens (plain mode) or views.
  std::vector<ProcedureStep> lines = readSteps(ctx, fileName);
  if (!lines.empty())
    st.handover.statusCode =
        isScreenMode(lines[0].mode) ? statuscode::kPlainMode : statuscode::kNormal;
  if (lines.empty()) {
    showMessage(ctx, "121- PROCEDURE " + name + " IS NOT FOUND");
    values.listResult = listresult::kNothing;
    return;
  }
  const std::vector<AdminEntry> entries = dictionaryEntries(ctx);
  // The lines of the procedure's kind whose entry exists become its steps.
  const bool viewProcedure = st.handover.statusCode == statuscode::kNormal;
  // stepEntry compares access names exactly, so the current one must have the padded width of the
  // stored ones.
  const std::string access = padTo(st.handover.currentAccess, kAdminAccessWidth);
  int steps = 0;
  for (const ProcedureStep& line : lines) {
    // Lines of the other kind are passed over without a message: after a first line with mode "M",
    // a line with mode "B" is dropped.
    if (isScreenMode(line.mode) == viewProcedure) continue;
    const AdminEntry* found = stepEntry(entries, access, line, viewProcedure);
    if (!found) {
      showMessage(ctx, "122- FILE " + line.name + " IN PROCEDURE " + name + " IS NOT FOUND");
      values.listResult = listresult::kNothing;
      // The loop goes on so that each missing file gets its own message; the steps that are found
      // close up without gaps.
      continue;
    }
    std::string table = line.tableName;
    // With override "C", "B:RATES" becomes "C:RATES"; a blank table name stays blank, which
    // failedStepPieces takes for no table.
    if (!trimRight(table).empty() && !table.empty() && st.handover.driveOverride != " " &&
        !st.handover.driveOverride.empty())
      table[0] = st.handover.driveOverride[0];
    ++steps;
    st.procedure.stepMaster.at(steps) = found->masterName;
    st.procedure.stepScreen.at(steps) = found->entryName;
    st.procedure.stepFlags.at(steps) = line.flags;
    st.procedure.stepMode.at(steps) = line.mode;
    st.procedure.stepTableName.at(steps) = table;
  }
  st.procedure.procedureStepCount = steps;
  st.procedureRunState() = 1;
}

bool prepareStep(ProgramContext& ctx, HomeValues& values) {
  SharedState& st = ctx.state;
  st.lists.listMode = listmode::kProcedures;
  // On success procedureStep stays at the step made current; only unusable steps move it on here.
  // With step 2 of 3 unusable, step 3 is tried next, and the failures are reported once the number
  // passes procedureStepCount.
  while (st.procedure.procedureStep <= st.procedure.procedureStepCount) {
    const int k = st.procedure.procedureStep;
    deriveFileNames(st, st.procedure.stepMaster.at(k), st.procedure.stepScreen.at(k));
    const ScreenCount c = countChosenScreen(ctx, st.fields.screenFileName);
    if (c.count > 0 && c.widestItem > 0) {
      // A "B" step asks for a build and gets run state 1; other modes get run state 2 and leave
      // menuOption as it is.
      if (st.procedure.stepMode.at(k) == "B") {
        st.procedureRunState() = 1;
        st.lists.previousScreenName = st.fields.screenFileName;
        values.menuOption = menuchoice::kBuild;
      } else {
        st.procedureRunState() = 2;
      }
      return true;
    }
    st.procedure.stepFailed.at(k) = 1;
    st.procedure.procedureStep = k + 1;
  }
  reportFailedSteps(ctx);
  return false;
}

std::vector<std::pair<std::string, colour::Pair>> failedStepPieces(const SharedState& st, int k) {
  std::string procedure;
  const int chosen = st.lists.chosenRecord;
  if (chosen >= 1 && chosen <= st.lists.nameList.size())
    procedure = st.lists.nameList.at(chosen).listScreen;
  std::vector<std::pair<std::string, colour::Pair>> pieces = {
      {"VIEW ", colour::kText}, {st.procedure.stepScreen.at(k), colour::kBright}};
  if (!trimRight(st.procedure.stepTableName.at(k)).empty()) {
    pieces.emplace_back(" USING TABLE=", colour::kText);
    pieces.emplace_back(st.procedure.stepTableName.at(k), colour::kBright);
  }
  // A step the host runs on its own belongs to no procedure of the list.
  if (chosen >= 1) {
    pieces.emplace_back(" IN PROCEDURE ", colour::kText);
    pieces.emplace_back(procedure, colour::kBright);
  }
  pieces.emplace_back(" IS INCORRECT", colour::kText);
  return pieces;
}

void reportFailedSteps(ProgramContext& ctx) {
  SharedState& st = ctx.state;
  const int count = st.procedure.procedureStepCount;
  bool any = false;
  for (int k = 1; k <= count; ++k) any = any || st.procedure.stepFailed.at(k) == 1;
  if (!any) return;
  drawDefaultFrame(ctx);
  int row = 5;
  const int col = st.screen.leftColumn + 1;
  for (int k = 1; k <= count; ++k) {
    if (st.procedure.stepFailed.at(k) != 1) continue;
    // The row is raised before use, so the first failed step stands in row 6.
    ctx.screen().locate(++row, col);
    for (const auto& [text, colour] : failedStepPieces(st, k)) {
      paint(ctx.screen(), colour);
      ctx.screen().print(text);
    }
  }
  paint(ctx.screen(), colour::kText);
  clearMessageArea(ctx);
  waitAnyKey(ctx);
}

}  // namespace lister
