#include "output/form_report.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "formats/byte_codec.h"
#include "formats/glyph_file.h"
#include "foundation/table_slots.h"
#include "output/report_numbers.h"
#include "platform/basic_num.h"
#include "platform/file_error.h"
#include "platform/record_file.h"

namespace lister {

namespace {
std::string leftPadded(std::string text, int width) {
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  return text;
}
}  // namespace

FormReport::FormReport(SharedState& state, ReportDevice& device, ReportTotals& totals,
                       BreakTracker& breaks, RecordReader& reader, std::string today,
                       ComputeTotal computeTotal)
    : s_(state),
      d_(device),
      t_(totals),
      b_(breaks),
      r_(reader),
      today_(std::move(today)),
      computeTotal_(std::move(computeTotal)) {}

std::string FormReport::onCode(int style) const {
  return styleOnCode(s_.printer.printerType, style);
}

std::string FormReport::offCode(int style) const {
  return styleOffCode(s_.printer.printerType, style);
}

bool FormReport::hidden(const FormPlanItem& it) const {
  return it.field >= 1 && it.field <= s_.fields.fieldCount && s_.hiddenAndExcluded(it.field);
}

int FormReport::groupHeight(int from, int to) const {
  int changes = 0;
  for (int i = from + 1; i <= to; ++i)
    if (p_.item(i).row != p_.item(i - 1).row) ++changes;
  return changes;
}

void FormReport::positionTo(int row) {
  while (row > formLine_) {
    ++formLine_;
    formColumn_ = 1;
    d_.lineEnd();
  }
}

// The value of a field item in `width` columns: a totalled field as a number (its total in
// the totals section), any other field its text cut to the width.
std::string FormReport::itemValue(const FormPlanItem& it, int width) {
  const int f = it.field;
  if (t_.totalKind.at(f) == totalkind::kNone) {
    const std::string& text = s_.fields.fieldValue.at(f);
    return text.substr(0, static_cast<size_t>(std::max(width, 0)));
  }
  int decimals = columnDecimals(s_, f);
  if (width < 5) decimals = std::max(decimals - (5 - width), 0);
  if (!(it.section == formsection::kTotals && printingTotals_))
    return formatColumnNumber(s_, f, s_.fields.fieldValue.at(f), width, decimals);
  if (t_.totalKind.at(f) == totalkind::kRecomputed) {
    if (s_.report.reportKind != 0) return std::string(static_cast<size_t>(width), ' ');
    if (computeTotal_) t_.totals.at(f, totalLevel_) = computeTotal_(f, totalLevel_);
  }
  totalsShown_ = true;
  return formatColumnNumber(s_, f, totalValue(t_, s_, f, totalLevel_), width, decimals);
}

std::string FormReport::itemText(int i, int& valueWidth) {
  const FormPlanItem& it = p_.item(i);
  valueWidth = it.width;
  std::string text;
  if (i == p_.pageItem) {
    text = it.label + leftPadded(basicStr(pageNumber_), it.width);
  } else if (i == p_.dateItem) {
    text = today_.substr(0, 6) + today_.substr(today_.size() >= 2 ? today_.size() - 2 : 0);
    valueWidth = 0;
  } else if (i == p_.totalTallyItem) {
    text = it.label + leftPadded(basicStr(tallyCount_), it.width);
  } else if (it.field < 1 || it.field > s_.fields.fieldCount || it.width == 0) {
    text = it.label;
    if (!text.empty()) text.back() = ' ';
    if (!text.empty() && text[0] == '.') text[0] = ' ';
  } else {
    text = it.label + itemValue(it, it.width);
  }
  if (hidden(it)) text.assign(text.size(), ' ');
  return text;
}

void FormReport::printItems(int from, int to) {
  const int first = from;
  for (int i = from; i <= to; ++i) {
    const FormPlanItem& it = p_.item(i);
    // Down to the item's row; items above the current line are not printed.  The row of
    // the page-end marker is a place on the paper: on the screen, moving down to it would only
    // end the screen page early and leave an empty one to wait on.
    if (d_.toPrinter() || !p_.isPageEndMarker(i)) positionTo(it.row);
    if (it.row < formLine_) continue;
    // A new line starts in normal or condensed width.
    if (formColumn_ <= 1) {
      charWidthFactor_ = it.style == formstyle::kCondensed ? 1.65 : 1.0;
      d_.sendPending();
    }
    // The grand total of a report with breaks is announced once totals have been shown.
    if (grandTotals_ && i == first) {
      if (totalsShown_) {
        d_.write(" GRAND TOTAL:");
        formColumn_ += 13;
      }
      d_.lastPage = true;
    }
    // The line width of this line.
    d_.setPrinterWidth(p_.outputWidth * charWidthFactor_);
    // The page-end marker is never printed.
    if (p_.isPageEndMarker(i)) {
      endAtPageMarker(first);
      continue;
    }
    // The item's text.
    int valueWidth = 0;
    const std::string text = itemText(i, valueWidth);
    // The date is printed instead of its label: the column moves on by what was printed, so
    // that the items after it on the row stay where the form has them.
    const int labelLength =
        i == p_.dateItem ? static_cast<int>(text.size()) : static_cast<int>(it.label.size());
    // Printing by style.
    if (it.style == formstyle::kLarge) {
      printLargeLetters(i, text);
    } else if (it.style == formstyle::kDoubleWidth || it.style == formstyle::kCondensed) {
      printStyledItem(it, text, labelLength + valueWidth);
    } else {
      if (formColumn_ < it.column)
        d_.write(std::string(static_cast<size_t>(it.column - formColumn_), ' '));
      d_.write(text);
      formColumn_ = it.column + valueWidth + labelLength;
    }
  }
}

void FormReport::endAtPageMarker(int first) {
  if (subtotals_) {
    d_.lineEnd();
    formLine_ = p_.item(first).row - 1;
    formColumn_ = 1;
  } else if (p_.pageEndMode == pageend::kBottomMargin) {
    d_.pageEnd();
    formLine_ = 1;
    formColumn_ = 1;
    pageBreakPending_ = false;
    if (!p_.hasDetail() && !p_.hasTotals()) ++pageNumber_;
  } else {
    d_.lineEnd();
  }
}

void FormReport::printStyledItem(const FormPlanItem& it, const std::string& text, int width) {
  const int gap = it.column - formColumn_;
  if (gap > 0) {
    const std::string blanks(static_cast<size_t>(gap), ' ');
    if (it.style == formstyle::kCondensed) {
      d_.writeCode(onCode(formstyle::kCondensed));
      d_.write(blanks);
      d_.writeCode(offCode(formstyle::kCondensed));
    } else {
      d_.write(blanks);
    }
  }
  const bool condensedLine = charWidthFactor_ == 1.65;
  formColumn_ = it.column;
  d_.writeCode(onCode(it.style));
  d_.write(text);
  formColumn_ =
      it.column +
      static_cast<int>(std::lround(width * (it.style == formstyle::kDoubleWidth ? 2.0 : 1.0)));
  const bool oki = s_.printer.printerType == "OKI";
  if (!oki && !(it.style == formstyle::kCondensed && condensedLine))
    d_.writeCode(offCode(it.style));
  if (oki || it.style == formstyle::kCondensed) d_.oweCode(offCode(it.style));
}

void FormReport::printLargeLetters(int i, const std::string& text) {
  const FormPlanItem& it = p_.item(i);
  const auto& pr = s_.printer;
  const int n =
      std::min(static_cast<int>(text.size()), std::max(p_.largeLetterLimit(pr.bigCharLimit), 0));
  if (i > 1 && p_.item(i - 1).row == it.row) d_.carriageReturn();
  const int rows = std::max(pr.glyphRows, 0);
  const int width = std::max(pr.glyphWidth, 0);
  if (n <= 0 || rows * width <= 0) return;
  std::vector<std::string> glyphs(static_cast<size_t>(n));
  try {
    RecordFile file = d_.openProgramFile("LETTERS.LOG", rows * width);
    for (int k = 0; k < n; ++k) {
      const int record = glyphRecordFor(text[static_cast<size_t>(k)], s_.screen.keyMapTo);
      if (record > 0) glyphs[static_cast<size_t>(k)] = file.get(record);
    }
  } catch (const FileError&) {
    d_.showMessage("59-CANNOT READ FILE " + s_.handover.programPrefix + "LETTERS");
  }
  for (int r = 1; r <= rows; ++r) {
    std::string line(static_cast<size_t>(width * n + 4 * (n - 1)), ' ');
    for (int k = 0; k < n; ++k) {
      std::string part = glyphRow(glyphs[static_cast<size_t>(k)], r, width);
      // A record past the end of the file reads as zero bytes: no picture.
      std::replace(part.begin(), part.end(), '\0', ' ');
      line.replace(static_cast<size_t>(k * (width + 4)), part.size(), part);
    }
    d_.write(std::string(static_cast<size_t>(std::max(it.column - 1, 0)), ' ') + line);
    d_.lineEnd();
  }
  formLine_ += rows;
  formColumn_ = 1;
}

// A detail line is always the full line width: the channel ends it by itself after the last
// column, so the form line counter and the paper stay in step without a line end of ours.
void FormReport::printDetailLine(const std::string& line, int firstStyle) {
  if (firstStyle >= formstyle::kDoubleWidth && firstStyle <= formstyle::kLarge) {
    const int codeStyle =
        firstStyle == formstyle::kDoubleWidth ? formstyle::kDoubleWidth : formstyle::kCondensed;
    d_.writeCode(onCode(codeStyle));
    d_.write(line);
    d_.writeCode(offCode(codeStyle));
    d_.setPrinterWidth(p_.outputWidth);
    return;
  }
  d_.write(line);
}

void FormReport::printDetail(int from, int to) {
  positionTo(p_.item(from).row);
  // The group prints in the width of its first item.
  const int firstStyle = p_.item(from).style;
  charWidthFactor_ = firstStyle == formstyle::kCondensed ? 1.65 : 1.0;
  d_.sendPending();
  int i = from;
  while (i <= to) {
    // The items of one row into one line.
    const int row = p_.item(i).row;
    d_.setPrinterWidth(p_.outputWidth * charWidthFactor_);
    const int width = static_cast<int>(std::lround(p_.outputWidth * charWidthFactor_));
    std::string line(static_cast<size_t>(std::max(width, 1)), ' ');
    // On a continuation line the items from the column of the one that moved on keep their
    // distance to it; items left of that column keep their own columns.
    int shift = 0, movedFrom = INT_MAX;
    std::vector<bool> taken(line.size(), false);  // columns holding a written value
    int lastTaken = 0;
    for (; i <= to && p_.item(i).row == row; ++i) {
      const FormPlanItem& it = p_.item(i);
      std::string text;
      if (i == p_.detailTallyItem) {
        text = basicStr(tallyCount_);
      } else if (it.width == 0 && isUnderlineItem(it)) {
        line.assign(line.size(), '-');
        continue;
      } else if (it.field < 1 || it.field > s_.fields.fieldCount || it.width == 0 || hidden(it)) {
        continue;
      } else {
        text = it.label + itemValue(it, it.width);
      }
      // Blanks at the end of a value hide nothing: only the rest of it claims its columns.
      const int shown = static_cast<int>(trimRight(text).size());
      int column = std::max(it.column >= movedFrom ? it.column - shift : it.column, 1);
      const auto overlaps = [&] {
        for (int c = column; c < column + shown && c <= static_cast<int>(taken.size()); ++c)
          if (taken[static_cast<size_t>(c - 1)]) return true;
        return false;
      };
      // No value is written over another: it follows the values already on the line.
      if (overlaps()) column = lastTaken + 2;
      if (column > 1 && column - 1 + static_cast<int>(text.size()) > width) {
        // The value would run past the line: this line is printed and the item continues on
        // the next line, from its first column.
        printDetailLine(line, firstStyle);
        ++formLine_;
        line.assign(line.size(), ' ');
        taken.assign(taken.size(), false);
        lastTaken = 0;
        shift = it.column - 1;
        movedFrom = it.column;
        column = 1;
      }
      for (int k = 0; k < static_cast<int>(text.size()); ++k) {
        const size_t at = static_cast<size_t>(column - 1 + k);
        if (at >= line.size()) break;
        if (k >= shown && taken[at]) continue;
        line[at] = text[static_cast<size_t>(k)];
        if (k < shown) {
          taken[at] = true;
          lastTaken = std::max(lastTaken, static_cast<int>(at) + 1);
        }
      }
    }
    printDetailLine(line, firstStyle);
    if (i <= to) ++formLine_;
  }
  formColumn_ = 1;
}

// The totals section directly below the last printed line: a line still open is ended by the
// positioning of the section's first item; a detail line the channel has ended already is not
// followed by an empty one.
void FormReport::placeTotalsBelow() {
  formLine_ = p_.item(p_.totalsStart()).row - (formColumn_ > 1 ? 1 : 0);
}

void FormReport::endFullScreenPage() {
  if (!d_.toPrinter() && d_.screen().row() >= s_.screen.lastRow - 2) d_.pageEnd();
}

void FormReport::printTotalsSection(int level) {
  // On a form without a page-end marker nothing else brings the next level's section back to
  // the section's rows: it follows directly below the level before.
  if (level > 1 && p_.pageEndMode == pageend::kNone) placeTotalsBelow();
  // On the screen the detail groups are stacked as long as the screen page has room, so the
  // form line can be past the rows of the totals section, which would then print nothing at
  // all: the section follows below the last group instead, on a new screen page when the
  // page is full.
  if (!d_.toPrinter() && formLine_ > p_.item(p_.totalsStart()).row) {
    endFullScreenPage();
    placeTotalsBelow();
  }
  totalLevel_ = level;
  printingTotals_ = true;
  printItems(p_.totalsStart(), p_.sectionEnd3);
  printingTotals_ = false;
}

void FormReport::breakTotals(int k) {
  if (p_.hasTotals()) {
    subtotals_ = true;
    for (int level = 1; level <= k; ++level) {
      printTotalsSection(level);
      // Higher levels show "*" in the finer key.
      const int field = s_.report.breakFields.at(level, keyslot::kItem);
      const int length = std::max(s_.fields.fieldAttr.at(field, attr::kLength), 0);
      s_.fields.fieldValue.at(field) = std::string(static_cast<size_t>(length), '*');
    }
    subtotals_ = false;
  }
  formLine_ = 1;
  formColumn_ = 1;
  pageBreakPending_ = false;
  bool anyNewPage = false;
  for (int level = 1; level <= s_.report.breakCount; ++level)
    if (s_.report.breakFields.at(level, keyslot::kBreakType) == keyslot::kPageBreak)
      anyNewPage = true;
  if (anyNewPage) {
    for (int level = 1; level <= k; ++level) {
      if (s_.report.breakFields.at(level, keyslot::kBreakType) == keyslot::kPageBreak) {
        d_.pageEnd();
        ++pageNumber_;
        break;
      }
    }
  } else {
    ++pageNumber_;
    if (p_.pageEndMode == pageend::kBottomMargin)
      d_.pageEnd();
    else
      d_.lineEnd();
  }
  b_.resumeAfterBreak(s_);
  clearLevels(t_, k);
}

void FormReport::finalTotals() {
  if (!p_.hasTotals()) return;
  const int grand = s_.report.breakCount + 1;
  subtotals_ = true;
  for (int level = 1; level < grand; ++level) {
    printTotalsSection(level);
    const int field = s_.report.breakFields.at(level, keyslot::kItem);
    const int length = std::max(s_.fields.fieldAttr.at(field, attr::kLength), 0);
    s_.fields.fieldValue.at(field) = std::string(static_cast<size_t>(length), '*');
  }
  subtotals_ = false;
  for (int f = 1; f <= s_.fields.fieldCount; ++f) {
    const int length = s_.fields.fieldAttr.at(f, attr::kLength);
    if (length > 0) s_.fields.fieldValue.at(f) = std::string(static_cast<size_t>(length), '*');
  }
  if (p_.pageEndMode == pageend::kNone) placeTotalsBelow();
  grandTotals_ = s_.report.breakCount > 0;
  printTotalsSection(grand);
  grandTotals_ = false;
}

void FormReport::run() {
  p_ = prepareForm(loadFormItems(s_), s_.screen.screenWidth);
  d_.setPrinterWidth(p_.outputWidth);
  if (!p_.usable) return;

  const bool sorted = s_.report.sortKeyLength > 0;
  if (sorted && !r_.openSorted()) return;
  if (!r_.next()) return;
  if (s_.report.breakCount > 0) b_.saveGroup(s_);

  const bool headerOnly = !p_.hasDetail() && !p_.hasTotals();
  if (headerOnly ? printHeaderPages() : printGroupPages()) endLastPage();
}

bool FormReport::printHeaderPages() {
  for (;;) {
    printHeader();
    if (!r_.next()) return true;
    if (p_.pageEndMode != pageend::kBottomMargin) {
      formLine_ = 1;
      formColumn_ = 1;
      ++pageNumber_;
      if (p_.pageEndMode == pageend::kNone) d_.lineEnd();
    }
  }
}

bool FormReport::printGroupPages() {
  for (;;) {
    printHeader();
    // The records of the page: a record whose group did not fit on the page before is printed
    // on this one without being counted again.
    for (;;) {
      if (!pageBreakPending_) countRecord();
      if (p_.hasDetail()) {
        if (!detailFits()) {
          if (pageBreakPending_) {
            d_.showMessage("53-DETAIL LINES DO NOT FIT ON A PAGE");
            return false;
          }
          breakPage();
          break;
        }
        printDetail(p_.sectionEnd1 + 1, p_.sectionEnd2);
        ++formLine_;
      }
      pageBreakPending_ = false;
      if (!r_.next()) {
        finalTotals();
        return true;
      }
      if (s_.report.breakCount > 0) {
        const int level = b_.detectBreak(s_);
        if (level > 0) {
          breakTotals(level);
          break;
        }
      }
    }
  }
}

void FormReport::printHeader() {
  if (p_.sectionEnd1 > 0) printItems(1, p_.sectionEnd1);
}

void FormReport::countRecord() {
  endFullScreenPage();
  accumulate(t_, s_);
  ++tallyCount_;
}

bool FormReport::detailFits() {
  const int detailTo = p_.sectionEnd2;
  const int h = groupHeight(p_.sectionEnd1 + 1, detailTo);
  const int nextRow = detailTo < p_.count() ? p_.item(detailTo + 1).row : INT_MAX / 2;
  return d_.toPrinter() ? formLine_ + h < nextRow : d_.screen().row() + h < s_.screen.lastRow - 2;
}

void FormReport::breakPage() {
  pageBreakPending_ = true;
  formColumn_ = 1;
  ++pageNumber_;
  if (!p_.hasTotals() || !d_.toPrinter() || p_.pageEndMode != pageend::kFormEnd) {
    formLine_ = 1;
    d_.pageEnd();
    return;
  }
  // Continuous paper: advanced line by line over the rows of the rest of the form down to the
  // marker's row, whose line end starts the next form, as after a printed totals section.
  for (int i = p_.sectionEnd2 + 1; i <= p_.count(); ++i) positionTo(p_.item(i).row);
  d_.lineEnd();
  formLine_ = 1;
}

void FormReport::endLastPage() {
  // On the screen a form ending in "FORM END:" has only ended its last line, not the page: that
  // page is ended here as well, or the last records would never be seen.
  if (p_.pageEndMode == pageend::kNone ||
      (p_.pageEndMode == pageend::kFormEnd && !d_.toPrinter())) {
    if (d_.toPrinter()) {
      d_.lineEnd();
    } else {
      d_.screen().locate(s_.screen.lastRow, s_.screen.leftColumn);
      d_.lastPage = true;
      d_.lineEnd();
    }
  }
}

}  // namespace lister
