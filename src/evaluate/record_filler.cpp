#include "evaluate/record_filler.h"

#include <algorithm>

#include "evaluate/formula_evaluation.h"
#include "evaluate/record_layout.h"
#include "foundation/query_tokens.h"
#include "foundation/table_slots.h"

namespace lister {

RecordFiller::RecordFiller(SharedState& state, ControlBytes controls, const Table1<char>* needed)
    : s_(state), controls_(controls) {
  const auto& fa = s_.fields.fieldAttr;
  auto isNeeded = [needed](int f) { return !needed || (f <= needed->size() && needed->at(f)); };
  RecordLayout layout = recordLayout(s_);
  for (int f : layout.computed)
    if (isNeeded(f)) computed_.push_back(f);
  files_.resize(layout.itemsOfFile.size());
  for (size_t i = 0; i < files_.size(); ++i) {
    File& file = files_[i];
    for (int f : layout.itemsOfFile[i]) {
      const Slot slot{f, static_cast<size_t>(fa.at(f, attr::kPosition) - 1),
                      static_cast<size_t>(fa.at(f, attr::kLength))};
      if (isNeeded(f)) file.slots.push_back(slot);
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
  }
}

void RecordFiller::blankComputed() {
  for (int f : computed_)
    s_.fields.fieldValue.at(f).assign(
        static_cast<size_t>(std::max(s_.fields.fieldAttr.at(f, attr::kLength), 0)), ' ');
}

void RecordFiller::blankFile(int n) {
  File& f = file(n);
  for (const Slot& slot : f.slots) s_.fields.fieldValue.at(slot.item).assign(slot.length, ' ');
  f.lastRead = 0;
}

void RecordFiller::read(int n, int r, RecordFile& data) {
  File& f = file(n);
  const std::string_view record = data.view(r, spare_);
  f.lastRead = r;
  source_ = &data;
  record_ = record;
  if (controls_ == ControlBytes::Kept) return;
  // The bytes from the file's first field to its last, blanked as they are taken in one pass;
  // every byte is stored, so that the loop needs no branch.
  blanked_.resize(record.size());
  const char* from = record.data();
  char* to = blanked_.data();
  const size_t begin = f.ranges.empty() ? 0 : f.ranges.front().begin;
  const size_t end = f.ranges.empty() ? 0 : std::min(f.ranges.back().end, record.size());
  for (size_t i = begin; i < end; ++i) {
    const auto u = static_cast<unsigned char>(from[i]);
    to[i] = u < 32 || u == 127 ? ' ' : from[i];
  }
  data.checkTaken(record);
  record_ = blanked_;
  source_ = nullptr;
}

bool RecordFiller::fill(int n) {
  const File& f = file(n);
  const size_t size = record_.size();
  // A field that runs past the record is padded with blanks.  A text of the field's length
  // (every text after the first record) is overwritten in place.
  for (const Slot& slot : f.slots) {
    std::string& text = s_.fields.fieldValue.at(slot.item);
    if (slot.offset + slot.length <= size) {
      if (text.size() == slot.length)
        std::copy_n(record_.data() + slot.offset, slot.length, text.data());
      else
        text.assign(record_.substr(slot.offset, slot.length));
    } else {
      text.assign(record_.substr(std::min(slot.offset, size)));
      text.resize(slot.length, ' ');
    }
  }
  bool hasData = false;
  for (const Range& r : f.ranges) {
    if (r.begin >= size) break;
    if (record_.substr(r.begin, r.end - r.begin).find_first_not_of(' ') != std::string_view::npos) {
      hasData = true;
      break;
    }
  }
  if (source_) source_->checkTaken(record_);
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
