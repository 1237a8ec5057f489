/*
 * Keeps the sums of a report per field and break level, and finds where one group of records ends
 * and the next begins. startTotals sizes the table, accumulate adds the current record to the
 * levels, totalValue reads a sum or average, and clearLevels resets the finished levels.
 * BreakTracker needs saveGroup first, since it sets up the key places, key map and kept texts that
 * detectBreak uses. After a break fieldValue holds the finished group's kept texts until
 * resumeAfterBreak, so accumulating in between would add the old record.
 */
#include "output/report_totals.h"

#include <algorithm>

#include "foundation/key_map.h"
#include "foundation/table_slots.h"
#include "foundation/usage_codes.h"

namespace lister {

namespace {

int attrOf(const SharedState& state, int field, int attribute) {
  return state.fields.fieldAttr.at(field, attribute);
}

}  // namespace

int totalKindOf(int usageCode) {
  // Tested first, so a COMPUTE code is recomputed whatever isTotalled says of it.
  if (usageCode == usagecode::kCompute || usageCode == usagecode::kComputeAverage)
    return totalkind::kRecomputed;
  return usagecode::isTotalled(usageCode) ? totalkind::kSummed : totalkind::kNone;
}

ReportTotals startTotals(const SharedState& state) {
  ReportTotals t;
  const int fields = std::max(state.fields.fieldCount, 0);
  t.counterColumn = fields + 1;
  t.grandLevel = std::max(state.report.breakCount, 0) + 1;
  // With 2 breaks grandLevel is 3, yet the table gets 6 levels; accumulate leaves the spare ones
  // at zero.
  t.totals = Table2<Decimal>(fields + 1, std::max(t.grandLevel, kMinTotalLevels));
  t.totalKind = Table1<int>(fields, 0);
  for (int f = 1; f <= fields; ++f) {
    t.totalKind.at(f) = totalKindOf(attrOf(state, f, attr::kUsageCode));
    if (t.totalKind.at(f) == totalkind::kNone) continue;
    if (state.report.fieldSelected.at(f) == 1) t.hasTotals = true;
    // hasTotals is already set here, so a selected field without a place in the record still
    // counts as totalled, though accumulate skips it.
    if (attrOf(state, f, attr::kPosition) != -1 && attrOf(state, f, attr::kLength) != 0)
      t.summedFields.push_back(f);
  }
  return t;
}

void accumulate(ReportTotals& t, const SharedState& state,
                std::span<const ValDigits* const> digits) {
  for (size_t i = 0; i < t.summedFields.size(); ++i) {
    const int f = t.summedFields[i];
    // digits runs parallel to summedFields, not to field numbers; a short list or a null entry
    // falls back to the field text.
    const Decimal x = i < digits.size() && digits[i] != nullptr
                          ? Decimal::fromDigits(*digits[i])
                          : Decimal::fromText(state.fields.fieldValue.at(f));
    for (int level = 1; level <= t.grandLevel; ++level) t.totals.at(f, level) += x;
  }
  static const Decimal one(1);
  for (int level = 1; level <= t.grandLevel; ++level) t.totals.at(t.counterColumn, level) += one;
}

void clearLevels(ReportTotals& t, int level) {
  for (int f = 1; f <= t.counterColumn; ++f)
    for (int l = 1; l <= std::min(level, t.totals.cols()); ++l) t.totals.at(f, l) = Decimal();
}

Decimal totalValue(const ReportTotals& t, const SharedState& state, int field, int level) {
  const Decimal& sum = t.totals.at(field, level);
  if (!usagecode::isAveraged(attrOf(state, field, attr::kUsageCode))) return sum;
  const Decimal& count = t.totals.at(t.counterColumn, level);
  return count > Decimal() ? sum / count : Decimal();
}

std::string_view BreakTracker::keyText(const SharedState& state, int level, size_t& length) const {
  const KeyPlace& place = places_.at(level);
  length = place.length;
  const std::string_view text = place.field != 0
                                    ? std::string_view(state.fields.fieldValue.at(place.field))
                                    : std::string_view();
  // With start 4, "ABCDE" yields "DE" and "AB" yields nothing; without the test substr could
  // throw.
  return place.start <= text.size() ? text.substr(place.start - 1, length) : std::string_view();
}

void BreakTracker::putKey(const SharedState& state, int level, std::string& key) const {
  size_t length = 0;
  key.assign(keyText(state, level, length));
  key.resize(length, ' ');
  keyMap_.apply(key);
}

bool BreakTracker::keyIs(const SharedState& state, int level, std::string_view key) const {
  size_t length = 0;
  const std::string_view text = keyText(state, level, length);
  if (key.size() != length) return false;
  // Pads and maps one character at a time, exactly as putKey does; if the two differed, unchanged
  // keys would look like breaks.
  for (size_t i = 0; i < length; ++i)
    if (keyMap_(i < text.size() ? text[i] : ' ') != key[i]) return false;
  return true;
}

void BreakTracker::saveGroup(const SharedState& state) {
  // Must precede the putKey calls below, which translate through it.
  keyMap_ = KeyMap(state);
  const int breaks = state.report.breakCount;
  const int fields = state.fields.fieldValue.size();
  const auto& b = state.report.breakFields;
  places_ = Table1<KeyPlace>(breaks);
  for (int k = 1; k <= breaks; ++k) {
    const int field = b.at(k, keyslot::kItem);
    places_.at(k) = {field >= 1 && field <= fields ? field : 0,
                     static_cast<size_t>(std::max(b.at(k, keyslot::kStart), 1)),
                     static_cast<size_t>(std::max(b.at(k, keyslot::kLength), 0))};
  }
  breakKey_ = Table1<std::string>(breaks);
  for (int k = 1; k <= breaks; ++k) putKey(state, k, breakKey_.at(k));
  keptFields_.clear();
  if (kept_ == Kept::AllFields) {
    for (int f = 1; f <= fields; ++f) keptFields_.push_back(f);
  } else {
    // Two levels may use parts of the same field; it is kept once, because a second swap would
    // undo the first.
    for (int k = 1; k <= breaks; ++k) {
      const int f = state.report.breakFields.at(k, keyslot::kItem);
      if (f >= 1 && f <= fields &&
          std::find(keptFields_.begin(), keptFields_.end(), f) == keptFields_.end())
        keptFields_.push_back(f);
    }
  }
  previousRecord_ = Table1<std::string>(fields);
  for (int f : keptFields_) previousRecord_.at(f) = state.fields.fieldValue.at(f);
}

int BreakTracker::detectBreak(SharedState& state) {
  int level = 0;
  // Searches from the outermost level inwards, so the first difference found covers all levels
  // inside it.
  for (int k = state.report.breakCount; k >= 1; --k) {
    if (!keyIs(state, k, breakKey_.at(k))) {
      level = k;
      break;
    }
  }
  auto& values = state.fields.fieldValue;
  if (level == 0) {
    for (int f : keptFields_) previousRecord_.at(f) = values.at(f);
    return 0;
  }
  // Runs before the swap, while fieldValue still holds the new record; levels above the break have
  // unchanged keys.
  for (int k = 1; k <= level; ++k) putKey(state, k, breakKey_.at(k));
  for (int f : keptFields_) std::swap(values.at(f), previousRecord_.at(f));
  return level;
}

void BreakTracker::resumeAfterBreak(SharedState& state) {
  auto& values = state.fields.fieldValue;
  for (int f : keptFields_) {
    // The swap brings the new record back, and the copy then makes it the previous record for the
    // next detectBreak.
    std::swap(values.at(f), previousRecord_.at(f));
    previousRecord_.at(f) = values.at(f);
  }
}

}  // namespace lister
