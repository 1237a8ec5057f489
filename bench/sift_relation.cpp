// Building the relation index of a view of three related files of 32,767 records: CUSTOMER
// (master), ORDERS related to it by CUSTNO (every order with its customer: type 3, "DUP"),
// and NOTES related to it by CUSTNO (type 2); and of the two-file view CUSTOMER + ORDERS alone.
//
//   sift_relation           5 builds of each view, medians, on a database built in a private
//                           temporary folder (removed afterwards)
//   sift_relation DIR       the same in the folder DIR, which holds (or receives) the database
//   sift_relation run DIR   one build of the two-file view into DIR/VIEW.CTR, as a whole process
#include <cstdio>
#include <cstring>

#include "bench_folder.h"
#include "bench_run.h"

using namespace lister;
using namespace lister::bench;

namespace {

constexpr const char* kUsage = "sift_relation [DIR] | sift_relation run DIR";

double build(const fs::path& dir, int lines, int& tuples) {
  Environment env = environmentFor(dir);
  std::vector<double> times;
  for (int run = 0; run < 5; ++run) {
    SharedState s = orderViewState(lines);
    auto start = std::chrono::steady_clock::now();
    if (!buildRelations(s, env)) throw std::runtime_error("the relation build failed");
    times.push_back(elapsedMs(start));
    tuples = s.multi.tupleCount;
  }
  return median(times);
}

int timeBuilds(const fs::path& dir) {
  if (!fs::exists(dir / "VIEW.CTR")) buildDatabase(dir, 32767);
  int tuples = 0;
  double three = build(dir, 2, tuples);
  std::printf("sift_relation: three files, %d tuples, median %.1f ms\n", tuples, three);
  double two = build(dir, 1, tuples);
  std::printf("sift_relation: two files, %d tuples, median %.1f ms, peak %ld KB\n", tuples, two,
              peakKilobytes());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return inPrivateFolder(timeBuilds);
  if (argc == 2 && std::strcmp(argv[1], "run") != 0) {
    const fs::path dir = existingFolder(argv[1]);
    if (dir.empty()) return usageError(kUsage);
    return guarded([&] { return timeBuilds(dir); });
  }
  if (argc == 3 && std::strcmp(argv[1], "run") == 0) {
    const fs::path dir = existingFolder(argv[2]);
    if (dir.empty()) return usageError(kUsage);
    return guarded([&] {
      Environment env = environmentFor(dir);
      SharedState s = orderViewState(1);
      return buildRelations(s, env) ? 0 : 1;
    });
  }
  return usageError(kUsage);
}
