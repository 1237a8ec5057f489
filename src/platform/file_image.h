// The whole content of a file held in memory for reading.  The bytes live in anonymous memory
// of their own, advised for huge pages when there are megabytes of them, so taking in a data
// file of a few megabytes costs a handful of page faults instead of one per 4 KiB page.  The
// memory of the last large image given up is kept for the next one (the programs of a report
// read the same data files one after the other), so it is not cleared again by the system.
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
  void clear();

  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;
  std::size_t mappingSize_ = 0;
};

}  // namespace lister
