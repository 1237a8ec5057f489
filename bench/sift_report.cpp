// The whole report unattended, from the relation index to a printer file: the selection and
// sort of LISTSIFT (region NE or SW with a balance above 100.00, by region and descending
// balance) and the list report of LISTPRNT with a subtotal per region on printer 1, a file.
//
//   sift_report                 builds a database in a private temporary folder (removed
//                               afterwards) and times 7 reports
//   sift_report prepare DIR     builds the host files for DIR/CUSTOMER.DAT and DIR/ORDERS.DAT
//                               (generated when missing), untimed
//   sift_report run DIR         one report, as a whole process; the report goes to DIR/REPORT.PRN
//   sift_report join DIR        the printed join, as a whole process: the relation index of
//                               CUSTOMER with every order built, then the sorted list of every
//                               order with its customer to DIR/JOIN.PRN
//   sift_report split DIR       7 reports, the time of each program apart
#include <cstdio>
#include <string>

#include "bench_folder.h"
#include "bench_run.h"

using namespace lister;
using namespace lister::bench;

namespace {

// Runs LISTSIFT and then LISTPRNT on a specified report; false when a program did not end as an
// unattended report should.  The time of each program is added to siftMs and prntMs.
bool runReport(SharedState& s, Environment& env, double* siftMs = nullptr,
               double* prntMs = nullptr) {
  ScriptConsole console("");
  try {
    auto start = std::chrono::steady_clock::now();
    if (ListSift(s, console, env).run() != ProgramName::ListPrnt) return false;
    if (siftMs) *siftMs += elapsedMs(start);
    start = std::chrono::steady_clock::now();
    ListPrnt(s, console, env).run();
    if (prntMs) *prntMs += elapsedMs(start);
  } catch (const ScriptExhausted&) {
    std::fprintf(stderr, "the report waited for a key\n");
    return false;
  }
  return true;
}

// One report of the customers by region.
bool report(const fs::path& dir, double* siftMs = nullptr, double* prntMs = nullptr) {
  Environment env = environmentFor(dir);
  SharedState s = customerReportState();
  s.multi.tupleCount = customerCount(dir);
  specifyRegionReport(s);
  specifyRegionColumns(s);
  printUnattended(s, dir / "REPORT.PRN");
  return runReport(s, env, siftMs, prntMs);
}

// The relation index of CUSTOMER with ORDERS, then the list of every order with its customer.
bool printedJoin(const fs::path& dir) {
  Environment env = environmentFor(dir);
  SharedState s = orderViewState(1);
  if (!buildRelations(s, env)) return false;
  specifyJoinReport(s);
  printUnattended(s, dir / "JOIN.PRN");
  return runReport(s, env);
}

constexpr const char* kUsage = "sift_report [prepare|run|join|split DIR]";

// 7 reports, the median and the fastest.
int timeReports(const fs::path& dir) {
  if (!fs::exists(dir / "CUSTOMER.CTR")) buildDatabase(dir, 32767);
  std::vector<double> times;
  for (int run = 0; run < 7; ++run) {
    auto start = std::chrono::steady_clock::now();
    if (!report(dir)) return 1;
    times.push_back(elapsedMs(start));
  }
  std::printf(
      "sift_report: %d records, report of %lld bytes, median %.1f ms, min %.1f ms, peak %ld KB\n",
      customerCount(dir), static_cast<long long>(fileSize(dir / "REPORT.PRN")), median(times),
      *std::min_element(times.begin(), times.end()), peakKilobytes());
  return 0;
}

// 7 reports, the time of each program apart.
int splitReports(const fs::path& dir) {
  double sift = 0, prnt = 0;
  for (int run = 0; run < 7; ++run)
    if (!report(dir, &sift, &prnt)) return 1;
  std::printf("sift_report: LISTSIFT %.1f ms, LISTPRNT %.1f ms (means of 7)\n", sift / 7, prnt / 7);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return inPrivateFolder(timeReports);
  if (argc != 3) return usageError(kUsage);
  const std::string job = argv[1];
  if (job == "prepare") {
    if (argv[2][0] == '-') return usageError(kUsage);
    return guarded([&] {
      buildDatabase(fs::absolute(argv[2]), 32767);
      return 0;
    });
  }
  if (job != "run" && job != "join" && job != "split") return usageError(kUsage);
  const fs::path dir = existingFolder(argv[2]);
  if (dir.empty()) return usageError(kUsage);
  return guarded([&] {
    if (job == "run") return report(dir) ? 0 : 1;
    if (job == "join") return printedJoin(dir) ? 0 : 1;
    return splitReports(dir);
  });
}
