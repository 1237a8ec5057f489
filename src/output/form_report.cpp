#include "output/form_report.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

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

bool FormReport::hidden(const FormItem& it) const {
  return it.field >= 1 && it.field <= s_.fields.fieldCount &&
         s_.fields.fieldAttr.at(it.field, attr::kIntensity) == 3 &&
         s_.fields.hiddenItemsExcluded > 0;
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
std::string FormReport::itemValue(const FormItem& it, int width) {
  const int f = it.field;
  if (t_.totalKind.at(f) == 0) {
    const std::string& text = s_.fields.fieldValue.at(f);
    return text.substr(0, static_cast<size_t>(std::max(width, 0)));
  }
  std::string numberText = s_.fields.fieldValue.at(f);
  if (it.section == 3 && printingTotals_) {
    if (t_.totalKind.at(f) == 2) {
      if (s_.report.reportKind != 0) return std::string(static_cast<size_t>(width), ' ');
      if (computeTotal_) t_.totals.at(f, totalLevel_) = computeTotal_(f, totalLevel_);
    }
    numberText = basicStr(totalValue(t_, s_, f, totalLevel_));
    totalsShown_ = true;
  }
  int decimals = columnDecimals(s_, f);
  if (width < 5) decimals = std::max(decimals - (5 - width), 0);
  return formatColumnNumber(s_, f, numberText, width, decimals);
}

std::string FormReport::itemText(int i, int& valueWidth) {
  const FormItem& it = p_.item(i);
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
    const FormItem& it = p_.item(i);
    // 1. Down to the item's row; items above the current line are not printed.
    positionTo(it.row);
    if (it.row < formLine_) continue;
    // 2. A new line starts in normal or condensed width.
    if (formColumn_ <= 1) {
      charWidthFactor_ = it.style == 3 ? 1.65 : 1.0;
      d_.sendPending();
    }
    // 3. The grand total of a report with breaks is announced once totals have been shown.
    if (grandTotals_ && i == first) {
      if (totalsShown_) {
        d_.write(" GRAND TOTAL:");
        formColumn_ += 13;
      }
      d_.lastPage = true;
    }
    // 4. The line width of this line.
    d_.setPrinterWidth(p_.outputWidth * charWidthFactor_);
    // 5. The page-end marker is never printed.
    if (p_.isPageEndMarker(i)) {
      if (subtotals_) {
        d_.lineEnd();
        formLine_ = p_.item(first).row - 1;
        formColumn_ = 1;
      } else if (p_.pageEndMode == 1) {
        d_.pageEnd();
        formLine_ = 1;
        formColumn_ = 1;
        pageBreakPending_ = false;
        if (!p_.hasDetail() && !p_.hasTotals()) ++pageNumber_;
      } else {
        d_.lineEnd();
      }
      continue;
    }
    // 6. The item's text.
    int valueWidth = 0;
    const std::string text = itemText(i, valueWidth);
    const int labelLength = i == p_.dateItem ? static_cast<int>(it.label.size())
                                             : static_cast<int>(it.label.size());
    // 7. Printing by style.
    if (it.style == 4) {
      printLargeLetters(i, text);
    } else if (it.style == 2 || it.style == 3) {
      const int gap = it.column - formColumn_;
      if (gap > 0) {
        const std::string blanks(static_cast<size_t>(gap), ' ');
        if (it.style == 3) {
          d_.writeCode(onCode(3));
          d_.write(blanks);
          d_.writeCode(offCode(3));
        } else {
          d_.write(blanks);
        }
      }
      const bool condensedLine = charWidthFactor_ == 1.65;
      formColumn_ = it.column;
      d_.writeCode(onCode(it.style));
      d_.write(text);
      formColumn_ = it.column + static_cast<int>(std::lround((labelLength + valueWidth) *
                                                             (it.style == 2 ? 2.0 : 1.0)));
      const bool oki = s_.printer.printerType == "OKI";
      if (!oki && !(it.style == 3 && condensedLine)) d_.writeCode(offCode(it.style));
      if (oki || it.style == 3) d_.oweCode(offCode(it.style));
    } else {
      if (formColumn_ < it.column)
        d_.write(std::string(static_cast<size_t>(it.column - formColumn_), ' '));
      if (!d_.toPrinter()) d_.capture(d_.screen().row(), it.column, text);
      d_.write(text);
      formColumn_ = it.column + valueWidth + labelLength;
    }
    previousItemRow_ = it.row;
  }
}

