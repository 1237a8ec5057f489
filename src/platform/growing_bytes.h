// Bytes that grow at their end, in anonymous memory that the system moves instead of copying
// when it grows (the pages stay where they are; only their addresses change).  A buffer grown
// step by step to megabytes, as a sort index is, never holds two copies of itself, which a
// string's growth does for a moment at every doubling.
#pragma once

#include <cstddef>
#include <string_view>

namespace lister {

class GrowingBytes {
 public:
  GrowingBytes() = default;
  ~GrowingBytes();
  GrowingBytes(GrowingBytes&& other) noexcept;
  GrowingBytes& operator=(GrowingBytes&& other) noexcept;
  GrowingBytes(const GrowingBytes&) = delete;
  GrowingBytes& operator=(const GrowingBytes&) = delete;

  // `size` bytes: those held stay, new ones are zero.  std::bad_alloc when the system has no
  // memory to give; the bytes held are then as they were.
  void resize(std::size_t size);

  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_, size_}; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;  // of the mapping, whole pages
};

}  // namespace lister
