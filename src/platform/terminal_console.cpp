#include "platform/terminal_console.h"

#include <curses.h>
#include <fmt/format.h>
#include <langinfo.h>
#include <term.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace lister {

namespace {

// Text-mode colour numbers (blue = 1, red = 4) to curses colour numbers (red = 1, blue = 4).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// How long the byte after ESC may take to count as one Alt key with it.
constexpr int kAltDelayMs = 30;

// The terminal must come back to normal on every way out: the destructor, exit(), and the
// signals that end a process.  Only one TerminalConsole is active at a time.
volatile std::sig_atomic_t gActive = 0;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGABRT, SIGFPE};
struct sigaction gPrevious[sizeof kSignals / sizeof kSignals[0]];

// Sends a terminfo capability that curses does not manage itself (the cursor style).  putp()
// would leave it in stdio's buffer behind curses' own output until the program ends, so it is
// flushed at once; callers send it after refresh(), between whole sequences of curses.
void putCapability(const char* name, int param, bool withParam) {
  char* cap = tigetstr(const_cast<char*>(name));
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return;
  putp(withParam ? tiparm(cap, param) : cap);
  std::fflush(stdout);
}

void restoreTerminal() {
  if (!gActive) return;
  gActive = 0;
  putCapability("Se", 0, false);  // the terminal's own cursor style
  curs_set(1);
  endwin();
}

void onFatalSignal(int sig) {
  restoreTerminal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

std::string ext(int scanCode) { return keys::extended(scanCode); }

// Keys curses decodes through terminfo, to key strings.
std::string fromCursesKey(int code) {
  // Function keys: the terminfo convention numbers shifted keys F13.., control F25.., alt F49..
  // which line up with the keyboard's scan codes for the same combinations.
  for (int n = 1; n <= 10; ++n) {
    if (code == KEY_F(n)) return ext(keys::kF1 + n - 1);
    if (code == KEY_F(12 + n)) return ext(84 + n - 1);   // Shift-F1..F10
    if (code == KEY_F(24 + n)) return ext(94 + n - 1);   // Ctrl-F1..F10
    if (code == KEY_F(48 + n)) return ext(104 + n - 1);  // Alt-F1..F10 (Alt-F4 = 107)
  }
  if (code == KEY_F(11)) return ext(133);
  if (code == KEY_F(12)) return ext(134);
  switch (code) {
    case KEY_UP:
      return ext(keys::kUp);
    case KEY_DOWN:
      return ext(keys::kDown);
    case KEY_LEFT:
      return ext(keys::kLeft);
    case KEY_RIGHT:
      return ext(keys::kRight);
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND:
      return ext(keys::kHome);
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:
    case KEY_LL:
      return ext(keys::kEnd);
    case KEY_PPAGE:
    case KEY_A3:
      return ext(keys::kPgUp);
    case KEY_NPAGE:
    case KEY_C3:
      return ext(keys::kPgDn);
    case KEY_IC:
      return ext(keys::kIns);
    case KEY_DC:
      return ext(keys::kDel);
    case KEY_BACKSPACE:
      return std::string(1, keys::kBackspace);
    case KEY_ENTER:
      return std::string(1, keys::kEnter);
    case KEY_BTAB:
      return ext(15);
    default:
      break;
  }
  // Modified cursor keys have no fixed codes; terminfo names them ("kUP3" = Alt-Up, "kLFT5" =
  // Ctrl-Left).  Shift gives the plain key, as on the original keyboard.
  const char* name = keyname(code);
  if (name == nullptr) return "";
  static const std::map<std::string, std::map<char, int>> kModified = {
      {"kUP", {{'2', keys::kUp}, {'3', 152}, {'5', 141}}},
      {"kDN", {{'2', keys::kDown}, {'3', 160}, {'5', 145}}},
      {"kLFT", {{'2', keys::kLeft}, {'3', 155}, {'5', 115}}},
      {"kRIT", {{'2', keys::kRight}, {'3', 157}, {'5', 116}}},
      {"kHOM", {{'2', keys::kHome}, {'3', 151}, {'5', 119}}},
      {"kEND", {{'2', keys::kEnd}, {'3', 159}, {'5', 117}}},
      {"kPRV", {{'2', keys::kPgUp}, {'3', 153}, {'5', 132}}},
      {"kNXT", {{'2', keys::kPgDn}, {'3', 161}, {'5', 118}}},
      {"kIC", {{'2', keys::kIns}, {'3', 162}, {'5', 146}}},
      {"kDC", {{'2', keys::kDel}, {'3', 163}, {'5', 147}}},
  };
  std::string n(name);
  if (n.size() < 3) return "";
  auto base = kModified.find(n.substr(0, n.size() - 1));
  if (base == kModified.end()) return "";
  auto mod = base->second.find(n.back());
  return mod == base->second.end() ? "" : ext(mod->second);
}

// A character from the terminal to a key string: CP437 bytes, Backspace as 8, Enter as 13.
std::string fromCharacter(wint_t ch) {
  if (ch == 127 || ch == 8) return std::string(1, keys::kBackspace);
  if (ch == '\n' || ch == '\r') return std::string(1, keys::kEnter);
  if (ch < 128) return std::string(1, static_cast<char>(ch));
  auto b = unicodeToCp437(static_cast<char32_t>(ch));
  return b ? std::string(1, static_cast<char>(*b)) : "";
}

}  // namespace

