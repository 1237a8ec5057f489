/*
 * Checks how the letters of a report step become output settings and how the batch size is
 * bounded.
 */
#include "sift/report_preparation.h"

#include <gtest/gtest.h>

namespace lister {
namespace {

TEST(ReportPreparation, OutputFromStepLetters) {
  struct Case {
    const char* letters;
    int code;
    int copies;
    bool wide;
    bool mark;
  };
  // The first letter picks the code and a number after it the copies. With ";F" the mark is set
  // and code 1 becomes -2, code 2 becomes 0. An unknown or absent letter gives the same result as
  // D.
  const Case cases[] = {
      {"D", 1, 1, false, false},     {"D;F", -2, 1, false, true}, {"P", 2, 1, false, false},
      {"P2;F", 0, 2, false, false},  {"P 3", 2, 3, false, false}, {"W", 2, 1, true, false},
      {"W5;F", 0, 5, true, false},   {"", 1, 1, false, false},    {"X", 1, 1, false, false},
      {"P250", 2, 99, false, false},                               // copies kept to 1..99
      {"P0", 2, 1, false, false},    {";D", 1, 1, false, false},   // ";" first: whole text
      {"P;", 2, 1, false, false},    {"X;D", 1, 1, false, false},  // letters after ";" ignored
      {"DP", 1, 1, false, false},
  };
  for (const Case& c : cases) {
    StepOutput out = outputFromLetters(c.letters);
    EXPECT_EQ(out.outputCode, c.code) << c.letters;
    EXPECT_EQ(out.printCopies, c.copies) << c.letters;
    EXPECT_EQ(out.widePrint, c.wide) << c.letters;
    EXPECT_EQ(out.markFormItems, c.mark) << c.letters;
  }
}

// The divisors fit the second argument plus twice the first: 10 + 2 and 96 + 4. In the last case
// 2000 / 3018 is 0, raised to 1.
TEST(ReportPreparation, BatchSize) {
  EXPECT_EQ(batchSizeFor(1, 10, 100), 100);  // 2000 / 12 = 166, page size wins
  EXPECT_EQ(batchSizeFor(2, 96, 100), 20);   // 2000 / 100
  EXPECT_EQ(batchSizeFor(9, 3000, 100), 1);
}

}  // namespace
}  // namespace lister
