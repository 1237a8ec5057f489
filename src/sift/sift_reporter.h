// The record evaluation library's messages in LISTSIFT: errors at (messageRow, leftColumn) with
// the press-any-key wait; date errors of computed fields are never shown here.
#pragma once

#include "evaluate/evaluation_reporter.h"
#include "foundation/messages.h"
#include "foundation/program_context.h"

namespace lister {

class SiftReporter : public EvaluationReporter {
 public:
  explicit SiftReporter(ProgramContext& ctx) : ctx_(ctx) {}
  void showError(std::string_view message) override {
    ctx_.screen().locate(ctx_.state.screen.messageRow, ctx_.state.screen.leftColumn);
    ctx_.screen().print(message);
    waitAnyKey(ctx_);
  }
  bool askInterruptAfterDateError(std::string_view) override { return false; }

 private:
  ProgramContext& ctx_;
};

}  // namespace lister
