// The readers of outside text survive any bytes: they end, and they stay inside their input.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/basic_num.h"
#include "platform/cp437.h"
#include "platform/script_console.h"
#include "platform/text_file.h"

namespace lister {
namespace {

// An empty alphabet draws from all 256 byte values; testing for it first also keeps the modulo
// from dividing by zero. Lengths run from 0 to 63, so empty input can come up too.
std::string randomBytes(std::mt19937& rng, const std::string& alphabet) {
  std::string out(rng() % 64, ' ');
  for (char& c : out)
    c = alphabet.empty() ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
  return out;
}

TEST(AnyInput, TextReaderValuesAndLinesAlwaysEnd) {
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    // Even rounds use only quotes, commas, blanks, line ends and 0x1A around one letter, so these
    // meet far more often than they would in raw bytes.
    std::string bytes = randomBytes(rng, i % 2 ? "" : "\"a, \r\n\x1a");
    TextReader values(bytes), lines(bytes);
    size_t guard = 0;
    while (!values.atEnd() && ++guard < 1000) EXPECT_LE(values.readValue().size(), bytes.size());
    while (!lines.atEnd() && ++guard < 2000) EXPECT_LE(lines.readLine().size(), bytes.size());
    ASSERT_LT(guard, 2000u) << "no progress";
  }
}

TEST(AnyInput, NumbersScriptsAndUtf8) {
  std::mt19937 rng(11);
  for (int i = 0; i < 3000; ++i) {
    std::string bytes = randomBytes(rng, i % 2 ? "" : "+-.eEdD019 {}F");
    double v = basicVal(bytes);
    EXPECT_FALSE(std::isnan(v) || std::isinf(v)) << bytes;
    // A UTF-8 character takes at least one byte and gives one CP437 byte, so the result cannot
    // outgrow its input.
    EXPECT_FALSE(utf8ToCp437(bytes).size() > bytes.size());
    try {
      parseKeyScript(bytes);
    } catch (const std::invalid_argument&) {
      // a clear refusal is fine
    }
  }
}

}  // namespace
}  // namespace lister
