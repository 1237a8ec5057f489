#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "platform/file_error.h"
#include "platform/file_ops.h"

namespace lister {

namespace {

constexpr std::int64_t kBlockSize = 64 * 1024;
constexpr size_t kMaxPending = 256 * 1024;

void readFully(int fd, std::int64_t offset, char* out, std::int64_t length,
               const std::filesystem::path& path) {
  std::int64_t done = 0;
  while (done < length) {
    ssize_t n = ::pread(fd, out + done, static_cast<size_t>(length - done),
                        static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw errnoError(errno, FileError::Kind::ReadError, path, "cannot read");
    }
    if (n == 0) {  // the file got shorter under us: the rest reads as zero bytes
      std::memset(out + done, 0, static_cast<size_t>(length - done));
      break;
    }
    done += n;
  }
}

// The copies of the files last read whole, so that the next program of a report reads its
// files from memory (a mapped image is not kept: the system keeps its pages).  An image is
// kept only for a file whose last change is older than
// kSettledSeconds: a change within the same tick of the file system's clock could leave its
// times as they were.
constexpr std::size_t kKeptImages = 12;
constexpr std::size_t kKeptBytes = std::size_t{64} << 20;
constexpr time_t kSettledSeconds = 2;

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  explicit FileIdentity(const struct stat& st)
      : device(st.st_dev),
        inode(st.st_ino),
        size(st.st_size),
        modified(st.st_mtim),
        changed(st.st_ctim) {}
  bool operator==(const FileIdentity& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
  bool settled() const {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - modified.tv_sec >= kSettledSeconds;
  }
};

class KeptImages {
 public:
  std::shared_ptr<const FileImage> find(const FileIdentity& id) {
    std::lock_guard<std::mutex> guard(lock_);
    for (const Kept& k : kept_)
      if (k.id == id) return k.image;
    return nullptr;
  }
  void keep(const FileIdentity& id, std::shared_ptr<const FileImage> image) {
    std::lock_guard<std::mutex> guard(lock_);
    forgetLocked(id.device, id.inode);
    if (image->size() > kKeptBytes) return;
    kept_.push_back(Kept{id, std::move(image)});
    std::size_t bytes = 0;
    for (const Kept& k : kept_) bytes += k.image->size();
    while (kept_.size() > kKeptImages || bytes > kKeptBytes) {
      bytes -= kept_.front().image->size();
      kept_.pop_front();
    }
  }
  // A file opened for writing may change within one tick of its times.
  void forget(dev_t device, ino_t inode) {
    std::lock_guard<std::mutex> guard(lock_);
    forgetLocked(device, inode);
  }

 private:
  struct Kept {
    FileIdentity id;
    std::shared_ptr<const FileImage> image;
  };
  void forgetLocked(dev_t device, ino_t inode) {
    std::erase_if(kept_,
                  [&](const Kept& k) { return k.id.device == device && k.id.inode == inode; });
  }
  std::mutex lock_;
  std::deque<Kept> kept_;
};

KeptImages& keptImages() {
  static KeptImages k;
  return k;
}

// Below a page a copy costs no more than a mapping, and the file's one page would read as
// zero bytes past a new end without a fault to tell.
constexpr std::int64_t kSmallestMapped = 4096;

// The whole of a file `size` bytes long: mapped when it is large enough and still holds those
// bytes once mapped, copied otherwise (a file cut short since it was measured reads as before,
// its lost tail as zero bytes).
std::shared_ptr<const FileImage> takeImage(int fd, std::int64_t size,
                                           const std::filesystem::path& path) {
  auto image = std::make_shared<FileImage>();
  if (size >= kSmallestMapped && image->map(fd, static_cast<size_t>(size))) {
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size >= size) return image;
  }
  image->allocate(static_cast<size_t>(size));
  readFully(fd, 0, image->data(), size, path);
  return image;
}

}  // namespace

RecordFile::RecordFile(const std::filesystem::path& path, int recordLength, Mode mode) {
  open(path, recordLength, mode);
}

RecordFile::~RecordFile() {
  try {
    close();
  } catch (const FileError&) {
    // A destructor cannot report; callers that need the outcome call close() themselves.
  }
}

RecordFile::RecordFile(RecordFile&& other) noexcept { *this = std::move(other); }

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    try {
      close();
    } catch (const FileError&) {
      // as in the destructor
    }
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    recordLength_ = other.recordLength_;
    mode_ = other.mode_;
    size_ = other.size_;
    image_ = std::move(other.image_);
    whole_ = std::exchange(other.whole_, {});
    cache_ = std::move(other.cache_);
    cacheOffset_ = other.cacheOffset_;
    pending_ = std::move(other.pending_);
    pendingOffset_ = other.pendingOffset_;
  }
  return *this;
}

