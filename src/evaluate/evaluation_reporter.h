// How the record evaluation library speaks to the operator.  The library itself never touches
// the console: LISTSIFT and LISTPRNT connect this interface to their message operations.
#pragma once

#include <string_view>

namespace lister {

class EvaluationReporter {
 public:
  virtual ~EvaluationReporter() = default;

  // A numbered error ("47-QUERY BUG  2 ", "59-CANNOT READ FILE B:CONTROL") shown at
  // (messageRow, leftColumn), followed by the shared press-any-key wait.
  virtual void showError(std::string_view message) = 0;

  // The first date error of a report copy in LISTPRNT: the message at (messageRow + 2,
  // leftColumn) with the press-any-key wait, then on that row, blanked, "PRESS F1-F3 KEYS TO
  // INTERRUPT, OR PRESS ANY KEY TO PROCEED" and a key; the cursor goes back to the row it was
  // on, column 1.  Returns true when the operator ended the report with F1, F2 or F3.
  virtual bool askInterruptAfterDateError(std::string_view message) = 0;
};

}  // namespace lister
