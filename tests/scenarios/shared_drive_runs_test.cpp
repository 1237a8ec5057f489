// Operators sharing one data drive: two lister processes at once on the same files, runs killed
// at random moments, and writers that meet a full disk.  Every output is compared with the
// bytes the same run gives alone.
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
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
using ::testing::Not;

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
const std::string kBuildOrders = "1ORDERS{Enter}Bx6";
// ORDDETL's ORDER NO, LINE NO (4 wide) and QUANTITY extracted into B:NEWX.DAT.
const std::string kExtractNewx = "43BN1{Enter}5{Enter}7{Enter}F5{Enter}P4{Enter}EMRNEWX{Enter}Bx";

class SharedDrive : public ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    // The second operator's printer 1 is PRINTER2.TXT, so that only the files under test are
    // shared between the two.
    std::string config = dir().readFile("lister.toml");
    const std::string first = "\"file:PRINTER1.TXT\", \"file:PRINTER2.TXT\"";
    config.replace(config.find(first), first.size(),
                   "\"file:PRINTER2.TXT\", \"file:PRINTER1.TXT\"");
    dir().writeFile("other.toml", config);
    unbuiltOrders_ = data("ORDERS.CTR");
    for (const std::string& keys : {kBuildCustomer, kBuildOrders})
      ASSERT_EQ(run(keys).status, 0) << keys;
  }

  // Kills the run of `keys` at seeded random moments of its course.  After each kill `check`
  // looks at what the run left; then a start of lister must remove every temporary file, and a
  // whole run again (after `reset`) must end with `status`, wait for no lock and give what
  // `expect` wants.
  void killAtRandomMoments(const std::string& keys, int status, unsigned seed,
                           const std::function<void()>& reset, const std::function<void()>& check,
                           const std::function<void()>& expect) {
    reset();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(run(keys).status, status);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
    expect();
    std::mt19937 moments(seed);
    std::uniform_int_distribution<long> at(0, took.count());
    for (int round = 0; round < kKills; ++round) {
      SCOPED_TRACE(round);
      reset();
      const pid_t pid = startRun(keys, as("killed"));
      std::this_thread::sleep_for(std::chrono::microseconds(at(moments)));
      killRun(pid);
      check();
      ASSERT_EQ(run("6").status, 0);
      EXPECT_EQ(temporaries(), std::vector<std::string>{});
      reset();
      RunResult again = run(keys);
      ASSERT_EQ(again.status, status) << again.errors;
      EXPECT_THAT(again.log, Not(HasSubstr("170-WAITING")));
      expect();
    }
  }

  static constexpr int kKills = 30;
  std::string unbuiltOrders_;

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

  // Both runs at once, `contested` held by the test until both show that they wait for it
  // (or, for a wait without a message, for a moment); then they compete for it with each other.
  std::pair<RunResult, RunResult> together(const std::string& keysA, const RunOptions& a,
                                           const std::string& keysB, const RunOptions& b,
                                           const fs::path& contested, bool shown = true) {
    std::optional<FileLock> held = FileLock::tryLock(contested, LockMode::Exclusive);
    EXPECT_TRUE(held);
    const pid_t first = startRun(keysA, a), second = startRun(keysB, b);
    auto waiting = [&](const RunOptions& o) {
      return dir().readFile(o.name + ".log").find("170-WAITING") != std::string::npos;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(shown ? 10 : 120));
    } while (shown && !(waiting(a) && waiting(b)) && std::chrono::steady_clock::now() < until);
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
    auto [ra, rb] = together(kSortedByNumber, a, kSortedByNameDown, b, dataPath("INDEX.SRT"));
    ASSERT_EQ(ra.status, 0) << ra.errors;
    ASSERT_EQ(rb.status, 0) << rb.errors;
    EXPECT_EQ(printer(1), byNumber);
    EXPECT_EQ(printer(2), byNameDown);
    for (const RunResult* r : {&ra, &rb})
      EXPECT_THAT(r->log, HasSubstr("170-WAITING FOR B:INDEX.SRT, IN USE BY ANOTHER REPORT - F3 "
                                    "TO CANCEL"));
  }
}

