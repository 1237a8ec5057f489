/*
 * Turns the records a reader delivers one by one into a columnar list with headings, page breaks
 * and totals, on the screen or a printer. The caller runs begin() first, printRecord() for each
 * record if begin() returned true, then end(). printRecord() prints the totals of a finished group
 * before it adds the new record, so accumulation, break detection and output share the field
 * values and totals in a fixed order. Page position is kept in pageLines_ for the printer and in
 * the cursor row for the screen, and a full page leads back to listHeading().
 */
#include "output/list_report.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "evaluate/number_format.h"
#include "foundation/table_slots.h"
#include "foundation/usage_codes.h"
#include "output/report_numbers.h"
#include "platform/basic_num.h"
#include "platform/printer.h"

namespace lister {

namespace {

// Appends a column and its blank; false (and the column taken off again) when the line is
// then longer than the limit.
bool appendColumn(std::string& line, std::string_view column, double limit,
                  bool blankFirstColon = false) {
  // The trailing blank counts against the limit too: with a limit of 80 and 70 characters on the
  // line, a column of 9 fits and one of 10 is taken off again.
  const size_t before = line.size();
  line += column;
  line += ' ';
  if (blankFirstColon) {
    const auto colon = line.find(':');
    if (colon != std::string::npos) line[colon] = ' ';
  }
  if (static_cast<double>(line.size()) > limit) {
    line.resize(before);
    return false;
  }
  return true;
}

// The result has exactly `width` characters, cut or filled with blanks; a negative width gives an
// empty text.
std::string fitted(std::string_view text, int width) {
  std::string out(text.substr(0, static_cast<size_t>(std::max(width, 0))));
  out.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  return out;
}

// Columns count from 1, and a lower column is taken as 1. The text overwrites what stands there,
// and a line that is too short is first extended with blanks.
void put(std::string& line, int column, std::string_view text) {
  const size_t at = static_cast<size_t>(std::max(column, 1) - 1);
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
}

}  // namespace

ListReport::ListReport(SharedState& state, ReportDevice& device, ReportTotals& totals,
                       BreakTracker& breaks, std::string today, ComputeTotal computeTotal)
    : s_(state),
      d_(device),
      t_(totals),
      b_(breaks),
      today_(std::move(today)),
      computeTotal_(std::move(computeTotal)),
      printLength_(state.report.printLength) {
  // What detailLine() needs of each selected column is worked out once here, not per record. The
  // widths are those before makeHeading() widens any, which it does for a summary only, where no
  // detail line is built.
  for (int f = 1; f <= s_.fields.fieldCount; ++f) {
    if (s_.report.fieldSelected.at(f) != 1) continue;
    const bool numeric = isNumericColumn(s_, f);
    Column column{.field = f, .numeric = numeric};
    if (numeric) {
      column.decimals = columnDecimals(s_, f);
      column.currency =
          currencyLetter(s_.fields.fieldFormat.at(f), s_.screen.wholeFieldFormatChars);
      // The position in summedFields ties the column to its slot in summedDigits_, which
      // accumulate() receives in that same order.
      const auto summed = std::find(t_.summedFields.begin(), t_.summedFields.end(), f);
      if (summed != t_.summedFields.end())
        column.summed = static_cast<int>(summed - t_.summedFields.begin());
    }
    column.width = static_cast<size_t>(std::max(printLength_.at(f), 0));
    columns_.push_back(column);
    // One blank follows each column: widths 5 and 8 need 15 characters of room.
    lineRoom_ += column.width + 1;
  }
  summedDigits_.resize(t_.summedFields.size());
}

// The limit can have a fraction, lineWidth() rounds it and detailLine() cuts it: 132.5 gives rules
// of 133 characters but detail lines of at most 132.
double ListReport::limit() const { return s_.screen.screenWidth * s_.report.printWidthFactor; }
int ListReport::lineWidth() const { return static_cast<int>(std::lround(limit())); }

// Must come before the first record. With nothing to total, a list of details and totals becomes
// details only, changed in the shared state so that later style tests see it; a totals-only list
// has nothing left to print, and false tells the caller to skip the records and end().
bool ListReport::begin() {
  if (!t_.hasTotals) {
    if (s_.report.reportStyle == reportstyle::kDetailAndTotals)
      s_.report.reportStyle = reportstyle::kDetailOnly;
    if (s_.report.reportStyle == reportstyle::kTotalsOnly) {
      d_.showMessage("52-THIS LIST CANNOT BE DIPLAYED/PRINTED. (NOTHING TO SUMMARIZE)");
      return false;
    }
  }
  listHeading();
  return true;
}

std::string ListReport::headingLine() const {
  std::string line;
  // The indent matches the first value column that putTotalLabel() returns for a summary, so
  // makeHeading() has to set the label length before this runs.
  if (summary()) line.assign(static_cast<size_t>(grandTotalLabelLength_), ' ');
  for (int f = 1; f <= s_.fields.fieldCount; ++f) {
    if (s_.report.fieldSelected.at(f) != 1) continue;
    if (summary() && t_.totalKind.at(f) == totalkind::kNone) continue;
    const int width = printLength_.at(f);
    const std::string& header = s_.report.columnHeader.at(f);
    const std::string column = static_cast<int>(header.size()) < width
                                   ? fitted(header, width)
                                   : header.substr(0, static_cast<size_t>(std::max(width, 0)));
    // The first column that does not fit ends the heading, even if a narrower one follows;
    // detailLine() stops in the same way.
    if (!appendColumn(line, column, limit(), true)) break;
  }
  return line;
}

void ListReport::makeHeading() {
  // Summary layout.
  if (summary()) {
    // A total can need more digits than the values it adds up. Only a column still at its field's
    // own length is widened: length 6 becomes 9, while a print length that differs from the
    // field's is kept. This has to happen before headingLine() reads the widths.
    for (int f = 1; f <= s_.fields.fieldCount; ++f) {
      if (s_.report.fieldSelected.at(f) == 1 && t_.totalKind.at(f) != totalkind::kNone &&
          printLength_.at(f) == s_.fields.fieldAttr.at(f, attr::kLength) && printLength_.at(f) < 9)
        printLength_.at(f) = 9;
    }
    int longest = 0;
    for (int k = 1; k <= s_.report.breakCount; ++k)
      longest = std::max(longest, s_.report.breakFields.at(k, keyslot::kLength));
    // The label area holds the longest break key and two blanks. A longest key of 4 gives 6, too
    // narrow for the grand total label, which is then replaced by blanks.
    grandTotalLabelLength_ = longest + 2;
    if (grandTotalLabelLength_ < 7) grandTotalLabel_ = std::string(14, ' ');
  }
  heading_ = headingLine();
  // The title, kept by the report specification in the header slot after the last field.
  std::string title = s_.fields.fieldHeader.at(s_.capacity.maxFields + 1);
  // The title ends before its first underscore; without one it is kept whole.
  title = title.substr(0, title.find('_'));
  // Centred: a limit of 80 and a title of 20 characters give 30 leading blanks. A title of at most
  // one character, or one with no room to its left, leaves titleLine_ empty, and listHeading()
  // then prints no title row.
  const int c = static_cast<int>(std::lround((limit() - static_cast<double>(title.size())) * 0.5));
  if (title.size() > 1 && c > 0) titleLine_ = std::string(static_cast<size_t>(c), ' ') + title;
  rule_.assign(static_cast<size_t>(lineWidth()), '=');
  headingMade_ = true;
}

// Starts each page. A printer failure in here is handled here, but one while a body line is
// written passes up to the caller, which ends the copy.
void ListReport::listHeading() {
  if (!headingMade_) makeHeading();
  try {
    if (d_.toPrinter()) {
      d_.writeLine(today_);
      if (!titleLine_.empty()) d_.writeLine(titleLine_);
      printListLineOnly(heading_);
      printListLineOnly(rule_);
      d_.newLine();
      // The count restarts at this value with or without a title row; printListLine() adds the
      // body lines to it.
      pageLines_ = 6;
    } else {
      // The capture keeps date, title and heading on the rows they were written to, so that
      // a page scrolled back to looks as it did: without a title the heading is on row 2.
      Screen& sc = d_.screen();
      sc.cls();
      sc.locate(1, 1);
      d_.capture(sc.row(), 1, today_);
      sc.print(today_);
      sc.newline();
      if (!titleLine_.empty()) {
        d_.capture(sc.row(), 1, titleLine_);
        sc.print(titleLine_);
        if (static_cast<int>(titleLine_.size()) != s_.screen.screenWidth) sc.newline();
      }
      d_.capture(sc.row(), 1, heading_);
      sc.print(heading_);
      if (static_cast<int>(heading_.size()) != s_.screen.screenWidth) sc.newline();
      sc.newline();
      d_.captureRow = sc.row();
    }
  } catch (const PrinterFailed&) {
    // A printer that fails at the heading: the report goes on on the screen.
    d_.switchToScreen();
    listHeading();
  }
}

// For heading lines: it neither counts lines nor breaks the page, since a page break would call
// listHeading() again from within itself. A text as wide as the printer line gets no line end of
// its own.
void ListReport::printListLineOnly(std::string_view text) {
  if (static_cast<int>(text.size()) < d_.printerWidth())
    d_.writeLine(text);
  else
    d_.write(text);
}

// Prints a body line, then breaks the page if it is full, so the next heading is out before the
// next line. `ended` may be true only if the line end bytes follow the text directly in memory, as
// detailLine() arranges: the view is extended over them to write both in one go.
void ListReport::printListLine(std::string_view text, bool ended) {
  if (d_.toPrinter()) {
    const double length = static_cast<double>(text.size()), most = limit();
    // A line of exactly the width is ended by the printer's automatic line end.
    if (length == most)
      d_.write(text);
    else if (ended)
      d_.writeEndedLine({text.data(), text.size() + PrinterChannel::kLineEnd.size()});
    else
      d_.writeLine(text);
    ++pageLines_;
    // A line over the limit runs on to a second row of paper and counts twice.
    if (length > most) ++pageLines_;
    // With 60 lines per page and a start at 6, the 55th single-row line brings the count to 61 and
    // ends the page.
    if (pageLines_ > s_.printer.linesPerPage) {
      d_.formFeed();
      listHeading();
    }
    return;
  }
  Screen& sc = d_.screen();
  sc.print(text);
  if (static_cast<int>(text.size()) != s_.screen.screenWidth) sc.newline();
  d_.captureLine(text);
  if (sc.row() >= s_.screen.lastRow - 2) {
    d_.screenPageEnd();
    listHeading();
  }
}

// The view returned points into line_ and holds until the next call.
std::string_view ListReport::detailLine() {
  // The columns are written over a line of blanks, each text over its column, each plain
  // number straight into its place; a number of another length moves the columns after it,
  // and their blanks with them.
  constexpr std::string_view kLineEnd = PrinterChannel::kLineEnd;
  // Sized anew for each record, because a number longer or shorter than its column changes the
  // length of line_.
  line_.resize(lineRoom_ + kLineEnd.size());
  std::memset(line_.data(), ' ', lineRoom_);
  // Cleared so that no digits of the record before remain for a number that is not plain or for
  // columns after the cut.
  std::fill(summedDigits_.begin(), summedDigits_.end(), nullptr);
  // A line is longer than the limit when it is longer than its whole part.
  const double limitWidth = limit();
  // A negative double must not be converted to an unsigned type, hence the test.
  const size_t most = limitWidth < 0 ? 0 : static_cast<size_t>(limitWidth);
  const Table1<std::string>& values = s_.fields.fieldValue;
  size_t at = 0;
  for (Column& c : columns_) {
    const size_t width = c.width;
    const std::string& text = values.at(c.field);
    size_t length = width;
    if (c.numeric) {
      const bool plain = plainDigits(text, c.digits);
      if (plain && c.summed >= 0) summedDigits_[static_cast<size_t>(c.summed)] = &c.digits;
      length = putColumnNumber(line_, at, text, plain ? &c.digits : nullptr,
                               static_cast<int>(width), c.decimals, c.currency, number_);
    } else {
      std::copy_n(text.data(), std::min(width, text.size()), line_.data() + at);
    }
    // A column that would pass the line's end ends the line before it.
    if (at + length + 1 > most) break;
    at += length + 1;
  }
  // The line end follows in the room left after the line, which the line's view leaves out.
  std::copy(kLineEnd.begin(), kLineEnd.end(), line_.data() + at);
  return std::string_view(line_.data(), at);
}

void ListReport::printRecord() {
  // The break is looked for before the record is accumulated, so the totals printed cover the
  // finished group only and this record opens the next one. The first record has no group before
  // it and only sets the values to compare with.
  if (s_.report.breakCount > 0) {
    if (firstRecord_) {
      b_.saveGroup(s_);
    } else {
      const int level = b_.detectBreak(s_);
      if (level > 0) printTotalLines(level);
    }
  }
  firstRecord_ = false;
  if (summary()) {
    accumulate(t_, s_);
  } else {
    // The totals take the numbers the detail line has read.
    const std::string_view line = detailLine();
    accumulate(t_, s_, summedDigits_);
    printListLine(line, true);
  }
  ++recordsProcessed_;
}

// A recomputed total is stored back into the totals table before it is formatted; without a
// callback, or for another report kind, it is set to a default Decimal.
std::string ListReport::totalText(int field, int level) {
  if (t_.totalKind.at(field) == totalkind::kRecomputed)
    t_.totals.at(field, level) =
        s_.report.reportKind == 0 && computeTotal_ ? computeTotal_(field, level) : Decimal();
  const Decimal value = totalValue(t_, s_, field, level);
  // Outside a summary the width follows the number: 7 characters give 12, and 14 give the maximum
  // of 16.
  const int width = summary() ? printLength_.at(field)
                              : std::min(static_cast<int>(printedNumber(value).size()) + 5, 16);
  return formatColumnNumber(s_, field, value, width, columnDecimals(s_, field));
}

// Prints levels 1 to breakLevel in turn; breakCount + 1 stands for the grand total. A details-only
// list gets just one dashed line to part the groups.
void ListReport::printTotalLines(int breakLevel) {
  const int width = lineWidth();
  for (int level = 1; level <= breakLevel; ++level) {
    if (!(level == 1 && summary())) printListLine(std::string(static_cast<size_t>(width), '-'));
    if (s_.report.reportStyle == reportstyle::kDetailOnly) break;
    printLevelTotals(level);
  }
  // After the grand total no group follows to resume. The levels are cleared only once their
  // totals are printed.
  if (breakLevel < s_.report.breakCount + 1) b_.resumeAfterBreak(s_);
  clearLevels(t_, breakLevel);
  spaceAfterTotals(breakLevel);
}

// Writes the label at the left and returns the column where the first value goes.
int ListReport::putTotalLabel(std::string& work, int level) const {
  if (level == s_.report.breakCount + 1) {
    put(work, 1, grandTotalLabel_.substr(0, static_cast<size_t>(grandTotalLabelLength_ - 1)));
    return grandTotalLabelLength_ + 1;
  }
  const int field = s_.report.breakFields.at(level, keyslot::kItem);
  const int start = std::max(s_.report.breakFields.at(level, keyslot::kStart), 1);
  const int length = std::max(s_.report.breakFields.at(level, keyslot::kLength), 0);
  const std::string& text = s_.fields.fieldValue.at(field);
  // The key is the part of the field the break compares: start 3 and length 2 take "CD" from
  // "ABCDEF". A start past the text gives blanks.
  const std::string key = fitted(static_cast<size_t>(start) <= text.size()
                                     ? std::string_view(text).substr(static_cast<size_t>(start - 1))
                                     : std::string_view(),
                                 length);
  if (summary()) {
    put(work, 1, key);
    return grandTotalLabelLength_ + 1;
  }
  const std::string& caption = s_.fields.fieldCaption.at(field);
  put(work, 1, "TOTAL=>" + caption + key);
  // With a caption of 4 and a key of 6, "TOTAL=>" brings the label to 17 characters; 19 is
  // returned, which leaves column 18 blank.
  return static_cast<int>(caption.size()) + length + 9;
}

void ListReport::printLevelTotals(int level) {
  const std::string blank(static_cast<size_t>(lineWidth()), ' ');
  std::string work = blank;
  int column = putTotalLabel(work, level);
  for (int f = 1; f <= s_.fields.fieldCount; ++f) {
    if (t_.totalKind.at(f) == totalkind::kNone || s_.report.fieldSelected.at(f) == 0) continue;
    const std::string value = totalText(f, level);
    if (summary()) {
      // The value's last column counts here: 10 characters from column 71 end at 80 and still fit
      // a limit of 80. Values after the first that does not fit are left out, as a summary keeps
      // to one line per level.
      if (column + static_cast<int>(value.size()) - 1 > limit()) break;
      put(work, column, value);
      column += static_cast<int>(value.size()) + 1;
      continue;
    }
    const bool averaged = usagecode::isAveraged(s_.fields.fieldAttr.at(f, attr::kUsageCode));
    const std::string piece =
        s_.report.columnHeader.at(f) + (averaged ? "(AVE)" : "") + "=" + value;
    // Two blanks after each piece are part of its room. A piece that does not fit is not dropped
    // but starts a new line, indented to column 9.
    const int taken = static_cast<int>(piece.size()) + 2;
    if (column + taken > limit()) {
      printListLine(work);
      work = blank;
      column = 9;
    }
    put(work, column, piece);
    column += taken;
  }
  printListLine(work);
}

void ListReport::spaceAfterTotals(int breakLevel) {
  if (summary()) {
    if (breakLevel > 1) {
      const std::string equals(static_cast<size_t>(s_.screen.screenWidth), '=');
      if (d_.toPrinter()) {
        d_.writeLine(equals);
        pageLines_ += 2;
      } else {
        d_.screen().print(equals);
        d_.screen().newline();
        d_.captureLine(equals);
        ++d_.captureRow;
      }
    }
  } else if (d_.toPrinter()) {
    // Counted before they are written: if the two blank lines would overfill the page, the form
    // feed below takes their place.
    pageLines_ += 2;
  } else {
    Screen& sc = d_.screen();
    sc.newline();
    sc.newline();
    d_.captureRow += 2;
  }
  if (!d_.toPrinter()) {
    if (d_.screen().row() >= s_.screen.lastRow - 2) {
      d_.screenPageEnd();
      listHeading();
    }
    return;
  }
  if (pageLines_ > s_.printer.linesPerPage) {
    d_.formFeed();
    listHeading();
    // Returning here keeps a page break at the same level from feeding a second, empty page.
    return;
  }
  if (!summary()) {
    d_.newLine();
    d_.newLine();
  }
  // The grand total level has no entry in breakFields, hence the upper bound. Several levels with
  // a page break still give one form feed.
  for (int k = 1; k <= std::min(breakLevel, s_.report.breakCount); ++k) {
    if (s_.report.breakFields.at(k, keyslot::kBreakType) == keyslot::kPageBreak) {
      d_.formFeed();
      listHeading();
      break;
    }
  }
}

// Also runs when no record was read, and then reports a count of zero. The grand total comes
// before the count, and the last form feed brings the printed page out.
void ListReport::end() {
  if (s_.report.reportStyle != reportstyle::kDetailOnly) printTotalLines(s_.report.breakCount + 1);
  const std::string processed = basicPrint(recordsProcessed_) + " RECORDS PROCESSED";
  if (d_.toPrinter()) {
    d_.newLine();
    d_.writeLine(processed);
    d_.formFeed();
    return;
  }
  Screen& sc = d_.screen();
  sc.locate(s_.screen.messageRow + 2, s_.screen.leftColumn);
  d_.write(processed);
  // On the screen the list has to wait for the user here, or its last page would be gone at once.
  if (d_.capturing()) {
    d_.screenPageEnd();
  } else {
    d_.waitAnyKey();
  }
}

}  // namespace lister
