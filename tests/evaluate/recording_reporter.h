// The operator as the evaluation tests see it: every message kept, and the answer to the
// interrupt question after a date error set by the test.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "evaluate/evaluation_reporter.h"

namespace lister::testing {

class RecordingReporter : public EvaluationReporter {
 public:
  void showError(std::string_view message) override { errors.emplace_back(message); }
  bool askInterruptAfterDateError(std::string_view message) override {
    dateErrors.emplace_back(message);
    return interrupt;
  }
  std::vector<std::string> errors, dateErrors;
  bool interrupt = false;  // true: the operator ends the report at the question
};

}  // namespace lister::testing
