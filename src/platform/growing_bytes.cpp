/*
 * Owns one anonymous mapping whose exact length is capacity_, the length munmap and mremap are
 * given; resize alone creates or grows it, and a moved-from object is empty and can be resized
 * again.
 */
#include "platform/growing_bytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace lister {

GrowingBytes::~GrowingBytes() {
  if (data_) ::munmap(data_, capacity_);
}

GrowingBytes::GrowingBytes(GrowingBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

GrowingBytes& GrowingBytes::operator=(GrowingBytes&& other) noexcept {
  // Without this test a self-move would unmap the bytes it is meant to keep.
  if (this != &other) {
    if (data_) ::munmap(data_, capacity_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void GrowingBytes::resize(std::size_t size) {
  if (size > capacity_) {
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Doubling keeps the moves few; a move costs the page tables, never the bytes.
    const std::size_t wanted = std::max(size, capacity_ * 2);
    if (wanted > static_cast<std::size_t>(-1) - page) throw std::bad_alloc();
    // Rounded up to whole pages: with 4096-byte pages, 5000 becomes 8192.
    const std::size_t capacity = (wanted + page - 1) / page * page;
    void* grown = data_ ? ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE)
                        : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // A failed mremap leaves the old mapping, and no member has changed yet.
    if (grown == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
  }
  // Bytes given up and taken again read as new ones.
  if (size > size_) std::memset(data_ + size_, 0, size - size_);
  // Shrinking keeps the mapping and its capacity.
  size_ = size;
}

}  // namespace lister
