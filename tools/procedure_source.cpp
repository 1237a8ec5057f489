/*
 * Turns the text of a report procedure into its list of steps. SourceReader cuts the text into
 * lines and checks names, and the parser tests each line against the steps accepted before it. The
 * first bad line ends the parse with an exception, so no partial list is returned.
 */
#include "tools/procedure_source.h"

#include <fmt/format.h>

#include <stdexcept>

#include "tools/source_lines.h"

namespace lister {

namespace {

struct Mode {
  const char* word;
  const char* stored;
};
const Mode kModes[] = {{"VIEW", " "}, {"BUILD", "B"}, {"MASTER", "M"}, {"ALTERNATE", "A"}};

}  // namespace

std::vector<ProcedureStep> parseProcedureSource(std::string_view text, int maxSteps) {
  const SourceReader reader("procedure source", text);
  std::vector<ProcedureStep> steps;
  for (const SourceLine& l : reader.lines()) {
    reader.expectValues(l, kProcedureValues);
    if (steps.size() == static_cast<size_t>(maxSteps))
      reader.fail(l, fmt::format("a procedure holds at most {} steps", maxSteps));
    ProcedureStep step;
    step.name = reader.storedName(l, l.values[0]);
    if (!l.values[1].empty()) step.tableName = reader.storedName(l, l.values[1]);
    step.flags = l.values[2];
    if (step.flags.find('"') != std::string::npos) reader.fail(l, "output letters hold no \"");
    // VIEW stores a blank, not an empty string, so an empty mode after the loop means that no word
    // matched.
    for (const Mode& m : kModes)
      if (l.values[3] == m.word) step.mode = m.stored;
    if (step.mode.empty())
      reader.fail(l, "\"" + l.values[3] + "\" is not VIEW, BUILD, MASTER or ALTERNATE");
    // The first step sets the kind; each later one is compared with a list that already passed
    // this test.
    if (!steps.empty() && isScreenProcedure(steps) != isScreenProcedure({step}))
      reader.fail(l, isScreenProcedure(steps) ? "a view step in a screen procedure"
                                              : "a screen step in a view procedure");
    steps.push_back(std::move(step));
  }
  if (steps.empty()) throw std::runtime_error("procedure source: no steps");
  return steps;
}

}  // namespace lister
