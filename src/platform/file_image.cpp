#include "platform/file_image.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

namespace lister {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Larger mappings are given back to the system at once.
constexpr std::size_t kLargestSpare = std::size_t{64} << 20;

// The mapping of the last large image given up, ready for the next.
struct Spare {
  std::mutex lock;
  void* mapping = nullptr;
  std::size_t size = 0;
};

Spare& spare() {
  static Spare s;
  return s;
}

}  // namespace

FileImage::FileImage(FileImage&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapping_(std::exchange(other.mapping_, nullptr)),
      mappingSize_(std::exchange(other.mappingSize_, 0)) {}

FileImage& FileImage::operator=(FileImage&& other) noexcept {
  if (this != &other) {
    clear();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapping_ = std::exchange(other.mapping_, nullptr);
    mappingSize_ = std::exchange(other.mappingSize_, 0);
  }
  return *this;
}

void FileImage::allocate(std::size_t size) {
  clear();
  if (size == 0) return;
  // From a huge page up the mapping gets a huge page of slack, so that the bytes can start on
  // a huge-page boundary.
  const bool huge = size >= kHugePage;
  const std::size_t rounded = huge ? (size + kHugePage - 1) / kHugePage * kHugePage : size;
  const std::size_t mappingSize = huge ? rounded + kHugePage : size;
  void* mapping = nullptr;
  if (huge) {
    Spare& kept = spare();
    std::lock_guard<std::mutex> guard(kept.lock);
    if (kept.mapping && kept.size == mappingSize) {
      mapping = std::exchange(kept.mapping, nullptr);
      kept.size = 0;
    }
  }
  if (!mapping) {
    mapping =
        ::mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::bad_alloc();
  }
  mapping_ = mapping;
  mappingSize_ = mappingSize;
  auto at = reinterpret_cast<std::uintptr_t>(mapping);
  if (huge) {
    at = (at + kHugePage - 1) / kHugePage * kHugePage;
    // Only advice: without huge pages the memory works the same.
    ::madvise(reinterpret_cast<void*>(at), rounded, MADV_HUGEPAGE);
  }
  data_ = reinterpret_cast<char*>(at);
  size_ = size;
}

void FileImage::clear() {
  if (mapping_ && mappingSize_ > kHugePage && mappingSize_ <= kLargestSpare) {
    Spare& kept = spare();
    std::lock_guard<std::mutex> guard(kept.lock);
    if (kept.mapping) ::munmap(kept.mapping, kept.size);
    kept.mapping = std::exchange(mapping_, nullptr);
    kept.size = mappingSize_;
  }
  if (mapping_) ::munmap(mapping_, mappingSize_);
  data_ = nullptr;
  size_ = 0;
  mapping_ = nullptr;
  mappingSize_ = 0;
}

}  // namespace lister
