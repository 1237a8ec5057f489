#include "output/capture_viewer.h"

#include <algorithm>

#include "foundation/input_line.h"
#include "foundation/key_codes.h"
#include "foundation/palette.h"
#include "output/capture_search.h"
#include "output/report_keys.h"
#include "platform/keys.h"

namespace lister {

class CaptureViewer {
 public:
  explicit CaptureViewer(CapturedPages& d)
      : d_(d),
        s_(d.context().state),
        sc_(d.context().screen()),
        rows_(std::max(s_.screen.lastRow, 1)) {}

  void run() {
    if (!d_.flushCapturePage()) return;
    pages_ = d_.keptPages();
    for (;;) {
      bar(12, std::string("S-SEARCH    L-SCROLL    ") + "\x11\xC4\xD9" +
                  "-CONTINUE   End Key-ABORT SEARCH/SCROLL");
      for (;;) {
        const std::string key = ask();
        if (keys::scanCode(key) == keys::kEnd) {
          d_.stopCapture();
          return;
        }
        if (key == "\r" || key == " ") return;
        if (letter(key) == 'S') {
          search();
          showPage(pages_);
          break;
        }
        if (letter(key) == 'L' && pages_ >= 1) {
          scroll();
          break;
        }
      }
    }
  }

 private:
  // The bar row in bright white with text from `column`.
  void bar(int column, const std::string& text) {
    paint(sc_, colour::kBright);
    sc_.locate(s_.screen.keyBarRow, s_.screen.leftColumn);
    sc_.print(std::string(static_cast<size_t>(std::max(s_.screen.areaWidth - 1, 0)), ' '));
    sc_.locate(s_.screen.keyBarRow, column);
    sc_.print(text);
  }

  // "ENTER=>" and one key.  F2 and F3 end the report, and so does F1 unless it only ends the
  // step of the dialogue.
  std::string ask(bool f1EndsReport = true) {
    paint(sc_, colour::kBright);
    sc_.locate(s_.screen.keyBarRow, s_.screen.leftColumn);
    sc_.print("ENTER=>");
    // Not the shared key routine: it would blank the rest of the row, and with it the bar.
    std::string key = d_.readRawKey(true);
    paint(sc_, colour::kText);
    const int code = d_.lastKeyCode();
    if (code == keycode::kF2 || code == keycode::kF3 || (code == keycode::kF1 && f1EndsReport))
      throw ReportEnded{code};
    return key;
  }

  // The translated upper-case letter of a one-character key, else 0.
  char letter(const std::string& key) const {
    if (key.size() != 1) return 0;
    const char c = translate(key)[0];
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }

  std::string translate(std::string_view text) const { return translateKeys(s_, text); }

  std::string record(int m) { return d_.keptLine(m); }

  void showPage(int page) {
    paint(sc_, colour::kText);
    sc_.cls();
    for (int r = 1; r <= rows_; ++r) {
      std::string text = record((page - 1) * rows_ + r);
      // The last row is written one short so that the screen does not scroll.
      if (r == rows_ && !text.empty()) text.pop_back();
      sc_.locate(r, 1);
      sc_.print(text);
    }
  }

  void scroll() {
    int current = pages_;
    for (;;) {
      bar(15, "F-FORWARD    B-BACKWARD    E-END SCROLL");
      const std::string key = d_.readRawKey(true);
      const int code = d_.lastKeyCode();
      if (code == keycode::kF2 || code == keycode::kF3) throw ReportEnded{code};
      if (code == keycode::kF1 || letter(key) == 'E') {
        showPage(pages_);
        return;
      }
      if (letter(key) == 'B' && current >= 2) showPage(--current);
      if (letter(key) == 'F' && current + 1 <= pages_) showPage(++current);
    }
  }