TerminalConsole::TerminalConsole(int rows, int cols) : Console(rows, cols) {
  if (gActive) throw std::runtime_error("a terminal console is already active");
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw std::runtime_error("not a terminal: standard input and output must be a terminal");
  // The glyphs go out as UTF-8; a terminal session without a UTF-8 locale still gets them.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  if (newterm(nullptr, stdout, stdin) == nullptr)
    throw std::runtime_error("cannot start the terminal (is TERM set?)");
  gActive = 1;
  static bool atExitInstalled = false;
  if (!atExitInstalled) {
    std::atexit(restoreTerminal);
    atExitInstalled = true;
  }
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
    struct sigaction sa {};
    sa.sa_handler = onFatalSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(kSignals[i], &sa, &gPrevious[i]);
  }
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
  raw();  // Ctrl-C and Ctrl-S are keys here; the programs decide what they do
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  leaveok(stdscr, FALSE);
  curs_set(0);

  if (has_colors()) {
    start_color();
    colourCount_ = COLORS;
    sixteen_ = COLORS >= 16 && COLOR_PAIRS >= 129;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < (sixteen_ ? 16 : 8); ++fg) {
        short f = static_cast<short>(kCursesColour[fg & 7] + (fg >= 8 ? 8 : 0));
        init_pair(static_cast<short>(pairOf(fg, bg)), f, kCursesColour[bg]);
      }
  } else {
    colourCount_ = 0;
  }
  redrawAll();
}

TerminalConsole::~TerminalConsole() {
  restoreTerminal();
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
    sigaction(kSignals[i], &gPrevious[i], nullptr);
}

int TerminalConsole::pairOf(int fg, int bg) const {
  return sixteen_ ? 1 + bg * 16 + fg : 1 + bg * 8 + (fg & 7);
}

void TerminalConsole::redrawAll() {
  screen_.markAllChanged();
  clearok(stdscr, TRUE);
  present();
}

