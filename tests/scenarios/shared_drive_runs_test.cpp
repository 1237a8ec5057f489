// Operators sharing one data drive: two lister processes at once on the same files, runs killed
// at random moments, and writers that meet a full disk.  Every output is compared with the
// bytes the same run gives alone.
#include <algorithm>
#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "formats/admin_file.h"
#include "platform/file_lock.h"
#include "platform/temp_files.h"
#include "scenarios/scenario_fixture.h"

namespace lister::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const std::string kBlanks = "{Space}{Space}{Space}{Space}";
// CUSTORD (customers, their orders and payments) from "2. UPDATE AND RUN REPORT", unchanged.
const std::string kCustord = "22{Enter}BN";
// Printed from the main menu in one copy, then back to the host.
const std::string kPrint = "MP1{Enter}X6";
const std::string kSortedByNumber = kCustord + "1{Enter}2{Enter}3{Enter}S1{Enter}E" + kPrint;
const std::string kSortedByNameDown = kCustord + "1{Enter}2{Enter}3{Enter}S2{Enter}DE" + kPrint;
const std::string kNamesAndCities = kCustord + "1{Enter}2{Enter}3{Enter}" + kPrint;
const std::string kStatesAndLimits = kCustord + "4{Enter}5{Enter}" + kPrint;
// Tables saved under new names (typed over the offered one) on drive B.
const std::string kSaveTaba = kCustord + "2{Enter}5{Enter}S1{Enter}EVTABA" + kBlanks + "{Enter}BX6";
const std::string kSaveTabb = kCustord + "1{Enter}3{Enter}VTABB" + kBlanks + "{Enter}BX6";
// The relation indexes of CUSTOMER and ORDERS, and back to the host.
const std::string kBuildCustomer = "1CUSTOMER{Enter}Bxx6";
const std::string kBuildOrders = "1ORDERS{Enter}Bxx6";
// ORDDETL's ORDER NO, LINE NO (4 wide) and QUANTITY extracted into B:NEWX.DAT.
const std::string kExtractNewx =
    "43BN1{Enter}5{Enter}7{Enter}F5{Enter}P4{Enter}EMRNEWX{Enter}Bx";

class SharedDrive : public ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    // The second operator's printer 1 is PRINTER2.TXT, so that only the files under test are
    // shared between the two.
    std::string config = dir().readFile("lister.toml");
    const std::string first = "\"file:PRINTER1.TXT\", \"file:PRINTER2.TXT\"";
    config.replace(config.find(first), first.size(), "\"file:PRINTER2.TXT\", \"file:PRINTER1.TXT\"");
    dir().writeFile("other.toml", config);
    for (const std::string& keys : {kBuildCustomer, kBuildOrders})
      ASSERT_EQ(run(keys).status, 0) << keys;
  }

  RunOptions as(const std::string& name, const std::string& config = "lister.toml",
                long fileSizeLimit = 0) {
    RunOptions o;
    o.name = name;
    o.config = config;
    o.fileSizeLimit = fileSizeLimit;
    return o;
  }
  fs::path dataPath(const std::string& name) const { return dir() / ("data/" + name); }
  void removeData(const std::string& name) {
    std::error_code ec;
    fs::remove(dataPath(name), ec);
  }
  void removePrinters() {
    std::error_code ec;
    for (const char* p : {"PRINTER1.TXT", "PRINTER2.TXT"}) fs::remove(dir() / p, ec);
  }
  // Temporary files left in the data directory.
  std::vector<std::string> temporaries() const {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir() / "data"))
      if (temporaryOwner(e.path())) found.push_back(e.path().filename().string());
    return found;
  }

  // Both runs at once, `contested` held by the test for a moment first so that both must wait
  // for it; then they compete for it with each other.
  std::pair<RunResult, RunResult> together(const std::string& keysA, const RunOptions& a,
                                           const std::string& keysB, const RunOptions& b,
                                           const fs::path& contested) {
    std::optional<FileLock> held = FileLock::tryLock(contested, LockMode::Exclusive);
    EXPECT_TRUE(held);
    const pid_t first = startRun(keysA, a), second = startRun(keysB, b);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    held.reset();
    RunResult ra = finishRun(first, a), rb = finishRun(second, b);
    return {ra, rb};
  }
};

constexpr int kRounds = 20;

TEST_F(SharedDrive, SortedReportsWithDifferentSortsEachPrintTheirOwnRecords) {
  const RunOptions a = as("a"), b = as("b", "other.toml");
  ASSERT_EQ(run(kSortedByNumber).status, 0);
  const std::string byNumber = printer(1);
  removePrinters();
  ASSERT_EQ(run(kSortedByNameDown).status, 0);
  const std::string byNameDown = printer(1);
  ASSERT_NE(byNumber, byNameDown);
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    removePrinters();
    auto [ra, rb] =
        together(kSortedByNumber, a, kSortedByNameDown, b, dataPath("INDEX.SRT"));
    ASSERT_EQ(ra.status, 0) << ra.errors;
    ASSERT_EQ(rb.status, 0) << rb.errors;
    EXPECT_EQ(printer(1), byNumber);
    EXPECT_EQ(printer(2), byNameDown);
    for (const RunResult* r : {&ra, &rb})
      EXPECT_THAT(r->log, HasSubstr("170-WAITING FOR B:INDEX.SRT, IN USE BY ANOTHER REPORT - F3 "
                                    "TO CANCEL"));
  }
}

}  // namespace
}  // namespace lister::testing
