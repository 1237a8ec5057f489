// Whole runs of lister on a fresh copy of the sample database, started as an operator starts it:
// the lister program with the sample's configuration and a key script, every screen logged.
//
//   RunResult r = run("12{Enter}...", 0);       // host function 0: the report main menu
//   EXPECT_EQ(r.status, 0);
//   EXPECT_THAT(r.screen(3), HasSubstr("REPORT VIEWS"));   // the screen at the 3rd key wait
//   EXPECT_THAT(data("INDEX.SRT"), ...);
#pragma once

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/temp_dir.h"

namespace lister::testing {

// One finished run.
struct RunResult {
  int status = -1;
  std::string log;         // every screen at every key wait, each after "=== key N"
  std::string lastScreen;  // the screen when the run ended
  std::string errors;      // what lister wrote to stderr

  // The screen shown while the program waited for key N+1 (N keys consumed); "" if none.
  std::string screen(int keysConsumed) const {
    const std::string mark = "=== key " + std::to_string(keysConsumed) + "\n";
    size_t at = log.find(mark);
    if (at == std::string::npos) return {};
    at += mark.size();
    size_t end = log.find("=== key ", at);
    return log.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
  // Every logged screen that contains `text`, as their key numbers.
  std::vector<int> screensWith(const std::string& text) const {
    std::vector<int> found;
    size_t at = 0;
    while ((at = log.find("=== key ", at)) != std::string::npos) {
      int n = std::stoi(log.substr(at + 8));
      if (screen(n).find(text) != std::string::npos) found.push_back(n);
      at += 8;
    }
    return found;
  }
};

class ScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string tool = std::string(LISTER_BINARY_DIR) + "/lister-tool";
    ASSERT_EQ(spawnAndWait({tool, "make-sample", dir_.path().string()}, dir_ / "make.err"), 0)
        << dir_.readFile("make.err");
  }

  // Runs lister on the sample with the key script.  `hostFunction` as the host menu would
  // start the subsystem (std::nullopt: the host menu itself).
  RunResult run(const std::string& keys, std::optional<int> hostFunction = 0,
          std::vector<std::string> extra = {}) {
    return runIn(dir_.path(), keys, hostFunction, std::move(extra));
  }
  // The same on the database of another folder (its lister.toml).
  RunResult runIn(const std::filesystem::path& folder, const std::string& keys,
                  std::optional<int> hostFunction = 0, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {std::string(LISTER_BINARY_DIR) + "/lister",
                                     "--config", (folder / "lister.toml").string(),
                                     "--keys-text", keys,
                                     "--screen-log", (dir_ / "screens.log").string(),
                                     "--screen-out", (dir_ / "last.txt").string(),
                                     "--today", "12/22/2026"};
    if (hostFunction) {
      args.push_back("--host-function");
      args.push_back(std::to_string(*hostFunction));
    }
    args.insert(args.end(), extra.begin(), extra.end());
    RunResult r;
    r.status = spawnAndWait(args, dir_ / "run.err");
    r.log = dir_.readFile("screens.log");
    r.lastScreen = dir_.readFile("last.txt");
    r.errors = dir_.readFile("run.err");
    return r;
  }

  // A program run to its end: its status and what it wrote.
  struct Ran {
    int status = -1;
    std::string out, errors;
  };
  Ran runProgram(const std::vector<std::string>& args) {
    Ran r;
    r.status = spawnAndWait(args, dir_ / "program.err", dir_ / "program.out");
    r.out = dir_.readFile("program.out");
    r.errors = dir_.readFile("program.err");
    return r;
  }
  // lister on the sample's configuration, without a key script, with the arguments after it.
  Ran runLister(std::vector<std::string> args) {
    args.insert(args.begin(), {std::string(LISTER_BINARY_DIR) + "/lister", "--config",
                               (dir_ / "lister.toml").string(), "--today", "12/22/2026"});
    return runProgram(args);
  }
  // lister-tool with the arguments: its status, and what it wrote in `errors` and `out`.
  int tool(std::vector<std::string> args, std::string* errors = nullptr,
           std::string* out = nullptr) {
    args.insert(args.begin(), std::string(LISTER_BINARY_DIR) + "/lister-tool");
    const Ran r = runProgram(args);
    if (errors) *errors = r.errors;
    if (out) *out = r.out;
    return r.status;
  }

  // A file of the sample's data drive (B:).
  std::string data(const std::string& name) const { return dir_.readFile("data/" + name); }
  bool dataExists(const std::string& name) const {
    return std::filesystem::exists(dir_ / ("data/" + name));
  }
  // What printer n received: the sample's printers are files beside lister.toml.
  std::string printer(int n) const { return dir_.readFile("PRINTER" + std::to_string(n) + ".TXT"); }
  const TempDir& dir() const { return dir_; }

 protected:
  // Runs a program to its end with its standard output into `out` and its errors into `err`;
  // its exit status.
  static int spawnAndWait(const std::vector<std::string>& args, const std::filesystem::path& err,
                          const std::filesystem::path& out = "/dev/null") {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  TempDir dir_;
};

}  // namespace lister::testing