void TerminalConsole::present() {
  lastPresent_ = std::chrono::steady_clock::now();
  int height = 0, width = 0;
  getmaxyx(stdscr, height, width);
  if (height < screen_.rows() || width < screen_.cols()) {
    if (!tooSmall_) {
      tooSmall_ = true;
      curs_set(0);
      lastCursorMode_ = -1;
    }
    erase();
    std::string note = fmt::format("TERMINAL TOO SMALL: NEED {}x{}, HAVE {}x{}. F3 ENDS LISTER",
                                   screen_.cols(), screen_.rows(), width, height);
    mvaddnstr(0, 0, note.c_str(), width);
    refresh();
    return;
  }
  if (tooSmall_) {
    tooSmall_ = false;
    erase();
    screen_.markAllChanged();
  }
  if (screen_.anyChanged()) {
    for (int r = 1; r <= screen_.rows(); ++r)
      for (int c = 1; c <= screen_.cols(); ++c) {
        if (!screen_.changed(r, c)) continue;
        const Cell& cell = screen_.cell(r, c);
        int fg = cell.fg;
        attr_t attr = A_NORMAL;
        if (fg >= 16) {
          attr |= A_BLINK;
          fg -= 16;
        }
        short pair = 0;
        if (colourCount_ > 0) {
          pair = static_cast<short>(pairOf(fg, cell.bg & 7));
          if (!sixteen_ && fg >= 8) attr |= A_BOLD;
        } else {
          if (fg >= 8) attr |= A_BOLD;
          if (cell.bg != 0 && (fg & 7) == 0) attr |= A_REVERSE;
        }
        wchar_t glyph[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.ch)), L'\0'};
        cchar_t cc;
        setcchar(&cc, glyph, attr, pair, nullptr);
        mvadd_wch(r - 1, c - 1, &cc);
      }
    screen_.clearChanges();
  }
  // Cursor: a full-cell shape (the editor's normal cursor) as a block, any shorter one (the
  // half cell of insert mode, the underline) as an underline.
  int mode = 0;
  if (screen_.cursorVisible()) {
    maxCursorStop_ = std::max(maxCursorStop_, screen_.cursorStop());
    bool full = screen_.cursorStart() == 0 && screen_.cursorStop() >= maxCursorStop_;
    mode = full ? 2 : 1;
    move(screen_.row() - 1, screen_.col() - 1);
  }
  bool shapeChanged = mode != lastCursorMode_;
  if (shapeChanged) curs_set(mode);
  refresh();
  if (shapeChanged) {
    if (mode != 0) putCapability("Ss", mode == 2 ? 2 : 4, true);  // steady block / underline
    lastCursorMode_ = mode;
  }
}

std::string TerminalConsole::readKey(bool block) {
  nodelay(stdscr, block ? FALSE : TRUE);
  wint_t ch = 0;
  int r = get_wch(&ch);
  if (r == ERR) return "";
  if (r == KEY_CODE_YES) {
    if (ch == KEY_RESIZE) {
      redrawAll();
      return "";
    }
    return fromCursesKey(static_cast<int>(ch));
  }
  if (ch != 27) return fromCharacter(ch);

  // ESC alone, or ESC followed quickly by a key: the terminal's way of sending Alt+key.
  timeout(kAltDelayMs);
  wint_t next = 0;
  int r2 = get_wch(&next);
  nodelay(stdscr, block ? FALSE : TRUE);
  if (r2 == ERR) return std::string(1, keys::kEsc);
  if (r2 == KEY_CODE_YES) {
    if (next == static_cast<wint_t>(KEY_F(4))) return ext(keys::kAltF4);
    ungetch(static_cast<int>(next));  // not ours to combine: it follows the ESC on its own
    return std::string(1, keys::kEsc);
  }
  if (next >= '1' && next <= '8') return ext(keys::kAlt1 + static_cast<int>(next - '1'));
  if (next < 128) {
    int code = keys::altLetterScanCode(static_cast<char>(next));
    if (code > 0) return ext(code);
  }
  unget_wch(next);
  return std::string(1, keys::kEsc);
}

// While the terminal is too small the operator cannot see what a key would do: every key is
// dropped, except the two that end the program (the terminal is restored on the way out).
std::string TerminalConsole::keyWhileTooSmall(const std::string& key) {
  if (!tooSmall_ || key.empty()) return key;
  if (key == ext(keys::kF3)) throw ConsoleClosed(kExitF3);
  if (key == std::string(1, keys::kCtrlC)) throw ConsoleClosed(kExitInterrupted);
  return "";
}

std::string TerminalConsole::waitKey() {
  for (;;) {
    present();
    std::string key = keyWhileTooSmall(readKey(true));
    if (!key.empty()) return key;
  }
}

std::string TerminalConsole::pollKey() {
  // A long run polls between records and may show its progress: bring the display up to date
  // now and then, not at every poll.
  auto now = std::chrono::steady_clock::now();
  if (screen_.anyChanged() && now - lastPresent_ >= std::chrono::milliseconds(40)) present();
  // A run polls between records, tens of thousands of times a second, and every look at the
  // terminal is a system call: it is asked at most once a millisecond, soon enough for a key
  // to stop the run at once.
  if (now - lastPoll_ < std::chrono::milliseconds(1)) return "";
  lastPoll_ = now;
  return keyWhileTooSmall(readKey(false));
}

void TerminalConsole::flushKeys() { flushinp(); }

void TerminalConsole::beep() {
  Console::beep();
  ::beep();
}

}  // namespace lister
