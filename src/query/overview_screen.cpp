/*
 * Shows the current report choices as a grid with one column per item, and runs the menu that
 * moves through it. The run loop keeps an item number to start from and the page last drawn: draw
 * turns the start into a page through overviewPage, and the next page is found from that page's
 * last item. The cells are fixed-width strings from overviewCells and its helpers, which read the
 * shared state without changing it. A key or option leaves with an AskExit, picks a new start and
 * draws again, or, for an unusable number, runs the menu again.
 */
#include "query/overview_screen.h"

#include <fmt/format.h>

#include <cmath>

#include "foundation/dialogue.h"
#include "foundation/frames.h"
#include "foundation/input_line.h"
#include "foundation/messages.h"
#include "foundation/palette.h"
#include "foundation/table_slots.h"
#include "foundation/usage_codes.h"
#include "platform/basic_num.h"
#include "query/ask_menus.h"
#include "query/report_fields.h"
#include "query/selection_tables.h"
#include "query/sort_keys.h"

namespace lister {
namespace {

// The grid takes rows 8 to 14, row 15 stays empty and the attributes follow from row 16. kGridRows
// is also the number of captions and of cells per item, so they must change together.
constexpr int kTitleRow = 1, kStyleRow = 3, kHeadRow = 7, kFirstGridRow = 8, kGridRows = 7;
constexpr char kCellBar = '\xB3';

int itemLength(const SharedState& s, int i) { return s.fields.fieldAttr.at(i, attr::kLength); }
bool shownInGrid(const SharedState& s, int i) {
  return itemLength(s, i) > 0 && !s.hiddenAndExcluded(i);
}

// Puts `text` into `cell` from 1-based position `at`, cut at the cell's end.
void place(std::string& cell, int at, std::string_view text) {
  const size_t from = static_cast<size_t>(at - 1);
  if (from >= cell.size()) return;
  // As many characters are replaced as are written, so the cell keeps its width: NONE at position
  // 9 of a 10-character cell has room for 2 and leaves NO.
  cell.replace(from, std::min(text.size(), cell.size() - from), text.substr(0, cell.size() - from));
}

int columnWidth(const SharedState& s) {
  // A quarter of the screen, rounded: 80 gives 20. The minimum of 2 keeps a cell at least one
  // character wide and lets the loop in pageColumns end.
  return std::max(2, static_cast<int>(std::lround(s.screen.screenWidth / 4.0)));
}

// The columns of a page: at w, 2w, 3w ... as long as a column starts left of the screen's edge.
int pageColumns(const SharedState& s) {
  const int w = columnWidth(s);
  // At width 80, w is 20 and columns start at 20, 40 and 60; 80 is not left of the edge, so n ends
  // at 3.
  int n = 0;
  while ((n + 1) * w < s.screen.screenWidth) ++n;
  return std::max(n, 1);
}

std::string sortCell(const SharedState& s, int item, int width) {
  std::string cell(static_cast<size_t>(width), ' ');
  const int row = sortKeyRowOf(s, item, sortKeyCount(s));
  if (row == 0) {
    place(cell, 9, "NONE");
    return cell;
  }
  const auto& k = s.report.sortKeys;
  // The direction is written second, from position 7, and covers what start and length need beyond
  // six characters: "12,10," just fits, while "100,10," loses its last comma. A negative item
  // entry means descending.
  place(cell, 1, fmt::format("{},{},", k.at(row, keyslot::kStart), k.at(row, keyslot::kLength)));
  place(cell, 7, k.at(row, keyslot::kItem) < 0 ? "DESCENDING" : "ASCENDING");
  return cell;
}

std::string breakCell(const SharedState& s, int item, int width) {
  std::string cell(static_cast<size_t>(width), ' ');
  const auto& r = s.report;
  // The count is held to the rows the table has; the first row that names the item decides.
  const int count = std::min(r.breakCount, r.breakFields.rows());
  for (int b = 1; b <= count; ++b) {
    if (r.breakFields.at(b, keyslot::kItem) != item) continue;
    if (r.breakFields.at(b, keyslot::kBreakType) == keyslot::kPageBreak)
      place(cell, 5, optionLabel(s, opt::kPageBreak).substr(0, 12));
    else
      place(cell, 8, optionLabel(s, opt::kSimpleBreak).substr(0, 10));
    return cell;
  }
  place(cell, 9, "NONE");
  return cell;
}

std::string totalsCell(const SharedState& s, int item, int width) {
  std::string cell(static_cast<size_t>(width), ' ');
  const int code = usageCodeOf(s, item);
  if (!usagecode::isTotalled(code)) return cell;
  const bool average = code == usagecode::kTallyAverage || code == usagecode::kComputeAverage ||
                       code == usagecode::kTotalAverage;
  if (average) place(cell, 11, optionLabel(s, opt::kTotalAndAverage).substr(0, 7));
  // An average code is brought back to the kind of total it goes with, so both share the text
  // below.
  const int kind = average ? code - usagecode::kAverageOffset : code;
  place(cell, 1,
        kind == usagecode::kTotal
            ? "TOTAL - "
            : optionLabel(s, opt::kTotals).substr(0, 7) + std::to_string(kind) + " - ");
  return cell;
}

// The colour name of a foreground value: five characters of configRecord.
std::string colourName(const SharedState& s, int foreground) {
  // Values outside 1 to 9 use name 8. The names lie end to end, so colour 3 starts at offset 10; a
  // record that is too short gives blanks.
  const int c = foreground >= 1 && foreground <= 9 ? foreground : 8;
  const std::string& config = s.screen.configRecord;
  const size_t at = static_cast<size_t>(5 * c - 5);
  std::string name = at < config.size() ? config.substr(at, 5) : "";
  name.resize(5, ' ');
  return name;
}

std::string attributeLine(const SharedState& s, int item) {
  const auto& a = s.fields.fieldAttr;
  const int intensity = a.at(item, attr::kIntensity);
  std::string line = "WRITE=";
  line += a.at(item, attr::kWriteFlag) == 2 ? "YES, " : "NO, ";
  line += "KEY=";
  line += a.at(item, attr::kKeyPosition) > 0 ? "YES, " : "NO, ";
  line += "COLOR=" + colourName(s, a.at(item, attr::kForeground)) + ", ";
  line += "INTENSITY=";
  line += intensity == 2 ? "BRIGHT, " : intensity == 3 ? "HIDDEN, " : "NORMAL, ";
  const std::string& source = s.fields.fieldSource.at(item);
  // The last four characters of a longer name are dropped, so ABCDE.XYZ shows as ABCDE.
  if (!source.empty())
    line += "FILE=" + (source.size() > 4 ? source.substr(0, source.size() - 4) : source);
  line += " SPECS:" + s.fields.fieldHeader.at(item);
  return line;
}

class Overview {
 public:
  explicit Overview(ProgramContext& ctx) : ctx_(ctx), s_(ctx.state) {}

