// Reading the record tuples of a report in relation-index order and delivering those that
// qualify (selectNextRecord).  Used by the selection and sort and by the data extract.
//
// Only the field values the run reads are filled: those its caller takes from the records
// (the sort keys, or the extracted fields), those the query compares and those the computed
// fields among them read; only those computed fields are evaluated.  The other values keep
// their texts.
//
// Each data file keeps the number of the record last read from it: a tuple naming the same
// record again keeps that file's fields without reading.  A tuple without a record of a file
// blanks its fields and forgets the last record, so a later tuple naming that record reads it
// again instead of keeping blanks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "evaluate/formula_evaluation.h"
#include "evaluate/query_evaluation.h"
#include "evaluate/record_filler.h"
#include "foundation/shared_state.h"
#include "platform/console.h"
#include "platform/record_file.h"

namespace lister {

class RecordSelection {
 public:
  struct Hooks {
    // The text of computed item `item` for the current tuple.
    std::function<std::string(int item)> computedText;
    // True when the current tuple satisfies the query (called only when queryText is set).
    std::function<bool(SharedState&)> qualifies;
    // A damaged-data message (36): a tuple naming a record past the end of its data file, or
    // a relation index counting more tuples than it holds.  Such tuples are skipped.
    std::function<void(const std::string& message)> badData;
  };

  // What the caller takes from each record delivered.
  enum class Purpose {
    Sort,     // the sort keys
    Extract,  // the fields selected for the extract
  };

  // `relationIndex` has records of 2 x blockEntries bytes; dataFiles[j - 1] is data file j.
  RecordSelection(SharedState& state, Console& console, RecordFile& relationIndex,
                  std::vector<RecordFile>& dataFiles, Hooks hooks, Purpose purpose);

  // Sets recordReady to 1 with the next qualifying tuple's fields filled, or to 0 when the
  // tuples are exhausted or the operator stopped the run (stopKey() then tells the key).
  void selectNextRecord();
  // 0, or the key code (F1 5, F2 6, F3 7) with which the operator stopped the reading.
  int stopKey() const { return stopKey_; }
  // Tuples read so far.
  int tuplesRead() const { return tupleCounter_ - 1; }
  // Record number of file j (1-based) of the tuple last delivered.
  int recordNumber(int j) const { return numbers_[static_cast<size_t>(tupleStart_ + j - 1)]; }

 private:
  bool readTupleRecord();
  void reportBadData(int record, const std::string& file);
  bool fillFile(int file, int recordNumber);
  bool pollStop();

  SharedState& s_;
  Console& console_;
  RecordFile& relationIndex_;
  std::vector<RecordFile>& dataFiles_;
  Hooks hooks_;
  int tupleCounter_ = 1;
  int stopKey_ = 0;
  int tupleStart_ = 0;         // index in numbers_ of the tuple last delivered
  bool damagedTuple_ = false;  // the tuple being read names a record its file does not hold
  std::vector<int> numbers_;   // record numbers of the tuple record in memory
  std::string spare_;          // a tuple record that is not a view of its file's image
  RecordFiller filler_;
};

// The query and the computed fields as a selection run evaluates them for every tuple read.
// One evaluation serves one pass over the tuples, begun once the query stands as the run
// applies it: nothing in the pass changes its tables.
struct RecordEvaluation {
  RecordEvaluation(SharedState& state, EvaluationReporter& reporter, const Date& today)
      : query(state, reporter, today),
        formulas(state, reporter, today, false),
        reporter(reporter) {}
  // The hooks point at this object.
  RecordEvaluation(const RecordEvaluation&) = delete;
  RecordEvaluation& operator=(const RecordEvaluation&) = delete;
  RecordSelection::Hooks hooks() {
    RecordSelection::Hooks h;
    h.computedText = [this](int item) {
      formulas.evaluateFormula(item);
      return formulas.computedFieldText(item, true);
    };
    h.qualifies = [this](SharedState&) { return query.evaluateQuery(); };
    // Damaged data is announced once in a run.
    h.badData = [this](const std::string& message) {
      if (badDataShown) return;
      badDataShown = true;
      reporter.showError(message);
    };
    return h;
  }
  QueryEvaluator query;
  FormulaEvaluator formulas;
  EvaluationReporter& reporter;
  bool badDataShown = false;
};

}  // namespace lister