TEST_F(SharedDrive, TwoTableSavesBothStayRegistered) {
  const std::string formAdm = data("FORM.ADM");
  ASSERT_EQ(run(kSaveTaba).status, 0);
  ASSERT_EQ(run(kSaveTabb).status, 0);
  const std::string taba = data("TABA.SEL"), tabb = data("TABB.SEL");
  const size_t entries = parseAdminFile(data("FORM.ADM")).size();
  ASSERT_EQ(entries, parseAdminFile(formAdm).size() + 2);
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    dir().writeFile("data/FORM.ADM", formAdm);
    removeData("TABA.SEL");
    removeData("TABB.SEL");
    auto [ra, rb] = together(kSaveTaba, as("a"), kSaveTabb, as("b"), dataPath("FORM.ADM"), false);
    ASSERT_EQ(ra.status, 0) << ra.errors;
    ASSERT_EQ(rb.status, 0) << rb.errors;
    EXPECT_EQ(data("TABA.SEL"), taba);
    EXPECT_EQ(data("TABB.SEL"), tabb);
    const std::vector<AdminEntry> registered = parseAdminFile(data("FORM.ADM"));
    std::set<std::string> names;
    for (const AdminEntry& e : registered) names.insert(e.entryName);
    EXPECT_EQ(registered.size(), entries);
    EXPECT_TRUE(names.count("B:TABA    ") && names.count("B:TABB    "));
  }
}

TEST_F(SharedDrive, TwoExtractsToOneNameGiveOneWholeFileAndOneRefusal) {
  ASSERT_EQ(run(kExtractNewx).status, 3);  // the script ends at the field screen
  const std::string extracted = data("NEWX.DAT");
  ASSERT_FALSE(extracted.empty());
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    removeData("NEWX.DAT");
    auto [ra, rb] = together(kExtractNewx, as("a"), kExtractNewx, as("b"), dataPath("NEWX.DAT"));
    EXPECT_EQ(data("NEWX.DAT"), extracted);
    int done = 0, refused = 0;
    for (const RunResult* r : {&ra, &rb}) {
      EXPECT_EQ(r->status, 3) << r->errors;
      EXPECT_THAT(r->log, HasSubstr("170-WAITING FOR B:NEWX.DAT, IN USE BY ANOTHER EXTRACT"));
      done += r->log.find("RECORDS EXTRACTED") != std::string::npos;
      refused += r->log.find("37-B:NEWX.DAT ALREADY EXISTS") != std::string::npos;
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(refused, 1);
  }
}

TEST_F(SharedDrive, TwoReportsToOnePrinterFileKeepTheirPagesTogether) {
  ASSERT_EQ(run(kNamesAndCities).status, 0);
  const std::string first = printer(1);
  removePrinters();
  ASSERT_EQ(run(kStatesAndLimits).status, 0);
  const std::string second = printer(1);
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    removePrinters();
    auto [ra, rb] =
        together(kNamesAndCities, as("a"), kStatesAndLimits, as("b"), dir() / "PRINTER1.TXT");
    ASSERT_EQ(ra.status, 0) << ra.errors;
    ASSERT_EQ(rb.status, 0) << rb.errors;
    const std::string printed = printer(1);
    EXPECT_TRUE(printed == first + second || printed == second + first) << printed.size();
    for (const RunResult* r : {&ra, &rb})
      EXPECT_THAT(r->log, HasSubstr("170-WAITING FOR PRINTER 1, IN USE BY ANOTHER REPORT"));
  }
}

TEST_F(SharedDrive, BuildWaitsForTheReportReadingItsIndexAndTheReportForTheBuild) {
  const std::string built = data("CUSTOMER.CTR");
  ASSERT_EQ(run(kNamesAndCities).status, 0);
  const std::string report = printer(1);
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    removePrinters();
    auto [ra, rb] = together(kBuildCustomer, as("a"), kNamesAndCities, as("b", "other.toml"),
                             dataPath("CUSTOMER.CTR"));
    ASSERT_EQ(ra.status, 0) << ra.errors;
    ASSERT_EQ(rb.status, 0) << rb.errors;
    EXPECT_EQ(data("CUSTOMER.CTR"), built);
    EXPECT_EQ(printer(2), report);
    EXPECT_THAT(ra.log, HasSubstr("170-WAITING FOR B:CUSTOMER.CTR, IN USE BY ANOTHER OPERATOR"));
    EXPECT_THAT(rb.log, HasSubstr("170-WAITING FOR B:CUSTOMER.CTR, IN USE BY A RELATION BUILD"));
  }
}

