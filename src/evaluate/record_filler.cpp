#include "evaluate/record_filler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "evaluate/formula_evaluation.h"
#include "evaluate/record_layout.h"
#include "foundation/query_tokens.h"
#include "foundation/table_slots.h"

namespace lister {

RecordFiller::RecordFiller(SharedState& state, ControlBytes controls,
                           const std::optional<Table1<char>>& needed)
    : s_(state), controls_(controls) {
  const auto& fa = s_.fields.fieldAttr;
  auto isNeeded = [&needed](int f) { return !needed || (f <= needed->size() && needed->at(f)); };
  RecordLayout layout = recordLayout(s_);
  for (int f : layout.computed)
    if (isNeeded(f)) computed_.push_back(f);
  files_.resize(layout.itemsOfFile.size());
  for (size_t i = 0; i < files_.size(); ++i) {
    File& file = files_[i];
    for (int f : layout.itemsOfFile[i]) {
      const Slot slot{f, static_cast<size_t>(fa.at(f, attr::kPosition) - 1),
                      static_cast<size_t>(fa.at(f, attr::kLength))};
      if (isNeeded(f)) {
        file.slots.push_back(slot);
        file.lastItem = static_cast<size_t>(f);
        file.filled.begin = std::min(file.filled.begin, slot.offset);
        file.filled.end = std::max(file.filled.end, slot.offset + slot.length);
      }
      file.ranges.push_back({slot.offset, slot.offset + slot.length});
    }
    std::sort(file.ranges.begin(), file.ranges.end(),
              [](const Range& a, const Range& b) { return a.begin < b.begin; });
    std::vector<Range> merged;
    for (const Range& r : file.ranges) {
      if (!merged.empty() && r.begin <= merged.back().end)
        merged.back().end = std::max(merged.back().end, r.end);
      else
        merged.push_back(r);
    }
    file.ranges = std::move(merged);
    if (!file.ranges.empty()) file.probe = file.ranges.front().begin;
  }
}

void RecordFiller::blankComputedItems() {
  for (int f : computed_)
    s_.fields.fieldValue.at(f).assign(
        static_cast<size_t>(std::max(s_.fields.fieldAttr.at(f, attr::kLength), 0)), ' ');
}

void RecordFiller::blankFile(int n) {
  File& f = file(n);
  for (const Slot& slot : f.slots) s_.fields.fieldValue.at(slot.item).assign(slot.length, ' ');
  f.lastRead = 0;
}

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
constexpr std::uint64_t kBlanks = 32 * kOnes;

std::uint64_t wordAt(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}

bool isControlByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 32 || u == 127;
}

// Whether a byte of the word is below 32 or is 127: subtracting 32 from the word, or 1 from
// the word with every byte turned by 127, sets the high bit of such a byte, clear before.
bool holdsControlByte(std::uint64_t word) {
  const std::uint64_t turned = word ^ (127 * kOnes);
  return ((((word - kBlanks) & ~word) | ((turned - kOnes) & ~turned)) & kHighs) != 0;
}

// Whether bytes hold a control byte; eight are looked at a time, the last eight again where
// they overlap the words before.
bool holdsControlBytes(std::string_view bytes) {
  if (bytes.size() < 8) return std::any_of(bytes.begin(), bytes.end(), isControlByte);
  for (size_t i = 0; i + 8 <= bytes.size(); i += 8)
    if (holdsControlByte(wordAt(bytes.data() + i))) return true;
  return holdsControlByte(wordAt(bytes.data() + bytes.size() - 8));
}

// Whether a byte gives data: it is not a blank and, when control bytes are blanked, not one of
// those.
bool givesData(char c, ControlBytes controls) {
  return c != ' ' && !(controls == ControlBytes::Blanked && isControlByte(c));
}

