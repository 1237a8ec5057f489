// Selection and sort of a 32,767-record file with a query and two keys (region ascending,
// balance descending) into INDEX.SRT / CONTROL.SRT.
//
//   sift_sort           on a database built in a private temporary folder (removed afterwards)
//   sift_sort DIR       in the folder DIR, which holds (or receives) the benchmark database
#include <cstdio>

#include "bench_folder.h"
#include "bench_run.h"

using namespace lister;
using namespace lister::bench;

namespace {

int timeSorts(const fs::path& dir) {
  const int n = 32767;
  if (!fs::exists(dir / "CUSTOMER.CTR")) buildDatabase(dir, n);
  Environment env = environmentFor(dir);
  std::vector<double> times;
  int entries = 0;
  for (int run = 0; run < 7; ++run) {
    SharedState s = customerReportState();
    s.multi.tupleCount = n;
    specifyRegionReport(s);
    auto start = std::chrono::steady_clock::now();
    ProgramName next = runSift(s, env);
    times.push_back(elapsedMs(start));
    if (next != ProgramName::ListPrnt) {
      std::fprintf(stderr, "the run did not reach LISTPRNT\n");
      return 1;
    }
    entries = s.fields.ctlNextEntry - 1;
  }
  // Every record, by name: at the usual page size the index outgrows the page directory.
  SharedState all = customerReportState();
  all.multi.tupleCount = n;
  all.report.sortKeys.at(1, 1) = 2;
  all.report.sortKeys.at(1, 2) = 1;
  all.report.sortKeys.at(1, 3) = 25;
  all.report.sortKeyLength = 25;
  auto start = std::chrono::steady_clock::now();
  if (runSift(all, env) != ProgramName::ListPrnt) {
    std::fprintf(stderr, "the sort of every record did not reach LISTPRNT\n");
    return 1;
  }
  std::printf("sift_sort: all %d records by name in %.1f ms, %d pages of %d entries\n",
              all.fields.ctlNextEntry - 1, elapsedMs(start), all.fields.ctlPageCount,
              all.fields.ctlPageSize);
  std::printf(
      "sift_sort: %d records read, %d selected and sorted, median %.1f ms, min %.1f ms, "
      "peak %ld KB\n",
      n, entries, median(times), *std::min_element(times.begin(), times.end()), peakKilobytes());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return inPrivateFolder(timeSorts);
  const fs::path dir = argc == 2 ? existingFolder(argv[1]) : fs::path();
  if (dir.empty()) return usageError("sift_sort [DIR]");
  return guarded([&] { return timeSorts(dir); });
}