TEST_F(SharedDrive, WaitingOperatorCancelsWithF3) {
  std::optional<FileLock> held = FileLock::tryLock(dataPath("INDEX.SRT"), LockMode::Exclusive);
  ASSERT_TRUE(held);
  // F3 while the report waits for the sort work files: back to the field screen, nothing printed.
  RunResult r = run(kCustord + "1{Enter}2{Enter}S1{Enter}EMP1{Enter}{Poll}{F3}X6");
  EXPECT_EQ(r.status, 0) << r.errors << r.lastScreen;
  EXPECT_THAT(r.log, HasSubstr("170-WAITING FOR B:INDEX.SRT, IN USE BY ANOTHER REPORT - F3 TO "
                               "CANCEL"));
  EXPECT_FALSE(fs::exists(dir() / "PRINTER1.TXT"));
}

TEST_F(SharedDrive, KilledBuildLeavesTheOldIndexOrTheNewOne) {
  const std::string built = data("ORDERS.CTR");
  ASSERT_NE(built, unbuiltOrders_);
  killAtRandomMoments(
      kBuildOrders, 0, 1901, [&] { dir().writeFile("data/ORDERS.CTR", unbuiltOrders_); },
      [&] {
        const std::string left = data("ORDERS.CTR");
        EXPECT_TRUE(left == unbuiltOrders_ || left == built);
      },
      [&] { EXPECT_EQ(data("ORDERS.CTR"), built); });
}

TEST_F(SharedDrive, KilledExtractLeavesNoFileOrTheWholeOne) {
  ASSERT_EQ(run(kExtractNewx).status, 3);
  const std::string extracted = data("NEWX.DAT");
  killAtRandomMoments(
      kExtractNewx, 3, 1902, [&] { removeData("NEWX.DAT"); },
      [&] {
        if (fs::exists(dataPath("NEWX.DAT"))) {
          EXPECT_EQ(data("NEWX.DAT"), extracted);
        }
      },
      [&] { EXPECT_EQ(data("NEWX.DAT"), extracted); });
}

TEST_F(SharedDrive, KilledSortIsMadeAgainByTheNextRun) {
  ASSERT_EQ(run(kSortedByNumber).status, 0);
  const std::string printed = printer(1), index = data("INDEX.SRT"), control = data("CONTROL.SRT");
  killAtRandomMoments(
      kSortedByNumber, 0, 1903, [&] { removePrinters(); }, [] {},
      [&] {
        EXPECT_EQ(printer(1), printed);
        EXPECT_EQ(data("INDEX.SRT"), index);
        EXPECT_EQ(data("CONTROL.SRT"), control);
      });
}

TEST_F(SharedDrive, KilledPrintedReportLeavesWholeBlocksAndPrintsAgain) {
  ASSERT_EQ(run(kNamesAndCities).status, 0);
  const std::string printed = printer(1);
  killAtRandomMoments(
      kNamesAndCities, 0, 1904, [&] { removePrinters(); },
      [&] { EXPECT_EQ(printed.substr(0, printer(1).size()), printer(1)); },
      [&] { EXPECT_EQ(printer(1), printed); });
}

TEST_F(SharedDrive, KilledTableSaveLeavesTableAndEntryTogetherOrALoadableTable) {
  const std::string formAdm = data("FORM.ADM");
  ASSERT_EQ(run(kSaveTaba).status, 0);
  const std::string registered = data("FORM.ADM"), table = data("TABA.SEL");
  killAtRandomMoments(
      kSaveTaba, 0, 1905,
      [&] {
        dir().writeFile("data/FORM.ADM", formAdm);
        removeData("TABA.SEL");
      },
      [&] {
        const std::string adm = data("FORM.ADM");
        EXPECT_TRUE(adm == formAdm || adm == registered);
        // An entry never names a table that is not there; a table may wait for its entry.
        if (adm == registered) {
          EXPECT_TRUE(fs::exists(dataPath("TABA.SEL")));
        }
        if (fs::exists(dataPath("TABA.SEL"))) {
          EXPECT_EQ(data("TABA.SEL"), table);
        }
      },
      [&] {
        EXPECT_EQ(data("FORM.ADM"), registered);
        EXPECT_EQ(data("TABA.SEL"), table);
      });
  // A table saved without its entry loads, and the next save registers it.
  dir().writeFile("data/FORM.ADM", formAdm);
  RunResult again = run(kCustord + "LTABA" + kBlanks + "{Enter}BVTABA" + kBlanks + "{Enter}BX6");
  ASSERT_EQ(again.status, 0) << again.errors << again.lastScreen;
  EXPECT_THAT(again.log, Not(HasSubstr("58-")));
  EXPECT_EQ(data("FORM.ADM"), registered);
}

