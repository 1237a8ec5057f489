/*
 * Checks the two halves of scripted input: parseKeyScript turns a text into key strings, and
 * ScriptConsole hands those keys out in order to code that waits or polls. The parser tests cover
 * named tokens, plain characters and rejected scripts. The console tests show which call may take
 * which key, what happens when the script runs out, and what the screen log records.
 */
#include "platform/script_console.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/keys.h"

namespace lister {
namespace {

using keys::extended;

// Keeps just the key string of each parsed entry, so results compare as plain strings.
std::vector<std::string> keyStrings(std::string_view script) {
  std::vector<std::string> out;
  for (const auto& k : parseKeyScript(script)) out.push_back(k.key);
  return out;
}

TEST(KeyScript, EveryNamedKey) {
  struct Case {
    const char* token;
    std::string key;
  } cases[] = {
      {"{F1}", extended(59)},
      {"{F4}", extended(62)},
      {"{F10}", extended(68)},
      {"{Enter}", "\r"},
      {"{Esc}", "\x1b"},
      {"{Bksp}", "\b"},
      {"{Tab}", "\t"},
      {"{Space}", " "},
      {"{Up}", extended(72)},
      {"{Down}", extended(80)},
      {"{Left}", extended(75)},
      {"{Right}", extended(77)},
      {"{Home}", extended(71)},
      {"{End}", extended(79)},
      {"{PgUp}", extended(73)},
      {"{PgDn}", extended(81)},
      {"{Ins}", extended(82)},
      {"{Del}", extended(83)},
      {"{Alt-F4}", extended(107)},
      {"{Alt-1}", extended(120)},
      {"{Alt-8}", extended(127)},
      {"{Alt-S}", extended(31)},
      {"{Alt-Q}", extended(16)},
      {"{alt-m}", extended(50)},
      {"{{", "{"},
      {"}", "}"},
  };
  for (const auto& c : cases) {
    auto got = keyStrings(c.token);
    // Must stop the test here on a mismatch, because got[0] on an empty result would read out of
    // bounds.
    ASSERT_EQ(got.size(), 1u) << c.token;
    EXPECT_EQ(got[0], c.key) << c.token;
  }
}

TEST(KeyScript, CharactersStandForThemselvesAndWhiteSpaceIsIgnored) {
  // The newline and tab only separate tokens; Enter reaches the result as "\r" because it is
  // written as {Enter}.
  EXPECT_EQ(keyStrings("AB c\n{Enter}\t1"), (std::vector<std::string>{"A", "B", "c", "\r", "1"}));
  EXPECT_EQ(keyStrings("Ç"), (std::vector<std::string>{"\x80"}));  // UTF-8 to its CP437 key
}

TEST(KeyScript, ErrorsNameTheToken) {
  for (const char* bad : {"{F11}", "{Alt-9}", "{Poll}", "ab{Enter", "{}"}) {
    try {
      parseKeyScript(bad);
      // ADD_FAILURE records the failure without throwing, so the catch below does not swallow it
      // and the loop goes on to the next token.
      ADD_FAILURE() << bad << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("key script"), std::string::npos) << bad;
    }
  }
  try {
    parseKeyScript("x{Bogus}");
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("{Bogus}"), std::string::npos);
  }
}

TEST(ScriptConsole, PollSeesOnlyPollKeysAndWaitTakesEither) {
  // {Poll} marks the key after it and is no key itself, so the script holds four keys: A, F3 for a
  // poll, B, and C for a poll.
  ScriptConsole con("A{Poll}{F3}B{Poll}C");
  EXPECT_EQ(con.pollKey(), "");  // A is typed at a prompt, not during a run
  EXPECT_EQ(con.waitKey(), "A");
  EXPECT_EQ(con.pollKey(), extended(keys::kF3));
  EXPECT_EQ(con.pollKey(), "");
  EXPECT_EQ(con.waitKey(), "B");
  EXPECT_EQ(con.waitKey(), "C");  // a poll key that comes first is taken by a wait too
  EXPECT_EQ(con.keysConsumed(), 4);
  EXPECT_EQ(con.pollKey(), "");
}

TEST(ScriptConsole, FlushKeepsTheScriptAndExhaustionThrows) {
  ScriptConsole con("x");
  con.flushKeys();
  EXPECT_EQ(con.waitKey(), "x");
  EXPECT_THROW(con.waitKey(), ScriptExhausted);
  EXPECT_EQ(con.keysLeft(), 0);
}

TEST(ScriptConsole, ScreenLogShowsTheScreenAtEveryWait) {
  std::ostringstream log;
  ScriptConsole con("a", ScriptOptions{2, 10, &log});
  con.screen().print("HELLO");
  con.waitKey();
  con.screen().locate(2, 1);
  con.screen().print("\xC9");
  // The failing wait still logs the screen first, which is why the log ends with a "key 1" entry.
  EXPECT_THROW(con.waitKey(), ScriptExhausted);
  EXPECT_EQ(log.str(), "=== key 0\nHELLO\n\n=== key 1\nHELLO\n╔\n");
}

}  // namespace
}  // namespace lister
