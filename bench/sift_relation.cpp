// Building the relation index of a view of three related files of 32,767 records: CUSTOMER
// (master), ORDERS related to it by CUSTNO (every order with its customer: type 3, "DUP"),
// and NOTES related to it by CUSTNO (type 2); and of the two-file view CUSTOMER + ORDERS alone.
//
//   sift_relation [DIR]
#include <cstdio>

#include "bench_run.h"

using namespace lister;
using namespace lister::bench;

namespace {

void addLine(SharedState& s, int r, const char* related, int relatedFile, const char* added,
             int addedFile, int type, bool dup) {
  auto& m = s.multi;
  m.relationFirstSlot.at(r) = 8;
  m.relationType.at(r) = type;
  m.relationDuplicates.at(r) = dup ? 1 : 0;
  m.relationFileNames.at(1, 8, r) = m.relationFileNames.at(2, 8, r) = related;
  m.relationFileNames.at(1, 9, r) = m.relationFileNames.at(2, 9, r) = added;
  m.relationFileNumber.at(8, r) = relatedFile;
  m.relationFileNumber.at(9, r) = addedFile;
  m.relationKeyNames.at(8, r) = "CUSTNO";
  m.relationKeyNames.at(9, r) = "CUSTNO";
}

double build(const fs::path& dir, int lines, int& tuples) {
  Environment env = environmentFor(dir);
  std::vector<double> times;
  for (int run = 0; run < 5; ++run) {
    SharedState s = customerReportState();
    s.handover.statusCode = 180;
    s.procedureRunState() = 1;  // unattended: no acknowledgement at the end
    s.multi.relationCount = lines;
    addLine(s, 1, "B:CUSTOMER", 1, "B:ORDERS", 2, 3, true);
    if (lines > 1) addLine(s, 2, "B:CUSTOMER", 1, "B:NOTES", 3, 2, false);
    s.multi.relationIndexName = "B:VIEW.CTR";
    auto start = std::chrono::steady_clock::now();
    runSift(s, env);
    times.push_back(elapsedMs(start));
    if (s.handover.statusCode != 122) {
      std::fprintf(stderr, "the build failed: %s\n", s.handover.statusCode == 120 ? "120" : "?");
      std::exit(1);
    }
    tuples = s.multi.tupleCount;
  }
  return median(times);
}

}  // namespace

int main(int argc, char** argv) {
  fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "lister_bench_db";
  if (!fs::exists(dir / "CUSTOMER.CTR")) buildDatabase(dir, 32767);
  writeFile(dir / "VIEW.CTR", std::string(kRecordBytes * 2, ' '));
  int tuples = 0;
  double three = build(dir, 2, tuples);
  std::printf("sift_relation: three files, %d tuples, median %.1f ms\n", tuples, three);
  double two = build(dir, 1, tuples);
  std::printf("sift_relation: two files, %d tuples, median %.1f ms, peak %ld KB\n", tuples, two,
              peakKilobytes());
  return 0;
}
