// Random-access files of fixed-length records, read and written by record number (1-based),
// as the host database keeps its data, index and work files.
//
// Reading: a record past the end of the file reads as recordLength zero bytes, and the short
// tail of the last record reads padded with zero bytes, so damaged or short files never make a
// reader run off the end.  Writing: a record is padded with zero bytes or cut to the record
// length; writing past the end extends the file (the gap reads as zero bytes).
//
// Buffered for speed: a read-only file is taken whole on open, mapped or copied (the programs
// of a report share one image of each file: a file opened again unchanged, by device, inode,
// size and times, is not taken again); a file cut short by another process while its mapped
// image is read fails the read with FileError ReadError.  A writable one keeps a read
// block and coalesces sequential writes; a read sees every record written before it.  Writes
// reach the file at flush(), close(), or when the write buffer fills.  Because of the caches a
// file is open through one RecordFile at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_image.h"

namespace lister {

class RecordFile {
 public:
  enum class Mode {
    ReadOnly,   // the file must exist
    ReadWrite,  // created when missing, content kept
    Create,     // created or truncated to empty
  };

  RecordFile() = default;
  // Opens at once; see open().
  RecordFile(const std::filesystem::path& path, int recordLength, Mode mode);
  // Flushes what is pending; a failure there is lost, so call close() to see it.
  ~RecordFile();
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens a file (closing one already open).  recordLength must be 1..32767
  // (std::invalid_argument otherwise).  Throws FileError NotFound (ReadOnly, missing file),
  // AccessDenied, ReadError; anything but a regular file in its place (a directory, a FIFO, a
  // device) is ReadError for ReadOnly and WriteError otherwise.
  void open(const std::filesystem::path& path, int recordLength, Mode mode);
  bool isOpen() const { return fd_ >= 0; }
  int recordLength() const { return recordLength_; }
  const std::filesystem::path& path() const { return path_; }

  // Record n (1-based), recordLength bytes.  n < 1 throws FileError BadRecord; a file cut
  // short under its mapped image, ReadError.
  std::string get(std::int32_t recordNumber);
  // As get, into `out`, reusing its buffer (for loops that read record after record).
  void get(std::int32_t recordNumber, std::string& out);
  // Record n without a copy where it lies whole in a read-only file's image; otherwise (a
  // writable file, the short tail, past the end) it is copied into `spare` as get would, and
  // the view is of `spare`.  The view holds until the file is read, written or closed again.
  // Bytes of a mapped image may turn to zero bytes under the view if the file is cut short:
  // once the bytes needed are taken from it, checkTaken(view) tells whether they were the
  // file's.  Errors as get.
  std::string_view view(std::int32_t recordNumber, std::string& spare) {
    const auto length = static_cast<std::size_t>(recordLength_);
    if (recordNumber >= 1) {
      const std::size_t offset = static_cast<std::size_t>(recordNumber - 1) * length;
      if (offset + length <= whole_.size()) return {whole_.data() + offset, length};
    }
    return copyRecord(recordNumber, spare);
  }
  // Throws FileError ReadError when `record`, a view just given by view(), lies in a mapped
  // image of a file that was cut short under its bytes.
  void checkTaken(std::string_view record) const {
    // Bytes of a mapped image that vanished read as zero bytes, so only a record ending in one
    // needs a closer look.
    if (!record.empty() && record.back() == '\0') checkTakenEndingInZero(record);
  }
  // Writes record n (1-based).  FileError BadRecord for n < 1, AccessDenied for a read-only
  // file, DiskFull / WriteError when the bytes cannot be written.
  void put(std::int32_t recordNumber, std::string_view bytes);
  // The number of records, a short tail counting as one.
  std::int32_t recordCount() const;

  // Writes pending records to the file.
  void flush();
  // Flushes and closes; a no-op when not open.  Errors are thrown after the file is closed.
  void close();

 private:
  void flushPending();
  void loadBlock(std::int64_t offset);
  std::string_view copyRecord(std::int32_t recordNumber, std::string& out);
  void checkTakenEndingInZero(std::string_view record) const;
  void checkMappedRead(std::int64_t end) const;

  int fd_ = -1;
  std::filesystem::path path_;
  int recordLength_ = 0;
  Mode mode_ = Mode::ReadOnly;
  std::int64_t size_ = 0;  // logical size, pending writes included
  // Read cache: the whole file (read-only) or one block (writable).
  std::shared_ptr<const FileImage> image_;
  std::string_view whole_;  // the bytes of image_, read-only; empty otherwise
  std::string cache_;
  std::int64_t cacheOffset_ = 0;
  // Write buffer: one contiguous span not yet written.
  std::string pending_;
  std::int64_t pendingOffset_ = 0;
};

}  // namespace lister
