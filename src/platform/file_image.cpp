#include "platform/file_image.h"

#include <sys/mman.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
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

// The guards of the mapped images.  The SIGBUS handler reads them, so they are plain atomics
// in static memory, taken and given back without locks: a guard is Free, Taken while its
// range is written or the image is being unmapped, and Watching once the handler may act on it.
enum GuardState : int { kFree, kTaken, kWatching };

struct Guard {
  std::atomic<int> state{kFree};
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::size_t> length{0};
  std::atomic<bool> damaged{false};
};

// More than the images a report keeps at once; past them files are copied.
constexpr std::size_t kGuards = 64;
constinit std::array<Guard, kGuards> guards{};

struct sigaction previousBusAction {};

// A fault at `at` in a watched image: the pages of the file beyond its new end are gone.
// Anonymous zero pages take the whole image's place (the faulting read then completes) and the
// image is marked damaged.  False when no image holds `at`.
bool zeroImageAt(std::uintptr_t at) {
  for (Guard& g : guards) {
    if (g.state.load(std::memory_order_acquire) != kWatching) continue;
    const std::uintptr_t begin = g.begin.load(std::memory_order_relaxed);
    const std::size_t length = g.length.load(std::memory_order_relaxed);
    if (at < begin || at - begin >= length) continue;
    if (::mmap(reinterpret_cast<void*>(begin), length, PROT_READ,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
      return false;
    g.damaged.store(true, std::memory_order_release);
    return true;
  }
  return false;
}

// Any SIGBUS but a fault in a watched image goes to the action that was there before this
// handler: a fault returns to its instruction and takes that action there, a signal sent by a
// process (it has no address) is sent again.
void onBusError(int signal, siginfo_t* info, void*) {
  const int savedErrno = errno;
  const bool fault = info->si_code > 0;
  if (!fault || !zeroImageAt(reinterpret_cast<std::uintptr_t>(info->si_addr))) {
    ::sigaction(signal, &previousBusAction, nullptr);
    if (!fault) ::raise(signal);
  }
  errno = savedErrno;
}

void installBusHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previousBusAction);
  });
}

// A free guard watching [begin, begin + length), or -1 when all are taken.
int watch(void* begin, std::size_t length) {
  for (std::size_t i = 0; i < kGuards; ++i) {
    Guard& g = guards[i];
    int expected = kFree;
    if (!g.state.compare_exchange_strong(expected, kTaken, std::memory_order_acquire)) continue;
    g.begin.store(reinterpret_cast<std::uintptr_t>(begin), std::memory_order_relaxed);
    g.length.store(length, std::memory_order_relaxed);
    g.damaged.store(false, std::memory_order_relaxed);
    g.state.store(kWatching, std::memory_order_release);
    return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

FileImage::FileImage(FileImage&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapping_(std::exchange(other.mapping_, nullptr)),
      mappingSize_(std::exchange(other.mappingSize_, 0)),
      guard_(std::exchange(other.guard_, -1)) {}

FileImage& FileImage::operator=(FileImage&& other) noexcept {
  if (this != &other) {
    clear();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapping_ = std::exchange(other.mapping_, nullptr);
    mappingSize_ = std::exchange(other.mappingSize_, 0);
    guard_ = std::exchange(other.guard_, -1);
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

bool FileImage::map(int fd, std::size_t size) {
  clear();
  installBusHandler();
  // Pages come in as they are read, many around each fault, which costs less than asking for
  // them all here (MAP_POPULATE takes them one by one).
  void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (mapping == MAP_FAILED) return false;
  const int guard = watch(mapping, size);
  if (guard < 0) {
    ::munmap(mapping, size);
    return false;
  }
  data_ = static_cast<char*>(mapping);
  size_ = size;
  mapping_ = mapping;
  mappingSize_ = size;
  guard_ = guard;
  return true;
}

bool FileImage::damaged() const {
  return guard_ >= 0 &&
         guards[static_cast<std::size_t>(guard_)].damaged.load(std::memory_order_acquire);
}

void FileImage::clear() {
  if (guard_ >= 0) {
    // The handler leaves the range alone before it is unmapped, and the guard is free only
    // once it is.
    Guard& g = guards[static_cast<std::size_t>(guard_)];
    g.state.store(kTaken, std::memory_order_release);
    ::munmap(mapping_, mappingSize_);
    g.state.store(kFree, std::memory_order_release);
    mapping_ = nullptr;
  }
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
  guard_ = -1;
}

}  // namespace lister
