/*
 * Plays back a prepared list of keys in place of a keyboard. The constructor parses the whole
 * script, so a malformed one throws before the first key is given out. waitKey and pollKey then
 * share the index next_, which only moves forward: waitKey takes whatever key is next, pollKey
 * only one marked as polled. With a log stream set, each wait also records the screen.
 */
#include "platform/script_console.h"

#include <cctype>
#include <map>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace lister {

namespace {

// Key names of the script, spelled as written (compared case-insensitively).
const std::map<std::string, std::string>& namedKeys() {
  // Built once, on first use. Names are stored in upper case because the parser raises a name to
  // upper case before looking it up.
  static const std::map<std::string, std::string> table = [] {
    std::map<std::string, std::string> t;
    for (int n = 1; n <= 10; ++n) t["F" + std::to_string(n)] = keys::extended(keys::kF1 + n - 1);
    for (int n = 1; n <= 8; ++n)
      t["ALT-" + std::to_string(n)] = keys::extended(keys::kAlt1 + n - 1);
    for (char c = 'A'; c <= 'Z'; ++c)
      t[std::string("ALT-") + c] = keys::extended(keys::altLetterScanCode(c));
    t["ALT-F4"] = keys::extended(keys::kAltF4);
    t["ENTER"] = std::string(1, keys::kEnter);
    t["ESC"] = std::string(1, keys::kEsc);
    t["BKSP"] = std::string(1, keys::kBackspace);
    t["TAB"] = std::string(1, keys::kTab);
    t["SPACE"] = " ";
    t["UP"] = keys::extended(keys::kUp);
    t["DOWN"] = keys::extended(keys::kDown);
    t["LEFT"] = keys::extended(keys::kLeft);
    t["RIGHT"] = keys::extended(keys::kRight);
    t["HOME"] = keys::extended(keys::kHome);
    t["END"] = keys::extended(keys::kEnd);
    t["PGUP"] = keys::extended(keys::kPgUp);
    t["PGDN"] = keys::extended(keys::kPgDn);
    t["INS"] = keys::extended(keys::kIns);
    t["DEL"] = keys::extended(keys::kDel);
    return t;
  }();
  return table;
}

}  // namespace

std::vector<ScriptKey> parseKeyScript(std::string_view script) {
  std::vector<ScriptKey> out;
  bool polled = false;
  for (size_t i = 0; i < script.size();) {
    char c = script[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    std::string key;
    // Tested before the named form, or "{{" would be read as the start of a name. "{{F1}"
    // therefore gives the four keys "{", "F", "1" and "}".
    if (c == '{' && i + 1 < script.size() && script[i + 1] == '{') {
      key = "{";
      i += 2;
    } else if (c == '{') {
      size_t close = script.find('}', i);
      if (close == std::string_view::npos)
        throw std::invalid_argument("key script: unclosed \"{\" in \"" +
                                    std::string(script.substr(i, 20)) + "\"");
      std::string name(script.substr(i + 1, close - i - 1));
      std::string upper = name;
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      i = close + 1;
      // Adds no key itself; the flag waits for the next key, across any white space between them.
      if (upper == "POLL") {
        polled = true;
        continue;
      }
      auto it = namedKeys().find(upper);
      if (it == namedKeys().end())
        throw std::invalid_argument("key script: unknown key {" + name + "}");
      key = it->second;
    } else if (static_cast<unsigned char>(c) >= 0x80) {
      // A script is UTF-8; a character beyond ASCII is the key of its CP437 byte.
      size_t n = 1;
      // Takes in the continuation bytes (10xxxxxx) of the character, so a two-byte character such
      // as é gives n = 2 and becomes one key.
      while (i + n < script.size() && (static_cast<unsigned char>(script[i + n]) & 0xC0) == 0x80)
        ++n;
      key = utf8ToCp437(script.substr(i, n)).substr(0, 1);
      i += n;
    } else {
      key = std::string(1, c);
      ++i;
    }
    out.push_back(ScriptKey{std::move(key), polled});
    // The mark covers one key only.
    polled = false;
  }
  if (polled) throw std::invalid_argument("key script: {Poll} without a key after it");
  return out;
}

// The log stream is not owned and must outlive the console.
ScriptConsole::ScriptConsole(std::string_view script, ScriptOptions options)
    : Console(options.rows, options.cols), keys_(parseKeyScript(script)), log_(options.screenLog) {}

std::string ScriptConsole::waitKey() {
  present();
  // Logged before the check for a key, so the screen at which a script runs out is in the log too.
  if (log_) *log_ << "=== key " << next_ << "\n" << screen_.text();
  if (next_ >= keys_.size()) throw ScriptExhausted();
  return keys_[next_++].key;
}

void ScriptConsole::presentWhileBusy() {
  present();
  if (log_) *log_ << "=== wait " << next_ << "\n" << screen_.text() << std::flush;
}

std::string ScriptConsole::pollKey() {
  // An unmarked key blocks the marked ones behind it. With "{Poll}{Esc}x" the first poll gives
  // Esc, the second gives "", and x is left for waitKey.
  if (next_ < keys_.size() && keys_[next_].polled) return keys_[next_++].key;
  return "";
}

}  // namespace lister
