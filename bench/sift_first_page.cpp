// How soon the operator sees the first page of a sorted list report on the screen: from the key
// that starts the report (LISTASK hands over to LISTSIFT at once) to the first key the report
// waits for, when the first page is complete on the console and the viewer asks what next.
// That covers LISTSIFT's selection and sort of every tuple and LISTPRNT up to the end of its
// first screen page.  F3 there ends the report, and the next run starts afresh.
//
// The report: CUSTNO, NAME, CITY, REGION and BALANCE of every customer, sorted by region and
// descending balance, a subtotal of BALANCE per region; and the same with the query "region NE
// or SW with a balance above 100.00".
//
//   sift_first_page              on a database of 32,767 customers built in a private temporary
//                                folder (removed afterwards), 21 runs of each report
//   sift_first_page DIR [RUNS]   on the database prepared in DIR (sift_report prepare DIR),
//                                RUNS runs of each (default 21)
//   sift_first_page terminal ... the same on the terminal console (a pseudo-terminal), with
//                                the polls of the keyboard and the drawing of the page
//
// Each report is run twice untimed first; the first of those is shown apart as the cold run.
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "bench_folder.h"
#include "bench_run.h"
#include "output/list_prnt.h"
#include "platform/keys.h"
#include "platform/terminal_console.h"

using namespace lister;
using namespace lister::bench;

namespace {

constexpr const char* kUsage = "sift_first_page [terminal] [DIR [RUNS]]";
constexpr int kDefaultRuns = 21, kWarmUps = 2;

// The operator's console: at the first key wait of a run it brings the display up to date, notes
// the time and the screen, and answers F3.  Base is the key script console (nothing typed
// ahead, nothing drawn) or the terminal console, whose every poll asks the terminal for a key.
template <typename Base>
class FirstPageConsole : public Base {
 public:
  using Base::Base;

  void startRun() {
    start_ = std::chrono::steady_clock::now();
    waits_ = 0;
  }
  std::string waitKey() override {
    if (waits_++ == 0) {
      this->present();
      shownMs_ = elapsedMs(start_);
      page_ = this->screen();
    }
    return keys::extended(keys::kF3);
  }

  int waits() const { return waits_; }
  double shownMs() const { return shownMs_; }
  const Screen& page() const { return page_; }

 private:
  std::chrono::steady_clock::time_point start_;
  int waits_ = 0;
  double shownMs_ = 0;
  Screen page_;
};

// What is wrong with the screen at the first key wait, or "" for a complete first page: the
// date, the heading, detail lines on every row down to the end of the page, and the viewer's
// key bar.
std::string pageFault(const Screen& page, const SharedState& s) {
  if (page.rowBytes(s.screen.keyBarRow).find("S-SEARCH") == std::string::npos)
    return "the first key wait is not the viewer's";
  if (page.rowBytes(2).find("CUSTNO") == std::string::npos) return "no heading on row 2";
  for (int r = 4; r <= s.screen.lastRow - 3; ++r)
    if (page.rowBytes(r).find_first_not_of(' ') == std::string::npos)
      return "row " + std::to_string(r) + " of the page is blank";
  return "";
}

// One report up to its first page; the milliseconds to it.  Throws when the run did not go as
// an operator's would.
template <typename Base>
double firstPage(FirstPageConsole<Base>& console, const fs::path& dir, bool withQuery) {
  Environment env = environmentFor(dir);
  SharedState s = customerReportState();
  s.multi.tupleCount = customerCount(dir);
  if (withQuery)
    specifyRegionReport(s);
  else
    specifySortedReport(s);
  specifyRegionColumns(s);
  for (int f = 1; f <= s.fields.fieldCount; ++f)
    s.report.columnHeader.at(f) = s.fields.fieldCaption.at(f);
  s.report.reportStyle = 1;

  console.startRun();
  if (ListSift(s, console, env).run() != ProgramName::ListPrnt)
    throw std::runtime_error("LISTSIFT did not hand over to LISTPRNT");
  ListPrnt(s, console, env).run();
  if (console.waits() != 1)
    throw std::runtime_error("the report waited for " + std::to_string(console.waits()) +
                             " keys, not one");
  if (std::string fault = pageFault(console.page(), s); !fault.empty())
    throw std::runtime_error(fault + ":\n" + console.page().text());
  return console.shownMs();
}

// The value at fraction q of the sorted times.
double quantile(const std::vector<double>& sorted, double q) {
  return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5)];
}

