// Whole runs over damaged files: each file kind the programs read is replaced in the sample by
// an empty file, half of itself, random bytes, itself with a count field set to 0, -1, 32767 or
// 2147483647, a directory and a FIFO; a run that reads it must end as runs end (status 0, or 3
// when its keys met a message they did not expect) - never with an internal error, a crash, a
// hang or an allocation beyond what the files could justify.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "scenarios/scenario_fixture.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LISTER_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LISTER_UNDER_ASAN 1
#endif

namespace lister::testing {
namespace {

namespace fs = std::filesystem;

// Builds ORDERS' relation index, then reports the view of the orders with all their lines on
// the screen, sorted on line value.
const std::string kBuildAndReport =
    "1ORDERS{Enter}B{Enter}"
    "23BN1{Enter}9{Enter}S9{Enter}DEMD{F3}{F3}{F3}{F3}";
// The same report on the index already built.
const std::string kReport = "23BN1{Enter}9{Enter}MD{F3}{F3}{F3}{F3}";
// The customer cards (a form with large letters) on printer 1.
const std::string kCustomerCards =
    "1CUSTOMER{Enter}Bxx"
    "21{Enter}BN"
    "MFS{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Enter}{Enter}BP{Enter}X6";
// The first procedure (its steps use the selection table BYSTATE).
const std::string kProcedure =
    "1ORDERS{Enter}B{Enter}"
    "51B{Enter}E6";
// Help at the report main menu.
const std::string kHelp = "{F4}{PgDn}{F3}{F3}";

struct Kind {
  const char* file;  // in the sample's folder
  std::string keys;
  int countField;  // text files: which number is the count (from 1); binary: -1 - byte offset
  bool buildFirst = false;  // the relation index is built before the file is damaged
};

std::ostream& operator<<(std::ostream& out, const Kind& k) { return out << k.file; }

const Kind kKinds[] = {
    {"data/SCREEN.ADM", kBuildAndReport, -1 - 0}, {"data/FORM.ADM", kCustomerCards, -1 - 0},
    {"data/ORDERS.SCR", kBuildAndReport, 1},      {"data/ORDLINE.DAT", kBuildAndReport, -1 - 0},
    {"data/ORDERS.CTL", kCustomerCards, 2},  // ORDERS joins CUSTOMER by a secondary index
    {"data/ORDERS.IND", kBuildAndReport, -1 - 0}, {"data/ORDLINE.CTL", kBuildAndReport, 2},
    {"data/ORDLINE.CTS", kBuildAndReport, 2},     {"data/ORDLINE.INS", kBuildAndReport, -1 - 0},
    {"data/ORDERS.CTR", kReport, -1 - 8, true},  // the header's tuple count
    {"data/BYSTATE.SEL", kProcedure, -1 - 0},     {"data/CUSTCARD.FRM", kCustomerCards, 1},
    {"data/CUSTRUN.PRC", kProcedure, 1},          {"prog/LISTHELP.HLP", kHelp, -1 - 0},
    {"prog/LETTERS.LOG", kCustomerCards, -1 - 0},
};

enum class Damage { Empty, Truncated, Random, Count, Directory, Fifo };

struct Variant {
  Damage damage;
  long count = 0;
  const char* name;
};

const Variant kVariants[] = {
    {Damage::Empty, 0, "zero-length"},
    {Damage::Truncated, 0, "truncated"},
    {Damage::Random, 0, "random"},
    {Damage::Count, 0, "count 0"},
    {Damage::Count, -1, "count -1"},
    {Damage::Count, 32767, "count 32767"},
    {Damage::Count, 2147483647, "count 2147483647"},
    {Damage::Directory, 0, "a directory"},
    {Damage::Fifo, 0, "a FIFO"},
};

// The file with its count field set: the countField-th number of a text file, or the 16-bit
// integer at a byte offset of a binary one (2147483647 keeps its low 16 bits).
std::string withCount(std::string bytes, int countField, long value) {
  if (countField < 0) {
    const size_t at = static_cast<size_t>(-1 - countField);
    if (bytes.size() < at + 2) bytes.resize(at + 2, '\0');
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
    return bytes;
  }
  size_t at = 0;
  for (int n = 1;; ++n) {
    at = bytes.find_first_of("0123456789", at);
    if (at == std::string::npos) return bytes;
    const size_t end = std::min(bytes.find_first_not_of("0123456789", at), bytes.size());
    if (n == countField) return bytes.replace(at, end - at, std::to_string(value));
    at = end;
  }
}

class DamagedFiles : public ScenarioTest, public ::testing::WithParamInterface<Kind> {
 protected:
  // Runs lister on the sample under a memory limit; a run that does not end in time is
  // killed and reported as status -2.
  RunResult runLimited(const std::string& keys) {
    std::vector<std::string> args = {std::string(LISTER_BINARY_DIR) + "/lister",
                                     "--config",
                                     (dir() / "lister.toml").string(),
                                     "--keys-text",
                                     keys,
                                     "--screen-log",
                                     (dir() / "screens.log").string(),
                                     "--today",
                                     "12/22/2026",
                                     "--host-function",
                                     "0"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string err = (dir() / "run.err").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
#ifdef LISTER_UNDER_ASAN
      // The sanitizer reserves its shadow memory up front, so it limits allocations itself.
      std::string options = "max_allocation_size_mb=512:hard_rss_limit_mb=2048";
      if (const char* old = ::getenv("ASAN_OPTIONS")) options = std::string(old) + ":" + options;
      ::setenv("ASAN_OPTIONS", options.c_str(), 1);
#else
      const rlimit memory{rlim_t{1} << 31, rlim_t{1} << 31};
      ::setrlimit(RLIMIT_AS, &memory);
#endif
      const int in = ::open("/dev/null", O_RDONLY), out = ::open("/dev/null", O_WRONLY),
                e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(e, 2);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    RunResult r;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int status = 0;
    for (;;) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        r.status = -2;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    r.log = dir().readFile("screens.log");
    r.errors = dir().readFile("run.err");
    return r;
  }

  void damage(const fs::path& path, const Variant& v, int countField, const std::string& good) {
    fs::remove_all(path);
    switch (v.damage) {
      case Damage::Empty:
        dir().writeFile(fs::relative(path, dir().path()).string(), "");
        break;
      case Damage::Truncated:
        dir().writeFile(fs::relative(path, dir().path()).string(), good.substr(0, good.size() / 2));
        break;
      case Damage::Random: {
        std::mt19937 rng(1234);
        std::string bytes(good.size(), '\0');
        for (char& c : bytes) c = static_cast<char>(rng());
        dir().writeFile(fs::relative(path, dir().path()).string(), bytes);
        break;
      }
      case Damage::Count:
        dir().writeFile(fs::relative(path, dir().path()).string(),
                        withCount(good, countField, v.count));
        break;
      case Damage::Directory:
        fs::create_directory(path);
        break;
      case Damage::Fifo:  // nobody ever writes to it: a reader that waits for one hangs
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    }
  }
};

TEST_P(DamagedFiles, EveryDamageEndsTheRunCleanly) {
  const Kind& kind = GetParam();
  const fs::path path = dir() / kind.file;
  if (kind.buildFirst) {
    ASSERT_EQ(runLimited("1ORDERS{Enter}B{Enter}{F3}").status, 0);
  }
  const std::string good = dir().readFile(kind.file);
  ASSERT_FALSE(good.empty());
  const fs::path keep = dir() / "kept";
  fs::create_directories(keep);
  fs::copy(dir().path() / "data", keep / "data", fs::copy_options::recursive);
  fs::copy(dir().path() / "prog", keep / "prog", fs::copy_options::recursive);
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    // Every variant starts from the sample as it was.
    for (const char* folder : {"data", "prog"}) {
      fs::remove_all(dir() / folder);
      fs::copy(keep / folder, dir() / folder, fs::copy_options::recursive);
    }
    damage(path, v, kind.countField, good);
    const RunResult r = runLimited(kind.keys);
    EXPECT_TRUE(r.status == 0 || r.status == 3) << "status " << r.status << "\n" << r.errors;
    EXPECT_EQ(r.errors.find("internal error"), std::string::npos) << r.errors;
  }
}

INSTANTIATE_TEST_SUITE_P(EachFileKind, DamagedFiles, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           std::string name = fs::path(info.param.file).filename().string();
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

}  // namespace
}  // namespace lister::testing
