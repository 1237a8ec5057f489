// The whole content of a file held in memory for reading, in one of two forms:
//
// - Mapped from the file (read-only): nothing is copied, and the programs of a report that
//   read the same file share the system's cached pages.  Another process may cut the file
//   short while it is mapped, and reading a page that vanished with it would kill the process
//   with SIGBUS.  A guard catches that fault for every mapped image: it puts zero pages where
//   the image was and marks the image damaged, so the reader can tell that what it just took
//   is not the file's and fail cleanly.
// - Copied into anonymous memory of its own (allocate()), advised for huge pages when there are
//   megabytes of them, so filling it costs a handful of page faults instead of one per 4 KiB
//   page.  The memory of the last large copy given up is kept for the next one (the programs
//   of a report read the same data files one after the other), so it is not cleared again by
//   the system.
#pragma once

#include <cstddef>

namespace lister {

class FileImage {
 public:
  FileImage() = default;
  ~FileImage() { clear(); }
  FileImage(FileImage&& other) noexcept;
  FileImage& operator=(FileImage&& other) noexcept;
  FileImage(const FileImage&) = delete;
  FileImage& operator=(const FileImage&) = delete;

  // Room for `size` bytes, replacing what was held; their content is left to the caller to
  // fill.  std::bad_alloc when the system has no memory to give.
  void allocate(std::size_t size);
  // The first `size` bytes (at least 1) of the open file `fd`, mapped read-only and guarded,
  // replacing what was held.  False, holding nothing, when the system gives no mapping or
  // every guard is taken: the caller then copies the file into allocate()d memory.
  bool map(int fd, std::size_t size);
  void clear();

  // Writable only when allocated; a mapped image is read-only.
  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool mapped() const { return guard_ >= 0; }
  // True once pages of the mapped file vanished under the image: from then on it reads as
  // zero bytes, which are not the file's.  Check it after taking bytes from the image.
  bool damaged() const;

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;
  std::size_t mappingSize_ = 0;
  int guard_ = -1;  // the guard watching a mapped image
};

}  // namespace lister
