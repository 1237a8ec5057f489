// Usage codes (attribute 17 of an item): how the report totals an item.
#pragma once

namespace lister::usagecode {

inline constexpr int kNone = 0;           // no totals
inline constexpr int kTally = 1;          // computed item of the kind named by option 44
inline constexpr int kCompute = 2;        // computed item of the kind named by option 45
inline constexpr int kTotal = 4;          // numeric item, totalled
inline constexpr int kAverageOffset = 4;  // code + 4: the same with an average as well
inline constexpr int kTallyAverage = kTally + kAverageOffset;      // 5
inline constexpr int kComputeAverage = kCompute + kAverageOffset;  // 6
inline constexpr int kTotalAverage = kTotal + kAverageOffset;      // 8
inline constexpr int kLastTotalled = 10;                           // codes 1..10 are totalled
inline constexpr int kDate = 11;         // date item NN/NN/NNNN or NN/NN/NN
inline constexpr int kComputeDate = 12;  // date computed by a COMPUTE-DATE formula

inline constexpr bool isTotalled(int code) { return code >= 1 && code <= kLastTotalled; }
inline constexpr bool isAveraged(int code) {
  return code >= kTallyAverage && code <= kLastTotalled;
}
inline constexpr bool isDateUsage(int code) { return code > kLastTotalled; }

}  // namespace lister::usagecode
