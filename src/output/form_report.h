// Form reports: the records poured into a form page by page - the header on every page, the
// detail group per record where it fits, the totals section at the breaks and at the end.
#pragma once

#include <string>

#include "foundation/shared_state.h"
#include "output/form_plan.h"
#include "output/list_report.h"
#include "output/record_reader.h"
#include "output/report_device.h"
#include "output/report_totals.h"

namespace lister {

class FormReport {
 public:
  FormReport(SharedState& state, ReportDevice& device, ReportTotals& totals, BreakTracker& breaks,
             RecordReader& reader, std::string today, ComputeTotal computeTotal);

  // printFormReport: the whole form report of one copy.
  void run();

 private:
  // The pages of a form with a header only: one page per record.  True when the records ran
  // out (the last page is to be ended).
  bool printHeaderPages();
  // The pages of a form with detail groups or totals: the header, the detail group of every
  // record that fits, the totals at the breaks and at the end.  False when a detail group does
  // not fit on a page of its own (message 53 shown).
  bool printGroupPages();
  void printHeader();
  // A new record: counted into the totals and the tally.
  void countRecord();
  // Whether the detail group fits above the rest of the form (the printer) or the rows kept
  // free at the bottom of the screen.
  bool detailFits();
  // The page is full: the next one starts with the same record.
  void breakPage();
  void endLastPage();
  void printItems(int from, int to);
  void printDetail(int from, int to);
  void printDetailLine(const std::string& line, int firstStyle);
  void printLargeLetters(int i, const std::string& text);
  // The page-end marker: the end of the page, or of the totals section of a subtotal.
  void endAtPageMarker(int first);
  // An item in double width or condensed print, `width` columns of normal print wide.
  void printStyledItem(const FormPlanItem& it, const std::string& text, int width);
  void printTotalsSection(int level);
  void placeTotalsBelow();
  void breakTotals(int level);
  void finalTotals();
  std::string itemValue(const FormPlanItem& it, int width);
  std::string itemText(int i, int& valueWidth);
  bool hidden(const FormPlanItem& it) const;
  int groupHeight(int from, int to) const;
  void positionTo(int row);
  // On the screen: ends the screen page when the cursor has reached the rows kept free below it.
  void endFullScreenPage();
  std::string onCode(int style) const;
  std::string offCode(int style) const;

  SharedState& s_;
  ReportDevice& d_;
  ReportTotals& t_;
  BreakTracker& b_;
  RecordReader& r_;
  std::string today_;
  ComputeTotal computeTotal_;
  FormPlan p_;
  int formLine_ = 1, formColumn_ = 1, pageNumber_ = 1, tallyCount_ = 0;
  double charWidthFactor_ = 1.0;
  bool pageBreakPending_ = false;
  int totalLevel_ = 1;
  bool printingTotals_ = false;  // printItems is printing the totals section
  bool subtotals_ = false;       // ... of a subtotal level of a report with breaks
  bool grandTotals_ = false;     // ... of the grand-total level of a report with breaks
  bool totalsShown_ = false;     // some total value has been printed
};

}  // namespace lister
