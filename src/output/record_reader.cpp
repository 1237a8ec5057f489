#include "output/record_reader.h"

#include <algorithm>

#include "formats/control_file.h"
#include "formats/format_error.h"
#include "formats/relation_index.h"
#include "platform/dos_path.h"
#include "platform/file_error.h"
#include "platform/file_ops.h"

namespace lister {

namespace {

int int16At(const std::string& bytes, size_t offset) {
  if (offset + 2 > bytes.size()) return 0;
  const int v = static_cast<unsigned char>(bytes[offset]) |
                (static_cast<unsigned char>(bytes[offset + 1]) << 8);
  return v >= 0x8000 ? v - 0x10000 : v;
}

bool allBlank(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

RecordReader::RecordReader(SharedState& state, Environment& env, ReportDevice& device,
                           ReaderHooks hooks)
    : s_(state), env_(env), d_(device), hooks_(std::move(hooks)) {
  const int files = std::clamp(s_.multi.fileCount, 1, SharedState::kMaxDataFiles);
  lastRead_.assign(static_cast<size_t>(files), 0);
  fieldsOfFile_.assign(static_cast<size_t>(files), {});
  const int items = std::min(s_.fields.fieldCount, s_.fields.fieldValue.size());
  for (int f = 1; f <= items; ++f) {
    int file = s_.fields.fieldAttr.at(f, attr::kFileNumber);
    const int usage = s_.fields.fieldAttr.at(f, attr::kUsageCode);
    const int position = s_.fields.fieldAttr.at(f, attr::kPosition);
    if (file == 0 && usage > 0 && usage != 11 && position <= 0) {
      computed_.push_back(f);
      continue;
    }
    // The items of a single screen may carry file number 0: they belong to its one file.
    if (file == 0 && files == 1) file = 1;
    if (file >= 1 && file <= files && position > 0)
      fieldsOfFile_[static_cast<size_t>(file - 1)].push_back(f);
  }
}

bool RecordReader::fail(const std::string& message) {
  d_.showMessage(message);
  close();
  return false;
}

bool RecordReader::openDataFiles() {
  const int files = static_cast<int>(lastRead_.size());
  dataFiles_.clear();
  dataFiles_.resize(static_cast<size_t>(files));
  for (int n = 1; n <= files; ++n) {
    const int slot = s_.multi.reportFileSource.at(1, n);
    const int line = s_.multi.reportFileSource.at(2, n);
    std::string stored;
    const auto& names = s_.multi.relationFileNames;
    if (slot >= 1 && slot <= names.size2() && line >= 1 && line <= names.size3())
      stored = names.at(1, slot, line);
    if (stored.empty() && n == 1) stored = s_.fields.dataFileName.substr(0, s_.fields.dataFileName.find('.'));
    stored = stored.substr(0, stored.find(' '));
    const std::string name =
        dataFileName(stored, ".DAT", s_.handover.dataDirectory, s_.handover.driveOverride);
    const int length = s_.multi.recordLength.at(n);
    try {
      if (length < 1) throw FileError(FileError::Kind::BadRecord, name, "record length");
      dataFiles_[static_cast<size_t>(n - 1)].open(env_.drives.resolveOrThrow(name), length,
                                                   RecordFile::Mode::ReadOnly);
    } catch (const FileError&) {
      return fail("06-CANNOT READ " + name);
    }
  }
  s_.multi.numbersPerRecord = s_.multi.tuplesPerGroup * s_.multi.groupsPerRecord * files;
  return true;
}

bool RecordReader::openUnsorted() {
  sorted_ = false;
  const std::string& stored = s_.multi.relationIndexName;
  const std::string name = stored.substr(0, std::min<size_t>(2, stored.size())) +
                           s_.handover.dataDirectory +
                           (stored.size() > 2 ? stored.substr(2) : std::string());
  try {
    relationIndex_.open(env_.drives.resolveOrThrow(name), 2 * s_.capacity.blockEntries,
                        RecordFile::Mode::ReadOnly);
  } catch (const FileError&) {
    return fail("06-CANNOT READ " + name);
  }
  if (!openDataFiles()) return false;
  s_.multi.relationRecord = s_.multi.relationCount + 1;
  s_.multi.relationPosition = 1;
  tupleCounter_ = 1;
  return true;
}

bool RecordReader::readSortControl() {
  const std::string name = s_.handover.dataPrefix + "CONTROL.SRT";
  ControlFile control;
  try {
    control = parseControlFile(readWholeFile(env_.drives.resolveOrThrow(name)));
  } catch (const FileError&) {
    d_.showMessage("59-CANNOT READ FILE " + s_.handover.dataPrefix + "CONTROL");
    return false;
  } catch (const FormatError&) {
    d_.showMessage("59-CANNOT READ FILE " + s_.handover.dataPrefix + "CONTROL");
    return false;
  }
  if (control.empty && control.pages.empty()) {
    s_.fields.pageCount = 0;
    return true;
  }
  s_.report.sortKeyLength = control.values.ctlKeyLength;
  s_.fields.ctlValue2 = control.values.ctlValue2;
  s_.fields.ctlPageSize = control.values.ctlPageSize;
  s_.fields.ctlValue6 = control.values.ctlValue6;
  const int pages = std::min(static_cast<int>(control.pages.size()), SharedState::kMaxIndexPages);
  s_.fields.pageCount = pages;
  for (int p = 1; p <= pages; ++p) {
    const PageDirectoryEntry& e = control.pages[static_cast<size_t>(p - 1)];
    s_.fields.pageDirectory.at(p, 1) = e.firstRecord;
    s_.fields.pageDirectory.at(p, 2) = e.count;
    s_.fields.pageDirectory.at(p, 3) = e.next;
  }
  return true;
}

bool RecordReader::openSorted() {
  sorted_ = true;
  const std::string name = s_.handover.dataPrefix + "INDEX.SRT";
  try {
    sortIndex_.open(env_.drives.resolveOrThrow(name), 2 * s_.capacity.blockEntries,
                    RecordFile::Mode::ReadOnly);
  } catch (const FileError&) {
    return fail("06-CANNOT READ " + name);
  }
  if (!openDataFiles()) return false;
  // A directory that cannot be read, or a geometry without whole entries per record, would
  // only deliver the records of an earlier run: the copy ends instead.
  if (!readSortControl()) {
    close();
    return false;
  }
  auto& f = s_.fields;
  f.entrySize = s_.report.sortKeyLength + 2 * static_cast<int>(lastRead_.size()) + 2;
  f.entriesPerRecord = f.entrySize > 0 ? 2 * s_.capacity.blockEntries / f.entrySize : 0;
  if (f.entriesPerRecord < 1 || s_.report.sortKeyLength < 1) {
    close();
    return false;
  }
  f.recordsPerPage = f.ctlPageSize / f.entriesPerRecord;
  if (f.entriesPerRecord * f.recordsPerPage < f.ctlPageSize) ++f.recordsPerPage;
  s_.multi.relationPosition = 1;
  pageInMemory_ = 0;
  return true;
}

void RecordReader::close() {
  relationIndex_ = RecordFile();
  sortIndex_ = RecordFile();
  dataFiles_.clear();
}

bool RecordReader::buildRecord(const std::vector<int>& recordNumbers) {
  for (int f : computed_) {
    const int length = std::max(s_.fields.fieldAttr.at(f, attr::kLength), 0);
    s_.fields.fieldValue.at(f) = std::string(static_cast<size_t>(length), ' ');
  }
  bool hasData = false;
  const int files = static_cast<int>(lastRead_.size());
  for (int n = 1; n <= files; ++n) {
    const int r = n <= static_cast<int>(recordNumbers.size()) ? recordNumbers[static_cast<size_t>(n - 1)] : 0;
    int& last = lastRead_[static_cast<size_t>(n - 1)];
    std::string record;
    if (r <= 0) {
      last = 0;
      record.assign(static_cast<size_t>(std::max(s_.multi.recordLength.at(n), 0)), ' ');
    } else if (r == last) {
      hasData = true;
      continue;
    } else {
      record = dataFiles_[static_cast<size_t>(n - 1)].get(r);
      last = r;
      d_.pollKeys(!sorted_);
    }
    for (int f : fieldsOfFile_[static_cast<size_t>(n - 1)]) {
      const int position = s_.fields.fieldAttr.at(f, attr::kPosition);
      const int length = std::max(s_.fields.fieldAttr.at(f, attr::kLength), 0);
      // A field that runs past its file's record is padded with blanks.
      std::string text = static_cast<size_t>(position) <= record.size()
                             ? record.substr(static_cast<size_t>(position - 1),
                                             static_cast<size_t>(length))
                             : std::string();
      text.resize(static_cast<size_t>(length), ' ');
      if (!allBlank(text)) hasData = true;
      s_.fields.fieldValue.at(f) = std::move(text);
    }
  }
  return hasData;
}

bool RecordReader::next() { return sorted_ ? nextSorted() : nextUnsorted(); }

bool RecordReader::nextUnsorted() {
  auto& m = s_.multi;
  const int files = static_cast<int>(lastRead_.size());
  const int perRecord = m.numbersPerRecord;
  if (perRecord < files || files < 1) return (m.recordReady = 0, false);
  for (;;) {
    if (tupleCounter_ > m.tupleCount) {
      m.recordReady = 0;
      return false;
    }
    if (m.relationPosition == 1 || m.relationPosition + files - 1 > perRecord ||
        numbers_.empty()) {
      try {
        numbers_ = unpackTupleRecord(relationIndex_.get(m.relationRecord), files, perRecord / files);
      } catch (const FormatError&) {
        numbers_.assign(static_cast<size_t>(perRecord), 0);
      }
      ++m.relationRecord;
      m.relationPosition = 1;
    }
    ++tupleCounter_;
    const auto first = numbers_.begin() + (m.relationPosition - 1);
    const std::vector<int> tuple(first, first + files);
    m.relationPosition += files;
    if (!buildRecord(tuple)) continue;
    if (hooks_.computeFields) hooks_.computeFields();
    if (!s_.query.queryText.empty() && hooks_.qualifies && !hooks_.qualifies()) continue;
    m.recordReady = 1;
    return true;
  }
}

bool RecordReader::nextSorted() {
  auto& f = s_.fields;
  auto& m = s_.multi;
  const int files = static_cast<int>(lastRead_.size());
  const int pages = std::min(f.pageCount, SharedState::kMaxIndexPages);
  int page = pages > 0 ? 1 : 0;
  int before = 0;  // entries of the pages walked so far
  for (int step = 1; step <= pages && page >= 1 && page <= pages; ++step) {
    const int count = std::max(f.pageDirectory.at(page, 2), 0);
    if (before + count >= m.relationPosition) {
      if (pageInMemory_ != page) {
        numbers_.clear();
        const int firstRecord = f.pageDirectory.at(page, 1);
        for (int r = 0; r < f.recordsPerPage; ++r) {
          const std::string bytes = sortIndex_.get(firstRecord + r);
          for (int j = 0; j < f.entriesPerRecord; ++j) {
            const size_t at = static_cast<size_t>(j * f.entrySize + 2 + s_.report.sortKeyLength);
            for (int n = 0; n < files; ++n) numbers_.push_back(int16At(bytes, at + 2 * static_cast<size_t>(n)));
          }
        }
        pageInMemory_ = page;
      }
      for (int e = std::max(m.relationPosition - before, 1); e <= count; ++e) {
        const size_t at = static_cast<size_t>((e - 1) * files);
        if (at + static_cast<size_t>(files) > numbers_.size()) break;
        const std::vector<int> tuple(numbers_.begin() + static_cast<long>(at),
                                     numbers_.begin() + static_cast<long>(at) + files);
        m.relationPosition = before + e + 1;
        if (!buildRecord(tuple)) continue;
        if (hooks_.computeFields) hooks_.computeFields();
        m.recordReady = 1;
        return true;
      }
    }
    before += count;
    page = f.pageDirectory.at(page, 3);
  }
  m.recordReady = 0;
  m.relationPosition = 1;
  return false;
}

}  // namespace lister