  AskExit run() {
    int first = 1;
    std::vector<int> page = draw(first);
    // The lambda takes first and page by reference: help redraws the page now on show, and
    // nextPage goes on from what was really drawn.
    const MenuRedraw redraw{.afterHelp = [&] { page = draw(first); },
                            .afterNotes = [&] { drawStatusLine(ctx_); }};
    for (;;) {
      const OptionAnswer a = runOptionMenu(ctx_, askmenu::kOverview, redraw);
      switch (a.keyCode) {
        case keycode::kF1:
          return leave(AskExit::Done);
        case keycode::kF2:
          return AskExit::Restart;
        case keycode::kF3:
          return leave(AskExit::Leave);
        default:
          break;
      }
      switch (optionAt(s_, a)) {
        case opt::kNextPage:
          first = nextPage(page);
          break;
        case opt::kPreviousPage:
          first = earlier(first);
          break;
        case opt::kEnd:
          return leave(AskExit::Done);
        default: {
          // A typed item number starts the page.
          const double v = basicVal(a.fieldText);
          // The range is tested before the cast, so only a value that fits reaches it: 2.7 becomes
          // 2, and 0 stands for an unusable entry.
          const int n = v >= 1 && v <= s_.fields.fieldCount ? static_cast<int>(v) : 0;
          // Runs the menu again without drawing. An item of length 0 is accepted, and the page
          // then begins at the next item that is shown.
          if (n == 0 || s_.hiddenAndExcluded(n)) continue;
          first = n;
        }
      }
      page = draw(first);
    }
  }

 private:
  AskExit leave(AskExit exit) {
    drawScreenForm(ctx_);
    return exit;
  }

  int nextPage(const std::vector<int>& page) const {
    // Goes on from the page's last item, not from first plus a count, because skipped items make
    // the span of a page vary. After the last item it wraps to 1.
    if (page.empty()) return 1;
    for (int i = page.back() + 1; i <= s_.fields.fieldCount; ++i)
      if (shownInGrid(s_, i)) return i;
    return 1;
  }
  int earlier(int first) const {
    // Goes back seven item numbers whatever the page holds, from 12 to 5 or from 4 to 1, then
    // further past items of length 0. Excluded hidden items are left to overviewPage to skip.
    int start = std::max(1, first - 7);
    while (start > 1 && itemLength(s_, start) <= 0) --start;
    return start;
  }

