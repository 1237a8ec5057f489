#include "output/record_reader.h"

#include <algorithm>

#include "evaluate/record_layout.h"
#include "formats/byte_codec.h"
#include "formats/format_error.h"
#include "formats/relation_index.h"
#include "foundation/messages.h"
#include "foundation/table_slots.h"

namespace lister {

namespace {

// What a list report reads from its records itself, besides the query of unsorted data: its
// selected fields (columns and totals), its break fields and its computed fields.  A field
// that is not selected adds to totals that are never shown.
std::vector<int> listedFields(const SharedState& s) {
  std::vector<int> fields = recordLayout(s).computed;
  for (int f = 1; f <= s.fields.fieldCount; ++f)
    if (s.report.fieldSelected.at(f) != 0) fields.push_back(f);
  const auto& breaks = s.report.breakFields;
  for (int k = 1; k <= std::min(s.report.breakCount, breaks.rows()); ++k)
    fields.push_back(breaks.at(k, keyslot::kItem));
  return fields;
}

}  // namespace

RecordReader::RecordReader(SharedState& state, Environment& env, ReportDevice& device,
                           ReaderHooks hooks, ReportFields fields)
    : s_(state),
      env_(env),
      d_(device),
      hooks_(std::move(hooks)),
      filler_(state, ControlBytes::Blanked,
              fields == ReportFields::Listed
                  ? std::optional<Table1<char>>(neededItems(state, listedFields(state)))
                  : std::nullopt) {}

bool RecordReader::openUnsorted() {
  sorted_ = false;
  if (!openRelationFiles(s_, env_.drives, files_, d_)) return false;
  s_.multi.relationRecord = s_.multi.relationCount + 1;
  s_.multi.relationPosition = 1;
  tupleCounter_ = 1;
  return true;
}

bool RecordReader::openSorted() {
  sorted_ = true;
  // A directory that cannot be read, or a geometry without whole entries per record, would
  // only deliver the records of an earlier run: none are read instead.
  const bool ready =
      openSortResult(s_, env_.drives, files_, d_) && openDataFiles(s_, env_.drives, files_, d_) &&
      readSortControl(s_, env_.drives, d_) && s_.report.sortKeyLength > 0 && indexGeometry(s_);
  if (!ready) {
    close();
    return false;
  }
  s_.multi.relationPosition = 1;
  pageInMemory_ = 0;
  cursor_ = {};
  return true;
}

void RecordReader::close() { files_.close(); }

bool RecordReader::buildRecord(std::span<const int> recordNumbers) {
  filler_.blankComputed();
  bool hasData = false;
  for (int n = 1; n <= filler_.fileCount(); ++n) {
    const size_t i = static_cast<size_t>(n - 1);
    const int r = i < recordNumbers.size() ? recordNumbers[i] : 0;
    if (r <= 0) {
      filler_.blankFile(n);
      continue;
    }
    if (r == filler_.lastRead(n)) {
      hasData = true;
      continue;
    }
    if (r > files_.data[i].recordCount()) {
      reportBadData(sorted_ ? s_.multi.relationPosition - 1 : tupleCounter_ - 1, r,
                    reportDataFileName(s_, n));
      return false;
    }
    filler_.read(n, r, files_.data[i]);
    d_.pollKeys(!sorted_);
    if (filler_.fill(n)) hasData = true;
  }
  return hasData;
}

void RecordReader::reportBadData(int position, int record, const std::string& file) {
  if (hooks_.badData) hooks_.badData(badDataMessage(position, record, file));
}

bool RecordReader::next() { return sorted_ ? nextSorted() : nextUnsorted(); }

bool RecordReader::nextUnsorted() {
  auto& m = s_.multi;
  const int files = filler_.fileCount();
  const int perRecord = m.numbersPerRecord;
  if (perRecord < files || files < 1) return (m.recordReady = 0, false);
  for (;;) {
    // All tuples read.
    if (tupleCounter_ > m.tupleCount) {
      m.recordReady = 0;
      return false;
    }
    // The next record of the relation index when this one is used up.
    if (m.relationPosition == 1 || m.relationPosition + files - 1 > perRecord || numbers_.empty()) {
      // The tuples the header counts but the file does not hold are not read as empty ones.
      if (m.relationRecord > files_.relationIndex.recordCount()) {
        reportBadData(tupleCounter_, m.relationRecord, relationIndexFileName(s_));
        m.recordReady = 0;
        return false;
      }
      const std::string_view bytes = files_.relationIndex.view(m.relationRecord, spare_);
      try {
        numbers_ = unpackTupleRecord(bytes, files, perRecord / files);
      } catch (const FormatError&) {
        numbers_.assign(static_cast<size_t>(perRecord), 0);
      }
      files_.relationIndex.checkTaken(bytes);
      ++m.relationRecord;
      m.relationPosition = 1;
    }
    // The next tuple of the record.
    ++tupleCounter_;
    const std::span<const int> tuple(numbers_.data() + (m.relationPosition - 1),
                                     static_cast<size_t>(files));
    m.relationPosition += files;
    // The record of the tuple, its computed fields, the query.
    if (!buildRecord(tuple)) continue;
    if (hooks_.computeFields) hooks_.computeFields(filler_.computed());
    if (!s_.query.queryText.empty() && hooks_.qualifies && !hooks_.qualifies()) continue;
    m.recordReady = 1;
    return true;
  }
}

// The record-number parts of the entries that page `page` counts, in entry order; only the
// records holding them are read.
void RecordReader::readPage(int page) {
  const auto& f = s_.fields;
  const auto files = static_cast<size_t>(filler_.fileCount());
  const int perRecord = f.entriesPerRecord;
  const int count =
      std::clamp(f.pageDirectory.at(page, pageslot::kEntries), 0, perRecord * f.recordsPerPage);
  numbers_.resize(static_cast<size_t>(count) * files);
  int* to = numbers_.data();
  const int firstRecord = f.pageDirectory.at(page, pageslot::kFirstRecord);
  for (int e = 0; e < count; e += perRecord) {
    const std::string_view bytes = files_.sortIndex.view(firstRecord + e / perRecord, spare_);
    for (int j = 0; j < std::min(perRecord, count - e); ++j) {
      const size_t at = static_cast<size_t>(j * f.entrySize + 2 + s_.report.sortKeyLength);
      for (size_t p = at; p < at + 2 * files; p += 2)
        *to++ = p + 2 <= bytes.size() ? getInt16(bytes, p, "index entry") : 0;
    }
    files_.sortIndex.checkTaken(bytes);
  }
  pageInMemory_ = page;
}

bool RecordReader::nextSorted() {
  auto& f = s_.fields;
  auto& m = s_.multi;
  const int files = filler_.fileCount();
  const int pages = std::min(f.pageCount, f.pageDirectory.rows());
  int page = pages > 0 ? 1 : 0;
  int before = 0;  // entries of the pages walked so far
  int step = 1;
  // Every page before the cursor's ends before its first entry, so the walk from page 1 would
  // pass them all for a position after it.
  if (cursor_.page >= 1 && m.relationPosition > cursor_.before) {
    page = cursor_.page;
    before = cursor_.before;
    step = cursor_.step;
  }
  // The pages in their linked order, as many steps as there are pages.
  for (; step <= pages && page >= 1 && page <= pages; ++step) {
    const int count = std::max(f.pageDirectory.at(page, pageslot::kEntries), 0);
    if (before + count >= m.relationPosition) {
      cursor_ = {page, before, step};
      if (pageInMemory_ != page) readPage(page);
      // The entries of the page from the current position on.
      for (int e = std::max(m.relationPosition - before, 1); e <= count; ++e) {
        const size_t at = static_cast<size_t>((e - 1) * files);
        if (at + static_cast<size_t>(files) > numbers_.size()) break;
        const std::span<const int> tuple(numbers_.data() + at, static_cast<size_t>(files));
        m.relationPosition = before + e + 1;
        if (!buildRecord(tuple)) continue;
        if (hooks_.computeFields) hooks_.computeFields(filler_.computed());
        m.recordReady = 1;
        return true;
      }
    }
    before += count;
    page = f.pageDirectory.at(page, pageslot::kNextPage);
  }
  // The index is read to its end.
  m.recordReady = 0;
  m.relationPosition = 1;
  cursor_ = {};
  return false;
}

}  // namespace lister
