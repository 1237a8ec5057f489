// The totals table of a report copy and the control breaks of a sorted report.
//
// totals(f, level) holds, for every field f = 1 .. fieldCount, the running sum of its values
// at each break level, in decimal so that no sum of money is ever a cent off; column
// fieldCount + 1 counts the records.  Level 1 is the innermost
// break, level breakCount the outermost and level breakCount + 1 the grand total.  Averages are
// never divided inside the table: the printed value is worked out by totalValue(), so a value
// that is shown twice (or read again by a COMPUTE total) is never divided twice.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "evaluate/decimal_number.h"
#include "foundation/key_map.h"
#include "foundation/shared_state.h"
#include "foundation/table.h"
#include "platform/basic_num.h"

namespace lister {

// Levels the table always has room for (five break levels and the grand total).
constexpr int kMinTotalLevels = 6;

// totalKind of a field.
namespace totalkind {
inline constexpr int kNone = 0;        // not totalled
inline constexpr int kSummed = 1;      // totalled
inline constexpr int kRecomputed = 2;  // a COMPUTE field, recomputed from the other totals
}  // namespace totalkind

struct ReportTotals {
  Table2<Decimal> totals;  // (field 1..fieldCount+1, level)
  Table1<int> totalKind;   // per field: totalkind::
  // The fields each record adds to: totalled, with a place and a length in the record.
  std::vector<int> summedFields;
  bool hasTotals = false;  // some printed field is totalled
  int counterColumn = 1;   // fieldCount + 1
  int grandLevel = 1;      // breakCount + 1
};

// totalKind of a usage code: the totalled codes are summed, except a COMPUTE field (averaged
// or not), which is recomputed from the other totals when its total is printed.
int totalKindOf(int usageCode);

// A fresh, zeroed table with totalKind and hasTotals derived from the field table.
ReportTotals startTotals(const SharedState& state);

// Adds the current record (fieldValue) to every level.  `digits` may give, for the summed
// fields in their order, the digits of each text that the caller has read already (null for
// a text to be read here).
void accumulate(ReportTotals& t, const SharedState& state,
                std::span<const ValDigits* const> digits = {});

// Clears levels 1..level of every column, the counter included.
void clearLevels(ReportTotals& t, int level);

// The value a total shows at a level: averaged fields divided by the record counter of the
// level (0 for a group without records), to 34 significant digits, other fields as summed.
Decimal totalValue(const ReportTotals& t, const SharedState& state, int field, int level);

// Control breaks: the keys of the current group, and the field texts of the record before the
// current one, kept for the totals lines of the group it finishes.  Only the texts those lines
// can print are kept: the break fields of a list report, every field of a form report.
class BreakTracker {
 public:
  enum class Kept { AllFields, BreakFields };
  explicit BreakTracker(Kept kept = Kept::AllFields) : kept_(kept) {}

  // saveGroup: remembers the keys and the kept texts of the current record.
  void saveGroup(const SharedState& state);
  // detectBreak: the outermost level whose key changed with the current record (0 = none).
  // Without a break the current texts become the previous record.  With a break the current
  // texts are kept aside, the kept fields of fieldValue are given back the finished group's
  // texts (the totals are printed with them) and the keys of levels 1..k become those of the
  // new record.
  int detectBreak(SharedState& state);
  // After the totals of a break: the record that caused it becomes current again.
  void resumeAfterBreak(SharedState& state);

 private:
  // The text of the break key of level k in the current record and the key's `length` (the
  // text may be shorter: blanks make up the rest).
  std::string_view keyText(const SharedState& state, int level, size_t& length) const;
  // Writes the break key of level k of the current record into `key`.
  void putKey(const SharedState& state, int level, std::string& key) const;
  // The break key of level k of the current record is `key`.
  bool keyIs(const SharedState& state, int level, std::string_view key) const;

  Kept kept_;
  // Where the key of each level is: its field (0 for none), first character and length.
  struct KeyPlace {
    int field = 0;
    size_t start = 1, length = 0;
  };
  Table1<KeyPlace> places_;
  std::vector<int> keptFields_;  // field numbers, each once
  Table1<std::string> breakKey_;
  // The previous record's texts of the kept fields; during the totals of a break, the texts
  // of the record that caused it.
  Table1<std::string> previousRecord_;
  KeyMap keyMap_;  // the key map the keys are translated through
};

}  // namespace lister
