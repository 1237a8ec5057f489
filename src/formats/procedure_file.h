// Report procedures NAME.PRC: a sequential text file, one step per CR/LF line, each line four
// strings in double quotes separated by commas.
//
//   VALUE  DESCRIPTION
//       1  stored name of the step's screen or view (d:NAME)
//       2  stored name of the step's selection table, blank when none
//       3  the step's output letters
//       4  mode: " " view step, "B" view step whose relation index is rebuilt first,
//          "M" step on a master screen, "A" step on an alternate screen
//
// The first line's mode decides the kind: "M" or "A" make a screen procedure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lister {

constexpr int kProcedureValues = 4;

struct ProcedureStep {
  std::string name;
  std::string tableName;
  std::string flags;
  std::string mode;
  bool operator==(const ProcedureStep&) const = default;
};

// The steps of a procedure, at most maxSteps of them (later lines are not read).  FormatError
// for a line that does not hold four values.
std::vector<ProcedureStep> parseProcedureFile(std::string_view bytes, int maxSteps);
std::string serialiseProcedureFile(const std::vector<ProcedureStep>& steps);
// A procedure whose first step has mode "M" or "A" runs on screens, any other on views.
bool isScreenProcedure(const std::vector<ProcedureStep>& steps);

}  // namespace lister
