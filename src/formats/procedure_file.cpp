/*
 * Converts report procedure text to steps and back, one line per step, with the four values kept
 * in the same order in both directions. The kind of procedure is not stored separately; it follows
 * from the first step alone.
 */
#include "formats/procedure_file.h"

#include <fmt/format.h>

#include "formats/format_error.h"
#include "formats/value_line.h"

namespace lister {

std::vector<ProcedureStep> parseProcedureFile(std::string_view bytes, int maxSteps) {
  std::vector<ProcedureStep> steps;
  for (std::string_view line : splitTextLines(bytes)) {
    // Checked before the line is split, so a malformed line beyond the limit raises no error, and
    // a maxSteps of 0 or less gives no steps.
    if (static_cast<int>(steps.size()) >= maxSteps) break;
    const std::string what = fmt::format("procedure line {}", steps.size() + 1);
    const std::vector<LineValue> v = splitLineValues(line, what.c_str());
    if (v.size() != kProcedureValues)
      throw FormatError(fmt::format("{}: {} values, four strings expected", what, v.size()));
    steps.push_back({v[0].text, v[1].text, v[2].text, v[3].text});
  }
  return steps;
}

std::string serialiseProcedureFile(const std::vector<ProcedureStep>& steps) {
  std::string out;
  for (const ProcedureStep& s : steps)
    out += writeValueLine({s.name, s.tableName, s.flags, s.mode}, "procedure step");
  return out;
}

bool isScreenProcedure(const std::vector<ProcedureStep>& steps) {
  return !steps.empty() && (steps.front().mode == "M" || steps.front().mode == "A");
}

}  // namespace lister