void FormReport::printLargeLetters(int i, const std::string& text) {
  const FormItem& it = p_.item(i);
  const auto& pr = s_.printer;
  const int n = std::min(static_cast<int>(text.size()), std::max(pr.bigCharLimit, 0));
  if (i > 1 && p_.item(i - 1).row == it.row) d_.write("\r");
  const int rows = std::max(pr.glyphRows, 0);
  const int width = std::max(pr.glyphWidth, 0);
  if (n <= 0 || rows * width <= 0) return;
  // Record k of the glyph file pictures the character at position k of keyMapTo, record 36
  // the digit 0; every other character prints as a blank block.
  std::vector<std::string> glyphs(static_cast<size_t>(n),
                                  std::string(static_cast<size_t>(rows * width), ' '));
  RecordFile file;
  try {
    file = d_.openProgramFile("LETTERS.LOG", rows * width);
  } catch (const FileError&) {
    d_.showMessage("06-CANNOT READ " + s_.handover.programPrefix + "LETTERS.LOG");
  }
  if (file.isOpen()) {
    for (int k = 0; k < n; ++k) {
      const char c = text[static_cast<size_t>(k)];
      const auto at = s_.screen.keyMapTo.find(c);
      const int record = at != std::string::npos ? static_cast<int>(at) + 1 : c == '0' ? 36 : 0;
      if (record > 0) glyphs[static_cast<size_t>(k)] = file.get(record);
    }
  }
  for (int r = 0; r < rows; ++r) {
    std::string line(static_cast<size_t>(width * n + 4 * (n - 1)), ' ');
    for (int k = 0; k < n; ++k) {
      std::string part = glyphs[static_cast<size_t>(k)].substr(static_cast<size_t>(r * width),
                                                               static_cast<size_t>(width));
      for (char& ch : part)
        if (ch == '\0') ch = ' ';
      line.replace(static_cast<size_t>(k * (width + 4)), part.size(), part);
    }
    d_.write(std::string(static_cast<size_t>(std::max(it.column - 1, 0)), ' ') + line);
    d_.lineEnd();
  }
  formLine_ += rows;
  formColumn_ = 1;
}

void FormReport::printDetail(int from, int to) {
  // The detail line of the record before is still open: it is ended before the next one.
  if (formLine_ > p_.item(from).row) {
    formColumn_ = 1;
    d_.lineEnd();
  }
  positionTo(p_.item(from).row);
  const int firstStyle = p_.item(from).style;
  charWidthFactor_ = firstStyle == 3 ? 1.65 : 1.0;
  d_.sendPending();
  int i = from;
  while (i <= to) {
    const int row = p_.item(i).row;
    d_.setPrinterWidth(p_.outputWidth * charWidthFactor_);
    const int width = static_cast<int>(std::lround(p_.outputWidth * charWidthFactor_));
    std::string line(static_cast<size_t>(width), ' ');
    auto put = [&](int column, const std::string& text) {
      const size_t at = static_cast<size_t>(std::max(column, 1) - 1);
      if (at >= line.size()) return;
      line.replace(at, std::min(text.size(), line.size() - at), text.substr(0, line.size() - at));
    };
    auto printLine = [&] {
      const std::string text = line.substr(0, line.find_last_not_of(' ') + 1);
      if (firstStyle >= 2 && firstStyle <= 4) {
        const int codeStyle = firstStyle == 2 ? 2 : 3;
        d_.writeCode(onCode(codeStyle));
        d_.write(text);
        d_.writeCode(offCode(codeStyle));
        d_.setPrinterWidth(p_.outputWidth);
      } else {
        if (!d_.toPrinter()) d_.capture(d_.screen().row(), 1, text);
        d_.write(text);
      }
    };
    for (; i <= to && p_.item(i).row == row; ++i) {
      const FormItem& it = p_.item(i);
      if (i == p_.detailTallyItem) {
        put(it.column, basicStr(tallyCount_));
        continue;
      }
      if (it.width == 0 && isUnderlineItem(it)) {
        line.assign(line.size(), '-');
        continue;
      }
      if (it.field < 1 || it.field > s_.fields.fieldCount || it.width == 0 || hidden(it))
        continue;
      const std::string value = itemValue(it, it.width);
      const int end = it.column - 1 + static_cast<int>(it.label.size() + value.size());
      if (end > width) {
        // The value would run past the line: the rest of the row goes on the next line.
        printLine();
        ++formLine_;
        formColumn_ = 1;
        d_.lineEnd();
        line.assign(line.size(), ' ');
      }
      put(it.column, it.label + value);
    }
    printLine();
    if (i <= to) {
      ++formLine_;
      d_.lineEnd();
    }
  }
}

