#include "platform/printed_pages.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "platform/printer_codes.h"

namespace lister {

namespace {

constexpr double kCondensedFactor = 1.65;

// Positions are sums of 1, 2 and their condensed parts; two characters struck at the same place
// are matched on the position rounded to a millionth of a column.
std::int64_t positionKey(double column) { return std::llround(column * 1e6); }

class PrinterModel {
 public:
  PrinterModel(int formLength, const std::function<void(const PrintedPage&)>& take)
      : formLength_(formLength), take_(take) {}

  void take(std::uint8_t b) {
    switch (static_cast<char>(b)) {
      case printer_code::kCarriageReturn:
        column_ = 0;
        return;
      case printer_code::kLineFeed:
        lineFeed();
        return;
      case printer_code::kFormFeed:
        endPage(true);
        return;
      case printer_code::kBackspace:
        column_ = std::max(0.0, column_ - advance());
        return;
      case printer_code::kDoubleOn:
        lineDouble_ = true;
        return;
      case printer_code::kDoubleOff:
        lineDouble_ = false;
        return;
      case printer_code::kOkiDoubleOn:
        double_ = true;
        return;
      case printer_code::kCondensedOn:
      case printer_code::kOkiCondensedOn:
        condensed_ = true;
        return;
      case printer_code::kCondensedOff:
        condensed_ = false;
        return;
      case printer_code::kOkiOff:
        double_ = condensed_ = false;
        return;
      default:
        break;
    }
    if (b < 32 || b == 127) return;
    const double width = advance();
    if (b != ' ') strike({column_, width, b});
    column_ += width;
  }

  void finish() {
    if (touched_) take_(page_);
  }

 private:
  double advance() const {
    return ((double_ || lineDouble_) ? 2.0 : 1.0) / (condensed_ ? kCondensedFactor : 1.0);
  }

  PrintedLine& line() {
    std::vector<PrintedLine>& lines = page_.lines;
    if (lines.size() <= static_cast<size_t>(line_)) lines.resize(static_cast<size_t>(line_) + 1);
    return lines[static_cast<size_t>(line_)];
  }

  // A character struck where one already stands replaces it: what was printed last is what
  // the line reads.
  void strike(const PrintedChar& c) {
    touched_ = true;
    PrintedLine& l = line();
    const auto [at, added] = struck_.try_emplace(positionKey(c.column), l.chars.size());
    if (added)
      l.chars.push_back(c);
    else
      l.chars[at->second] = c;
  }

  void lineFeed() {
    touched_ = true;
    column_ = 0;
    lineDouble_ = false;
    struck_.clear();
    ++line_;
    if (formLength_ > 0 && line_ >= formLength_) endPage(false);
  }

  void endPage(bool formFeed) {
    column_ = 0;
    lineDouble_ = false;
    struck_.clear();
    // A form feed on a form the paper has just been advanced to by itself finds the printer at
    // the top of a form already.
    if (formFeed && !touched_ && startedByItself_) return;
    take_(page_);
    page_.lines.clear();
    line_ = 0;
    touched_ = false;
    startedByItself_ = !formFeed;
  }

  int formLength_;
  const std::function<void(const PrintedPage&)>& take_;
  PrintedPage page_;
  int line_ = 0;
  double column_ = 0;
  bool double_ = false, lineDouble_ = false, condensed_ = false;
  bool touched_ = false;          // something was printed or fed on the current page
  bool startedByItself_ = false;  // the current page began at the end of a continuous form
  std::unordered_map<std::int64_t, size_t> struck_;  // characters of the current line by position
};

}  // namespace

double PrintedPage::width() const {
  double w = 0;
  for (const PrintedLine& l : lines)
    for (const PrintedChar& c : l.chars) w = std::max(w, c.column + c.width);
  return w;
}

void forEachPrintedPage(std::string_view bytes, int formLength,
                        const std::function<void(const PrintedPage&)>& take) {
  PrinterModel model(formLength, take);
  for (char c : bytes) model.take(static_cast<std::uint8_t>(c));
  model.finish();
}

}  // namespace lister