// Every file the run writes is limited to this many bytes, as on a full disk: more than the
// screen it leaves, less than what each writer below writes.
constexpr long kFullDisk = 3000;

TEST_F(SharedDrive, FullDiskGivesAMessageAndLeavesEveryWritersFilesAsTheyWere) {
  ASSERT_EQ(run(kSortedByNumber).status, 0);
  removePrinters();
  const std::vector<std::string> kept = {"ORDERS.CTR", "FORM.ADM", "INDEX.SRT", "CONTROL.SRT"};
  std::map<std::string, std::string> before;
  for (const std::string& name : kept) before[name] = data(name);
  struct Case {
    std::string keys;  // ends at the message
    std::string message;
  };
  const Case cases[] = {
      {"1ORDERS{Enter}B", "60-CANNOT STORE FILE "},
      {kExtractNewx.substr(0, kExtractNewx.size() - 1),
       "135-FILE ERROR DURING EXTRACT, 0 RECORDS EXTRACTED"},
      {kCustord + "1{Enter}2{Enter}3{Enter}S2{Enter}EMP1{Enter}", "60-CANNOT STORE FILE "},
      {kCustord + "1{Enter}2{Enter}3{Enter}MP1{Enter}",
       "INSERT PAPER IN PRINTER AND PRESS ENTER KEY, PRESS F3 KEY TO ABORT"},
      {kCustord + "2{Enter}5{Enter}S1{Enter}EVTABA" + kBlanks + "{Enter}B", "57-B:TABA IS IN USE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const RunOptions limited = as("full", "lister.toml", kFullDisk);
    RunResult r = finishRun(startRun(c.keys, limited), limited);
    EXPECT_EQ(r.status, 3) << r.errors;
    EXPECT_THAT(r.lastScreen, HasSubstr(c.message)) << r.lastScreen;
    for (const std::string& name : kept) EXPECT_EQ(data(name), before[name]) << name;
    for (const char* absent : {"NEWX.DAT", "TABA.SEL", "RELATE.INR", "RELATE.DBS"})
      EXPECT_FALSE(fs::exists(dataPath(absent))) << absent;
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    // Whole pages only reach the printer file.
    const std::string printed = printer(1);
    EXPECT_TRUE(printed.empty() || printed.back() == '\f');
    removePrinters();
  }
}

TEST_F(SharedDrive, FullDiskLeavesTheFoldersOfTheHostWritersAsTheyWere) {
  const std::string screens = data("SCREEN.ADM"), customers = data("CUSTOMER.DAT");
  auto entries = [](const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
    return names;
  };
  const std::set<std::string> top = entries(dir().path()), files = entries(dir() / "data");
  // A new sample, the sample made again over itself, a data file imported from CSV.
  std::string csv = "CODE,NAME\n";
  for (int i = 1000; i < 1300; ++i)
    csv += std::to_string(i) + ",ITEM NUMBER " + std::to_string(i) + "\n";
  dir().writeFile("items.csv", csv);
  const std::vector<std::vector<std::string>> writers = {
      {"make-sample", (dir() / "again").string()},
      {"make-sample", dir().path().string()},
      {"import-csv", (dir() / "items.csv").string(), (dir() / "data").string(), "ITEMS"},
  };
  for (const auto& args : writers) {
    SCOPED_TRACE(args.back());
    EXPECT_NE(runTool(args, kFullDisk), 0);
    EXPECT_THAT(dir().readFile("tool.err"), HasSubstr("cannot write"));
    std::set<std::string> nowTop = entries(dir().path());
    nowTop.erase("items.csv");
    nowTop.erase("tool.err");
    EXPECT_EQ(nowTop, top);
    EXPECT_EQ(entries(dir() / "data"), files);
    EXPECT_EQ(data("SCREEN.ADM"), screens);
    EXPECT_EQ(data("CUSTOMER.DAT"), customers);
  }
  // Without the limit the import is whole and registered.
  ASSERT_EQ(runTool(writers[2]), 0) << dir().readFile("tool.err");
  EXPECT_TRUE(fs::exists(dataPath("ITEMS.DAT")));
  EXPECT_NE(data("SCREEN.ADM"), screens);
}

}  // namespace
}  // namespace lister::testing
