// A program in a real terminal: it runs inside a detached tmux server of its own; a test types
// with send-keys and reads the pane back, as text or with its colours.
#pragma once

#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/temp_dir.h"

namespace lister::testing {

// Runs a shell command and returns what it printed.
inline std::string runCommand(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// True when tmux and the terminfo entry of `term` are installed.
inline bool haveTmuxAndTerminfo(const std::string& term) {
  return std::system("tmux -V >/dev/null 2>&1") == 0 &&
         std::system(("infocmp " + term + " >/dev/null 2>&1").c_str()) == 0;
}

class TmuxSession {
 public:
  // Starts `command` (a shell command line without single quotes) in a window of cols x rows
  // whose terminal type is `term`, in a UTF-8 locale.
  TmuxSession(const std::string& command, const TempDir& tmp,
              const std::string& term = "tmux-256color", int cols = 80, int rows = 25)
      : socket_(fmt::format("lister-test-{}-{}", getpid(), nextSession())) {
    tmp.writeFile("tmux.conf", fmt::format("set -g default-terminal {}\n", term));
    runCommand(fmt::format(
        "tmux -L {} -f {} new-session -d -x {} -y {} -s run 'env LC_ALL=C.UTF-8 {}' 2>&1", socket_,
        (tmp / "tmux.conf").string(), cols, rows, command));
  }
  ~TmuxSession() { runCommand(fmt::format("tmux -L {} kill-server 2>/dev/null", socket_)); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  void resize(int cols, int rows) {
    runCommand(fmt::format("tmux -L {} resize-window -t run -x {} -y {}", socket_, cols, rows));
  }
  // Keys in send-keys notation: "F3", "Enter", "IC", or literal text.
  void send(const std::string& keys) {
    runCommand(fmt::format("tmux -L {} send-keys -t run {}", socket_, keys));
  }
  std::string capture(bool colours = false) {
    return runCommand(
        fmt::format("tmux -L {} capture-pane -p {} -t run", socket_, colours ? "-e" : ""));
  }
  // Everything the program writes to the terminal from now on is appended to `file`.
  void recordOutput(const std::filesystem::path& file) {
    runCommand(fmt::format("tmux -L {} pipe-pane -t run -o 'cat >> {}'", socket_, file.string()));
  }
  // Waits until the pane shows `text` (up to `seconds`, generous for loaded or sanitizer builds);
  // the pane as it was last seen.  With `colours` the pane is read with its SGR sequences, so
  // `text` may hold them.
  std::string waitFor(const std::string& text, int seconds = 10, bool colours = false) {
    return waitUntil(
        [&](const std::string& joined) { return joined.find(text) != std::string::npos; }, seconds,
        colours);
  }
  // Waits until `text` has left the pane.
  std::string waitForGone(const std::string& text, int seconds = 10) {
    return waitUntil(
        [&](const std::string& joined) { return joined.find(text) == std::string::npos; }, seconds,
        false);
  }

 private:
  template <typename Done>
  std::string waitUntil(Done done, int seconds, bool colours) {
    std::string pane;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    do {
      pane = capture(colours);
      std::string joined = pane;
      std::erase(joined, '\n');  // a text may wrap at the right edge
      if (done(joined)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return pane;
  }

  static int nextSession() {
    static std::atomic<int> count{0};
    return ++count;
  }
  std::string socket_;
};

}  // namespace lister::testing