template <typename Base>
std::string timeFirstPage(FirstPageConsole<Base>& console, const fs::path& dir, int runs,
                          bool withQuery) {
  const double cold = firstPage(console, dir, withQuery);
  for (int w = 1; w < kWarmUps; ++w) firstPage(console, dir, withQuery);
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) times.push_back(firstPage(console, dir, withQuery));
  std::sort(times.begin(), times.end());
  char line[300];
  std::snprintf(line, sizeof line,
                "first page%s, %s of %d tuples sorted: median %.2f ms, min %.2f, quartiles "
                "%.2f-%.2f, max %.2f ms, cold run %.2f ms (%d runs)\n",
                std::is_same_v<Base, TerminalConsole> ? " on a terminal" : "",
                withQuery ? "region query" : "every one", customerCount(dir), quantile(times, 0.5),
                times.front(), quantile(times, 0.25), quantile(times, 0.75), times.back(), cold,
                runs);
  return line;
}

template <typename Base>
std::string timeFirstPages(FirstPageConsole<Base>& console, const fs::path& dir, int runs) {
  if (!fs::exists(dir / "CUSTOMER.CTR")) buildDatabase(dir, 32767);
  std::string figures = timeFirstPage(console, dir, runs, false);
  return figures + timeFirstPage(console, dir, runs, true);
}

// With the key script console.
int scriptRuns(const fs::path& dir, int runs) {
  FirstPageConsole<ScriptConsole> console("");
  std::fputs(timeFirstPages(console, dir, runs).c_str(), stdout);
  return 0;
}

// On the terminal console, in a child process on a pseudo-terminal of 25 rows and 80 columns
// whose output is read and dropped; the child sends its figures back through a pipe.
int terminalRuns(const fs::path& dir, int runs) {
  int figures[2];
  if (pipe(figures) != 0) throw std::runtime_error("pipe failed");
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
  if (child < 0) throw std::runtime_error("forkpty failed");
  if (child == 0) {
    close(figures[0]);
    setenv("TERM", "xterm-256color", 1);
    int status = 0;
    std::string text;
    try {
      FirstPageConsole<TerminalConsole> console;
      text = timeFirstPages(console, dir, runs);
    } catch (const std::exception& e) {
      text = std::string(e.what()) + "\n";
      status = 1;
    }
    if (write(figures[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
      status = 1;
    _exit(status);
  }
  close(figures[1]);
  char buffer[4096];
  while (read(terminal, buffer, sizeof buffer) > 0) {
  }
  std::string text;
  for (ssize_t n; (n = read(figures[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  close(figures[0]);
  close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::fputs(text.c_str(), ok ? stdout : stderr);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const bool terminal = argc > 1 && std::strcmp(argv[1], "terminal") == 0;
  if (terminal) ++first;
  auto runIn = [&](const fs::path& dir, int runs) {
    return terminal ? terminalRuns(dir, runs) : scriptRuns(dir, runs);
  };
  if (argc == first)
    return inPrivateFolder([&](const fs::path& dir) { return runIn(dir, kDefaultRuns); });
  if (argc > first + 2) return usageError(kUsage);
  const fs::path dir = existingFolder(argv[first]);
  if (dir.empty()) return usageError(kUsage);
  int runs = kDefaultRuns;
  if (argc == first + 2) {
    char* end = nullptr;
    const long n = std::strtol(argv[first + 1], &end, 10);
    if (*end != '\0' || n < 1 || n > 10000) return usageError(kUsage);
    runs = static_cast<int>(n);
  }
  return guarded([&] { return runIn(dir, runs); });
}