void RecordFile::open(const std::filesystem::path& path, int recordLength, Mode mode) {
  if (recordLength < 1 || recordLength > 32767)
    throw std::invalid_argument("record length outside 1..32767");
  close();
  int flags = O_CLOEXEC;
  if (mode == Mode::ReadOnly) flags |= O_RDONLY;
  if (mode == Mode::ReadWrite) flags |= O_RDWR | O_CREAT;
  if (mode == Mode::Create) flags |= O_RDWR | O_CREAT | O_TRUNC;
  int fd = openRegularFile(
      mode == Mode::ReadOnly ? path : writablePath(path), flags & ~O_CLOEXEC,
      mode == Mode::ReadOnly ? FileError::Kind::ReadError : FileError::Kind::WriteError);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    throw errnoError(err, FileError::Kind::ReadError, path, "cannot read");
  }
  fd_ = fd;
  path_ = path;
  recordLength_ = recordLength;
  mode_ = mode;
  size_ = static_cast<std::int64_t>(st.st_size);
  image_.reset();
  whole_ = {};
  cache_.clear();
  cacheOffset_ = 0;
  pending_.clear();
  const FileIdentity id(st);
  if (mode != Mode::ReadOnly) {
    keptImages().forget(id.device, id.inode);
    return;
  }
  // A report reads every record, often more than once: keep the whole file.
  image_ = keptImages().find(id);
  if (!image_) {
    try {
      image_ = takeImage(fd_, size_, path_);
    } catch (...) {
      ::close(fd_);
      fd_ = -1;
      throw;
    }
    // A mapped image is the system's cached pages already: mapped again, it costs a few page
    // faults, while kept it would stay resident after its reader is done.
    if (id.settled() && !image_->mapped()) keptImages().keep(id, image_);
  }
  whole_ = {image_->data(), image_->size()};
}

std::int32_t RecordFile::recordCount() const {
  if (recordLength_ == 0) return 0;
  std::int64_t n = (size_ + recordLength_ - 1) / recordLength_;
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(n, std::numeric_limits<std::int32_t>::max()));
}

void RecordFile::loadBlock(std::int64_t offset) {
  cacheOffset_ = offset - offset % kBlockSize;
  std::int64_t length = std::min(kBlockSize * 2, std::max<std::int64_t>(0, size_ - cacheOffset_));
  cache_.assign(static_cast<size_t>(length), '\0');
  readFully(fd_, cacheOffset_, cache_.data(), length, path_);
  // Records written but not yet on the disk are newer than what was just read.
  std::int64_t from = std::max(cacheOffset_, pendingOffset_);
  std::int64_t to =
      std::min(cacheOffset_ + length, pendingOffset_ + static_cast<std::int64_t>(pending_.size()));
  for (std::int64_t i = from; i < to; ++i)
    cache_[static_cast<size_t>(i - cacheOffset_)] =
        pending_[static_cast<size_t>(i - pendingOffset_)];
}

std::string RecordFile::get(std::int32_t recordNumber) {
  std::string out;
  get(recordNumber, out);
  return out;
}

void RecordFile::get(std::int32_t recordNumber, std::string& out) {
  const std::string_view record = view(recordNumber, out);
  if (record.data() == out.data()) return;
  out.assign(record);
  checkTaken(record);
}

void RecordFile::checkTakenEndingInZero(std::string_view record) const {
  if (!image_ || !image_->mapped()) return;
  const char* begin = image_->data();
  const std::less<const char*> before;
  if (before(record.data(), begin) || !before(record.data(), begin + image_->size())) return;
  checkMappedRead(record.data() + record.size() - begin);
}

// Record n copied into `out`, padded with zero bytes past the end of the file; the view of it.
std::string_view RecordFile::copyRecord(std::int32_t recordNumber, std::string& out) {
  if (fd_ < 0) throw FileError(FileError::Kind::ReadError, path_, "file not open");
  if (recordNumber < 1)
    throw FileError(FileError::Kind::BadRecord, path_,
                    "bad record number " + std::to_string(recordNumber));
  const std::int64_t offset = static_cast<std::int64_t>(recordNumber - 1) * recordLength_;
  if (offset >= size_) {
    out.assign(static_cast<size_t>(recordLength_), '\0');
    return out;
  }
  std::int64_t length = std::min<std::int64_t>(recordLength_, size_ - offset);

  if (mode_ != Mode::ReadOnly) {
    if (offset < cacheOffset_ ||
        offset + length > cacheOffset_ + static_cast<std::int64_t>(cache_.size()))
      loadBlock(offset);
  }
  const bool whole = mode_ == Mode::ReadOnly;
  const char* cached = whole ? image_->data() : cache_.data();
  const auto cachedSize = static_cast<std::int64_t>(whole ? image_->size() : cache_.size());
  std::int64_t inCache = offset - cacheOffset_;
  std::int64_t available = std::clamp<std::int64_t>(cachedSize - inCache, 0, length);
  if (inCache < 0) available = 0;
  if (available > 0)
    out.assign(cached + inCache, static_cast<size_t>(available));
  else
    out.clear();
  if (whole) checkTaken(std::string_view(cached + inCache, static_cast<size_t>(available)));
  out.resize(static_cast<size_t>(recordLength_), '\0');
  return out;
}

