// The encoding of a compiled query: the tokens of setProgram besides conditions (> 0) and
// nested sets (-set), the operand kinds of a condition, and the comparison operators.
#pragma once

namespace lister::querycode {

inline constexpr int kTokenAnd = 11;
inline constexpr int kTokenOr = 12;

// Operand kinds (queryCondition values 1 and 5); 3 is reserved and never produced.
inline constexpr int kOperandText = 1;
inline constexpr int kOperandNumber = 2;
inline constexpr int kOperandLiteral = 4;

// Comparisons (queryCondition value 4).
enum Comparison : int {
  kEqual = 1,
  kLess = 2,
  kLessEqual = 3,
  kGreater = 4,
  kGreaterEqual = 5,
  kNotEqual = 6
};

}  // namespace lister::querycode