void FormReport::printTotalsSection(int level) {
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
      const int field = s_.report.breakFields.at(level, 1);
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
    if (s_.report.breakFields.at(level, 4) == 1) anyNewPage = true;
  if (anyNewPage) {
    for (int level = 1; level <= k; ++level) {
      if (s_.report.breakFields.at(level, 4) == 1) {
        d_.pageEnd();
        ++pageNumber_;
        break;
      }
    }
  } else {
    ++pageNumber_;
    if (p_.pageEndMode == 1)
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
    const int field = s_.report.breakFields.at(level, 1);
    const int length = std::max(s_.fields.fieldAttr.at(field, attr::kLength), 0);
    s_.fields.fieldValue.at(field) = std::string(static_cast<size_t>(length), '*');
  }
  subtotals_ = false;
  for (int f = 1; f <= s_.fields.fieldCount; ++f) {
    const int length = s_.fields.fieldAttr.at(f, attr::kLength);
    if (length > 0) s_.fields.fieldValue.at(f) = std::string(static_cast<size_t>(length), '*');
  }
  if (p_.pageEndMode == 0) {
    formLine_ = p_.item(p_.totalsStart()).row - 1;
    formColumn_ = 1;
  }
  grandTotals_ = s_.report.breakCount > 0;
  printTotalsSection(grand);
  grandTotals_ = false;
}

void FormReport::run() {
  // Preparing the form.
  p_ = prepareForm(loadFormItems(s_), s_.screen.screenWidth);
  if (p_.wideForm) s_.printer.bigCharLimit = 12;
  d_.setPrinterWidth(p_.outputWidth);
  if (!p_.usable) return;

  // Reading the first record.
  const bool sorted = s_.report.sortKeyLength > 0;
  if (sorted && !r_.openSorted()) return;
  if (!r_.next()) return;
  if (sorted && s_.report.breakCount > 0) b_.saveGroup(s_);

  const bool headerOnly = !p_.hasDetail() && !p_.hasTotals();
  const int detailFrom = p_.sectionEnd1 + 1;
  const int detailTo = p_.sectionEnd2;
  int step = 1;
  bool delivered = true;
  for (;;) {
    switch (step) {
      case 1:  // page start
        if (pageBreakPending_ && p_.sectionEnd1 == 0) {
          step = 3;
          break;
        }
        if (p_.sectionEnd1 > 0) printItems(1, p_.sectionEnd1);
        step = headerOnly ? 5 : pageBreakPending_ ? 3 : 2;
        break;
      case 2:  // new record
        if (!d_.toPrinter() && d_.screen().row() >= s_.screen.lastRow - 2) {
          d_.screenPageEnd();
          if (!d_.lastPage) d_.screen().cls();
        }
        accumulate(t_, s_);
        ++tallyCount_;
        step = p_.hasDetail() ? 3 : 5;
        break;
      case 3: {  // does the detail group fit?
        const int h = groupHeight(detailFrom, detailTo);
        const int nextRow =
            detailTo < p_.count() ? p_.item(detailTo + 1).row : INT_MAX / 2;
        const bool fits = d_.toPrinter() ? formLine_ + h < nextRow
                                         : d_.screen().row() + h < s_.screen.lastRow - 2;
        if (fits) {
          printDetail(detailFrom, detailTo);
          ++formLine_;
          step = 5;
          break;
        }
        if (pageBreakPending_) {
          d_.showMessage("53-FORM DETAIL LINES DO NOT FIT ON ONE PAGE");
          return;
        }
        pageBreakPending_ = true;
        formColumn_ = 1;
        ++pageNumber_;
        if (!p_.hasTotals() || !d_.toPrinter() || p_.pageEndMode != 2) {
          formLine_ = 1;
          d_.pageEnd();
        } else {
          // Continuous paper: advanced line by line over the rest of the form.
          positionTo(nextRow);
          for (int i = detailTo + 2; i <= p_.count(); ++i)
            if (p_.item(i).row != p_.item(i - 1).row) d_.lineEnd();
          formLine_ = 1;
        }
        step = 1;
        break;
      }
      case 5:  // next record
        pageBreakPending_ = false;
        delivered = r_.next();
        step = headerOnly ? 6 : 7;
        break;
      case 6:  // header-only forms: one page per record
        if (!delivered) {
          step = 8;
          break;
        }
        if (p_.pageEndMode != 1) {
          formLine_ = 1;
          formColumn_ = 1;
          ++pageNumber_;
          if (p_.pageEndMode == 0) d_.lineEnd();
        }
        step = 1;
        break;
      case 7:
        if (delivered) {
          step = 2;
          if (s_.report.breakCount > 0) {
            const int level = b_.detectBreak(s_);
            if (level > 0) {
              breakTotals(level);
              step = 1;
            }
          }
          break;
        }
        finalTotals();
        step = 8;
        break;
      case 8:
        if (p_.pageEndMode == 0) {
          if (d_.toPrinter()) {
            d_.lineEnd();
          } else {
            d_.screen().locate(s_.screen.lastRow, s_.screen.leftColumn);
            d_.lastPage = true;
            d_.lineEnd();
          }
        }
        return;
      default:
        return;
    }
  }
}

}  // namespace lister
