// List reports: one line per record with the selected fields as columns, a heading on every
// page, subtotal lines at the control breaks and the grand total at the end.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/report_codes.h"
#include "foundation/shared_state.h"
#include "foundation/table.h"
#include "output/report_device.h"
#include "output/report_totals.h"

namespace lister {

// Recomputes the total of a COMPUTE field at a level from the other totals.
using ComputeTotal = std::function<Decimal(int field, int level)>;

class ListReport {
 public:
  ListReport(SharedState& state, ReportDevice& device, ReportTotals& totals, BreakTracker& breaks,
             std::string today, ComputeTotal computeTotal);

  // The start of a list report: false when a summary has nothing to total (message 52
  // has been shown).
  bool begin();
  // printListRecord: breaks, totals and the detail line of the current record.
  void printRecord();
  // The final totals and the records-processed line.
  void end();

  void listHeading();
  void printTotalLines(int breakLevel);
  void printListLine(std::string_view text) { printListLine(text, false); }

  // The detail line of the current record (without printing it), valid until the next call.
  std::string_view detailLine();
  // The heading line of the columns.
  std::string headingLine() const;
  int printLength(int field) const { return printLength_.at(field); }

 private:
  double limit() const;
  int lineWidth() const;
  bool summary() const { return s_.report.reportStyle == reportstyle::kTotalsOnly; }
  // The layout of the report's pages, the same on each: a summary's widened columns, the
  // heading, title and rule lines.
  void makeHeading();
  std::string totalText(int field, int level);
  // The label that opens the total line of a level in `work`; returns the column of the first
  // value.
  int putTotalLabel(std::string& work, int level) const;
  // The total lines of one level (several when the values do not fit on one).
  void printLevelTotals(int level);
  // The space after the totals of a break, and a new page when it is full or the break asks
  // for one.
  void spaceAfterTotals(int breakLevel);
  void printListLineOnly(std::string_view text);
  // printListLine of `text`, which its buffer follows with the printer line end when `ended`.
  void printListLine(std::string_view text, bool ended);

  SharedState& s_;
  ReportDevice& d_;
  ReportTotals& t_;
  BreakTracker& b_;
  std::string today_;
  ComputeTotal computeTotal_;
  // Column widths of this report; a summary widens short totalled columns to 9 here and never
  // in the state block, whose print lengths go back to the report specification.
  Table1<int> printLength_;
  // The printed fields, in column order.
  struct Column {
    int field = 0;
    bool numeric = false;
    int decimals = 0;
    char currency = '\0';  // the letter a numeric column puts in front of its value
    int summed = -1;       // the field's place among the totals' summed fields, if it has one
    // The column's width; a summary, which widens some columns, prints no detail lines.
    size_t width = 0;
    ValDigits digits{};  // the plain number the detail line has read
  };
  std::vector<Column> columns_;
  size_t lineRoom_ = 0;  // every column and its blank
  std::string line_;     // the detail line being built, then the printer line end
  std::string number_;   // a numeric column being placed
  // The plain numbers the detail line has read of the summed fields, by their place among the
  // summed fields (null where the line read none).
  std::vector<const ValDigits*> summedDigits_;
  std::string grandTotalLabel_ = "GRAND TOTAL:  ";
  int grandTotalLabelLength_ = 14;
  bool headingMade_ = false;
  std::string heading_, titleLine_, rule_;
  int pageLines_ = 0;
  int recordsProcessed_ = 0;
  bool firstRecord_ = true;
};

}  // namespace lister