  std::vector<int> draw(int first) {
    Screen& scr = ctx_.screen();
    const int w = columnWidth(s_);
    // The heading rows.
    ctx_.frameMode = kFrameOpenTop;
    drawFrame(ctx_);
    drawStatusLine(ctx_);
    paint(scr, colour::kTitle);
    scr.locate(kTitleRow, 25);
    scr.print("CURRENT SELECTIONS FOR " + storedNameOf(s_.fields.screenFileName));
    // The report title is kept in the header slot after the last possible item.
    const std::string& title = s_.fields.fieldHeader.at(s_.capacity.maxFields + 1);
    labelled(kStyleRow, opt::kStyle, styleLabel(s_));
    labelled(kStyleRow + 1, opt::kReportTitle, title.substr(0, 60));
    labelled(kStyleRow + 2, opt::kQuery,
             s_.query.queryText.empty() ? "NOT SPECIFIED" : s_.query.queryText);
    paint(scr, colour::kTitle);
    scr.locate(kStyleRow + 3, 3);
    scr.print("SPECIFICATIONS");
    scr.locate(kStyleRow + 3, 41);
    scr.print("BY FIELD NUMBERS");
    // The row captions.
    const std::string captions[kGridRows] = {"FIELD SELECTED ?",
                                             optionLabel(s_, opt::kSort),
                                             "BREAK_TYPE",
                                             "PRINT_LENGTH",
                                             "FORMAT",
                                             optionLabel(s_, opt::kHeader),
                                             optionLabel(s_, opt::kTotals)};
    paint(scr, colour::kBright);
    for (int r = 0; r < kGridRows; ++r) {
      scr.locate(kFirstGridRow + r, 1);
      // The caption must end before the colon at w - 1, since the first column starts at w: with w
      // = 20 it has 18 characters.
      scr.print(captions[r].substr(0, static_cast<size_t>(std::max(w - 2, 0))));
      scr.locate(kFirstGridRow + r, w - 1);
      scr.print(":");
    }
    // The columns.
    const std::vector<int> page = overviewPage(s_, first, pageColumns(s_));
    for (size_t j = 0; j < page.size(); ++j) {
      // A cell of w - 1 characters and its bar fill one column width: at w = 20 the first column
      // runs from 20 to 39 and the next starts at 40.
      const int column = w * static_cast<int>(j + 1);
      paint(scr, j % 2 == 0 ? colour::kBright : colour::kTitle);
      scr.locate(kHeadRow, column);
      scr.print(fmt::format("#{}", page[j]));
      paint(scr, colour::kText);
      const std::vector<std::string> cells = overviewCells(s_, page[j], w - 1);
      for (int r = 0; r < kGridRows; ++r) {
        scr.locate(kFirstGridRow + r, column);
        scr.print(cells[static_cast<size_t>(r)] + kCellBar);
      }
    }
    // The attributes of the page's first item.
    if (!page.empty()) {
      const int row = kFirstGridRow + kGridRows + 1;
      paint(scr, colour::kBright);
      scr.locate(row, 28);
      scr.print(fmt::format(" ATTRIBUTES OF FIELD #{} ", page.front()));
      paint(scr, colour::kText);
      // Two rows at most: a long formula never runs into the message area.
      const std::string line = attributeLine(s_, page.front());
      const size_t room = static_cast<size_t>(std::max(2 * s_.screen.screenWidth, 0));
      scr.locate(row + 1, 1);
      scr.print(line.substr(0, room));
    }
    paint(scr, colour::kText);
    return page;
  }

  // A caption of the heading in bright white, then its value.
  void labelled(int row, int option, const std::string& value) {
    Screen& scr = ctx_.screen();
    scr.locate(row, 1);
    paint(scr, colour::kBright);
    scr.print(optionLabel(s_, option) + ": ");
    paint(scr, colour::kText);
    scr.print(value);
  }

  ProgramContext& ctx_;
  SharedState& s_;
};

}  // namespace

std::vector<int> overviewPage(const SharedState& state, int first, int columns) {
  std::vector<int> page;
  // The page is shorter than asked, or empty, when the item numbers run out first.
  for (int i = std::max(first, 1);
       i <= state.fields.fieldCount && static_cast<int>(page.size()) < columns; ++i)
    if (shownInGrid(state, i)) page.push_back(i);
  return page;
}

std::vector<std::string> overviewCells(const SharedState& state, int item, int cellWidth) {
  const auto blank = [&] { return std::string(static_cast<size_t>(cellWidth), ' '); };
  // draw pairs cells and captions by row index alone, so the order here must match its captions.
  std::vector<std::string> cells;
  std::string selected = blank();
  place(selected, 9, state.report.fieldSelected.at(item) == 1 ? "YES" : "NO ");
  cells.push_back(selected);
  cells.push_back(sortCell(state, item, cellWidth));
  cells.push_back(breakCell(state, item, cellWidth));
  std::string length = blank();
  place(length, 9, std::to_string(state.report.printLength.at(item)));
  cells.push_back(length);
  std::string format = blank();
  // The mask is cut one short of the cell, which keeps a blank before the bar.
  if (state.fields.fieldFormat.at(item).empty())
    place(format, 9, "NONE");
  else
    place(format, 1,
          displayMask(state, item).substr(0, static_cast<size_t>(std::max(cellWidth - 1, 0))));
  cells.push_back(format);
  // A header longer than the cell is cut at the cell: the column's bar stays in place.
  std::string header = blank();
  place(header, 1, state.report.columnHeader.at(item));
  cells.push_back(header);
  cells.push_back(totalsCell(state, item, cellWidth));
  return cells;
}

AskExit runOverview(ProgramContext& ctx) { return Overview(ctx).run(); }

}  // namespace lister
