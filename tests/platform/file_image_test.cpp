#include "platform/file_image.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <utility>

#include "temp_dir.h"

namespace lister {
namespace {

// Sizes on both sides of the huge-page size: every byte is there and writable, also when the
// memory of an image given up is taken again; a moved image leaves an empty one behind.
TEST(FileImage, HoldsTheAskedSizeReusesMemoryAndMoves) {
  for (std::size_t size :
       {std::size_t{1}, std::size_t{4097}, std::size_t{2} << 20, (std::size_t{5} << 20) + 3}) {
    for (int round = 0; round < 2; ++round) {
      FileImage image;
      image.allocate(size);
      ASSERT_EQ(image.size(), size);
      std::fill(image.data(), image.data() + size, static_cast<char>('a' + round));
      FileImage moved(std::move(image));
      EXPECT_EQ(image.size(), 0u);
      EXPECT_EQ(image.data(), nullptr);
      ASSERT_EQ(moved.size(), size);
      EXPECT_EQ(moved.data()[size - 1], 'a' + round);
      FileImage other;
      other = std::move(moved);
      EXPECT_EQ(other.data()[0], 'a' + round);
      other.allocate(0);
      EXPECT_EQ(other.size(), 0u);
    }
  }
}

class MappedFile {
 public:
  MappedFile(const lister::testing::TempDir& tmp, const std::string& name, std::size_t size)
      : path_(tmp / name) {
    tmp.writeFile(name, std::string(size, 'x'));
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  }
  ~MappedFile() { ::close(fd_); }
  int fd() const { return fd_; }
  void cut(std::size_t size) const { std::filesystem::resize_file(path_, size); }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

char readAt(const FileImage& image, std::size_t at) {
  return *static_cast<const volatile char*>(image.data() + at);
}

// The file cut short under a mapped image by another descriptor: reading a vanished page does
// not kill the process but reads zero bytes, all of the image from then on, and marks it
// damaged; another mapped image is left as it was.
TEST(FileImage, AMappedFileCutShortMarksItsImageDamaged) {
  lister::testing::TempDir tmp;
  MappedFile cut(tmp, "cut.dat", 3 * 4096);
  MappedFile other(tmp, "other.dat", 2 * 4096);
  FileImage image, untouched;
  ASSERT_TRUE(image.map(cut.fd(), 3 * 4096));
  ASSERT_TRUE(untouched.map(other.fd(), 2 * 4096));
  EXPECT_TRUE(image.mapped());
  EXPECT_EQ(readAt(image, 3 * 4096 - 1), 'x');
  EXPECT_FALSE(image.damaged());

  cut.cut(4096);
  EXPECT_EQ(readAt(image, 4096 - 1), 'x');  // still in the file
  EXPECT_FALSE(image.damaged());
  EXPECT_EQ(readAt(image, 2 * 4096), '\0');
  EXPECT_TRUE(image.damaged());
  EXPECT_EQ(readAt(image, 0), '\0');
  EXPECT_FALSE(untouched.damaged());
  EXPECT_EQ(readAt(untouched, 2 * 4096 - 1), 'x');

  // The guard is given back with the image; the next mapping starts sound.
  image.clear();
  EXPECT_FALSE(image.mapped());
  ASSERT_TRUE(image.map(other.fd(), 2 * 4096));
  EXPECT_FALSE(image.damaged());
}

// SIGBUS that no image accounts for still ends the process: a fault in a mapping of its own,
// and the signal sent by a process.
TEST(FileImageDeathTest, OtherBusErrorsStillEndTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  lister::testing::TempDir tmp;
  MappedFile guarded(tmp, "guarded.dat", 4096);
  MappedFile plain(tmp, "plain.dat", 2 * 4096);
  FileImage image;
  ASSERT_TRUE(image.map(guarded.fd(), 4096));
  auto* bytes = static_cast<const volatile char*>(
      ::mmap(nullptr, 2 * 4096, PROT_READ, MAP_PRIVATE, plain.fd(), 0));
  ASSERT_NE(static_cast<const volatile void*>(bytes), MAP_FAILED);
  EXPECT_DEATH(
      {
        plain.cut(0);
        (void)bytes[4096];
      },
      "");
  EXPECT_DEATH(::raise(SIGBUS), "");
  ::munmap(const_cast<char*>(bytes), 2 * 4096);
}

}  // namespace
}  // namespace lister