// Copies a field's bytes.  Up to sixteen take two moves of eight, four or one byte, from the
// start and to the end, that may overlap; the longer ones a library call.
void copyBytes(char* to, const char* from, size_t n) {
  if (n >= 8 && n <= 16) {
    const std::uint64_t head = wordAt(from), tail = wordAt(from + n - 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4 && n < 8) {
    std::uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else if (n > 0 && n < 4) {
    const char head = from[0], middle = from[n / 2], tail = from[n - 1];
    to[0] = head;
    to[n / 2] = middle;
    to[n - 1] = tail;
  } else {
    std::memcpy(to, from, n);
  }
}

// The text of a field of `length` bytes at `offset`: the bytes of the record there, padded
// with blanks past its end.
[[gnu::noinline]] void placeText(std::string& text, std::string_view record, size_t offset,
                                 size_t length) {
  text.assign(record.substr(std::min(offset, record.size()), length));
  text.resize(length, ' ');
}

}  // namespace

bool RecordFiller::itemsHoldData(const File& f, std::string_view record) const {
  for (const Range& r : f.ranges) {
    if (r.begin >= record.size()) break;
    const std::string_view bytes = record.substr(r.begin, r.end - r.begin);
    size_t i = 0;
    while (i + 8 <= bytes.size() && wordAt(bytes.data() + i) == kBlanks) i += 8;
    for (; i < bytes.size(); ++i)
      if (givesData(bytes[i], controls_)) return true;
  }
  return false;
}

bool RecordFiller::fill(int n) {
  const File& f = file(n);
  const std::string_view record = record_;
  // Control bytes are blanked in the texts of a record that has some under its filled items.
  const bool blank =
      controls_ == ControlBytes::Blanked && f.filled.begin < record.size() &&
      holdsControlBytes(record.substr(f.filled.begin, f.filled.end - f.filled.begin));
  // The texts are found in the table once: for all the compiler knows, the copies into them
  // could change the table itself.
  std::vector<std::string>& texts = s_.fields.fieldValue.raw();
  if (f.lastItem > texts.size()) throw std::out_of_range("record filler: field table cut short");
  std::string* const text1 = texts.data();
  // A text of the field's length (every text after the first record) is overwritten in place;
  // a field that runs past the record is padded with blanks.
  for (const Slot& slot : f.slots) {
    std::string& text = text1[static_cast<size_t>(slot.item - 1)];
    if (text.size() == slot.length && slot.offset + slot.length <= record.size()) {
      copyBytes(text.data(), record.data() + slot.offset, slot.length);
    } else {
      placeText(text, record, slot.offset, slot.length);
    }
    if (blank) std::replace_if(text.begin(), text.end(), isControlByte, ' ');
  }
  // The file gives the tuple data when a byte of any of its items does; most records do at the
  // first byte of their first item.
  const bool hasData = (f.probe < record.size() && givesData(record[f.probe], controls_)) ||
                       itemsHoldData(f, record);
  if (source_) source_->checkTaken(record);
  return hasData;
}

Table1<char> neededItems(const SharedState& state, const std::vector<int>& read) {
  const int items = state.fields.fieldValue.size();
  Table1<char> needed(items, 0);
  Table1<char> computed(items, 0);
  for (int f : recordLayout(state).computed) computed.at(f) = 1;
  // A computed item marked needed has the items of its formula marked in turn.
  std::vector<int> formulas;
  auto mark = [&](int f) {
    if (f < 1 || f > items || needed.at(f)) return;
    needed.at(f) = 1;
    if (computed.at(f)) formulas.push_back(f);
  };
  for (int f : read) mark(f);
  const Table2<std::int32_t>& cond = state.query.queryCondition;
  if (cond.rows() >= SharedState::kConditionValues) {
    for (int c = 1; c <= cond.cols(); ++c) {
      auto markField = [&](int kind, int index) {
        const int k = cond.at(kind, c);
        if (k == querycode::kOperandText || k == querycode::kOperandNumber) mark(cond.at(index, c));
      };
      markField(conditionslot::kLeftKind, conditionslot::kLeftIndex);
      markField(conditionslot::kRightKind, conditionslot::kRightIndex);
    }
  }
  const Table3<std::int32_t>& operands = state.formula.formulaOperands;
  while (!formulas.empty()) {
    const int f = formulaNumber(state, formulas.back());
    formulas.pop_back();
    if (f < 1 || f > operands.size1() || operands.size3() < 2) continue;
    for (int e = 1; e <= operands.size2(); ++e)
      if (operands.at(f, e, operandslot::kLength) <= 0)
        mark(operands.at(f, e, operandslot::kStartOrItem));
  }
  return needed;
}

}  // namespace lister