// The bytes just taken from a mapped image, up to offset `end` and ending in a zero byte, are
// the file's unless the file was cut short under the image.  Its pages past the new end are
// gone (the guard then marks the image damaged); the page holding the new end stays, reading as
// zero bytes from the end on.  A later byte of the same 4 KiB (a part of every page) that is
// not zero shows the end is not there.  Otherwise the page after the one holding `end`, where
// the image goes on, tells: touching it faults if the file was cut before `end`.  Only at the
// image's last page does the file's size tell.
void RecordFile::checkMappedRead(std::int64_t end) const {
  constexpr std::int64_t kBlock = 4096;
  static const std::int64_t pageSize = ::sysconf(_SC_PAGESIZE);
  const auto imageSize = static_cast<std::int64_t>(image_->size());
  bool intact =
      image_->data()[std::min((end - 1) / kBlock * kBlock + kBlock, imageSize) - 1] != '\0';
  const std::int64_t nextPage = (end - 1) / pageSize * pageSize + pageSize;
  if (!intact && !image_->damaged() && nextPage < imageSize) {
    static_cast<void>(*static_cast<const volatile char*>(image_->data() + nextPage));
    intact = true;  // unless the touch found the page gone, as the damage tells next
  }
  if (image_->damaged()) {
    intact = false;
  } else if (!intact) {
    struct stat st;
    if (::fstat(fd_, &st) != 0)
      throw errnoError(errno, FileError::Kind::ReadError, path_, "cannot read");
    intact = st.st_size >= end;
  }
  if (!intact)
    throw FileError(FileError::Kind::ReadError, path_,
                    "file cut short while it was read: " + path_.string());
}

void RecordFile::put(std::int32_t recordNumber, std::string_view bytes) {
  if (fd_ < 0) throw FileError(FileError::Kind::WriteError, path_, "file not open");
  if (mode_ == Mode::ReadOnly)
    throw FileError(FileError::Kind::AccessDenied, path_,
                    "file opened for reading: " + path_.string());
  if (recordNumber < 1)
    throw FileError(FileError::Kind::BadRecord, path_,
                    "bad record number " + std::to_string(recordNumber));
  std::string record(bytes.substr(0, static_cast<size_t>(recordLength_)));
  record.resize(static_cast<size_t>(recordLength_), '\0');
  std::int64_t offset = static_cast<std::int64_t>(recordNumber - 1) * recordLength_;

  std::int64_t pendingEnd = pendingOffset_ + static_cast<std::int64_t>(pending_.size());
  bool joins = !pending_.empty() && offset >= pendingOffset_ && offset <= pendingEnd;
  if (!pending_.empty() && !joins) flushPending();
  if (pending_.empty()) pendingOffset_ = offset;
  size_t at = static_cast<size_t>(offset - pendingOffset_);
  if (pending_.size() < at + record.size()) pending_.resize(at + record.size());
  std::copy(record.begin(), record.end(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
  size_ = std::max(size_, offset + recordLength_);

  // Keep the read block in step with what was written.
  std::int64_t cacheEnd = cacheOffset_ + static_cast<std::int64_t>(cache_.size());
  for (std::int64_t i = std::max(offset, cacheOffset_);
       i < std::min(offset + recordLength_, cacheEnd); ++i)
    cache_[static_cast<size_t>(i - cacheOffset_)] = record[static_cast<size_t>(i - offset)];

  if (pending_.size() >= kMaxPending) flushPending();
}

void RecordFile::flushPending() {
  if (pending_.empty()) return;
  std::string bytes = std::move(pending_);
  pending_.clear();
  try {
    writeAllAt(fd_, bytes, pendingOffset_, path_);
  } catch (...) {
    // What did not reach the disk is not in the file: the size and the read block follow it.
    struct stat st;
    if (::fstat(fd_, &st) == 0) size_ = static_cast<std::int64_t>(st.st_size);
    cache_.clear();
    throw;
  }
}

void RecordFile::flush() {
  if (fd_ >= 0 && mode_ != Mode::ReadOnly) flushPending();
}

void RecordFile::close() {
  if (fd_ < 0) return;
  std::exception_ptr failure;
  try {
    flush();
  } catch (...) {
    failure = std::current_exception();
  }
  if (::close(fd_) != 0 && !failure)
    failure = std::make_exception_ptr(
        errnoError(errno, FileError::Kind::WriteError, path_, "cannot close"));
  fd_ = -1;
  pending_.clear();
  image_.reset();
  whole_ = {};
  cache_.clear();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace lister