  // Records m .. m + lastRow - 2 from row 1, every occurrence of the text in bright white.
  void showFound(int m, const std::string& text) {
    paint(sc_, colour::kText);
    sc_.cls();
    const int last = std::min(m + rows_ - 2, pages_ * rows_);
    for (int r = m; r <= last; ++r) {
      const std::string line = record(r);
      const std::string key = translate(line);
      sc_.locate(r - m + 1, 1);
      size_t at = 0;
      while (at < line.size()) {
        const size_t hit = key.find(text, at);
        const size_t plainEnd = hit == std::string::npos ? line.size() : hit;
        paint(sc_, colour::kText);
        sc_.print(std::string_view(line).substr(at, plainEnd - at));
        if (hit == std::string::npos) break;
        paint(sc_, colour::kBright);
        sc_.print(std::string_view(line).substr(hit, text.size()));
        at = hit + text.size();
      }
    }
    paint(sc_, colour::kText);
    lastShown_ = last;
  }

  // True when F1 was pressed during a search; F2/F3 end the report.
  bool interrupted() {
    const std::string key = d_.context().console.pollKey();
    if (key.empty()) return false;
    const int code = reportKeyCode(key);
    d_.noteKeyCode(code);
    if (code == keycode::kF2 || code == keycode::kF3) throw ReportEnded{code};
    return code == keycode::kF1;
  }

  // The search input: the input line reduced to its common keys.  Returns its key code and
  // leaves the field in `field`.
  int editSearch(std::string& field, int start) {
    InputField input;
    input.fieldStart = start;
    input.fieldEnd = start + static_cast<int>(field.size()) - 1;
    input.fieldText = field;
    input.commonKeysOnly = true;
    sc_.locate(s_.screen.keyBarRow, start);
    const int code = editField(d_.context(), input);
    d_.noteKeyCode(keycode::isLeaveKey(code) ? code : keycode::kTyped);
    field = input.fieldText;
    return code;
  }

  void search() {
    const int total = pages_ * rows_;
    auto line = [&](int m) { return translate(record(m)); };
    auto stop = [&] { return interrupted(); };
    for (;;) {
      const std::string prompt = "ENTER SEARCH (F1 Key - EXIT SEARCH) =>";
      bar(s_.screen.leftColumn, prompt);
      std::string field(20, '_');
      const int start = s_.screen.leftColumn + static_cast<int>(prompt.size());
      sc_.print(field);
      const int code = editSearch(field, start);
      if (code == keycode::kF2 || code == keycode::kF3) throw ReportEnded{code};
      if (code == keycode::kF1) return;
      const std::string text = searchTextOf(field);
      if (text.empty()) continue;
      const SearchResult first = findForward(line, 1, total, text, stop);
      if (first.found == 0 && !first.interrupted()) {
        d_.showMessage(text + " - NOT FOUND");
        return;
      }
      // The record found last (0 while none is) and where a forward search goes on: after the
      // lines shown, or where F1 stopped the search.
      int m = 0;
      int forwardFrom = first.stoppedAt;
      auto show = [&](const SearchResult& r) {
        if (r.found > 0) {
          m = r.found;
          showFound(m, text);
          forwardFrom = lastShown_ + 1;
        }
      };
      show(first);
      for (;;) {
        bar(15, "F-FORWARD    B-BACKWARD    E-END SEARCH");
        const std::string key = ask(false);
        if (d_.lastKeyCode() == keycode::kF1 || letter(key) == 'E') return;
        if (letter(key) == 'F') {
          const SearchResult r = findForward(line, forwardFrom, total, text, stop);
          show(r);
          if (r.interrupted()) forwardFrom = r.stoppedAt;
        }
        if (letter(key) == 'B')
          show(findBackward(line, m > 0 ? m : forwardFrom, rows_ - 2, text, stop));
      }
    }
  }

  CapturedPages& d_;
  SharedState& s_;
  Screen& sc_;
  const int rows_;
  int pages_ = 0;
  int lastShown_ = 0;
};

void runCaptureViewer(CapturedPages& pages) { CaptureViewer(pages).run(); }

}  // namespace lister
