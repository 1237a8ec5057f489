// An output file named on the command line (--screen-log) as a stream that lister writes while
// it runs: replaced as one step at commit when it is a regular file, written in place when it
// is a device, a FIFO or a terminal (OutputFile).
#pragma once

#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>

#include "platform/file_ops.h"

namespace lister {

class OutputStream {
 public:
  // FileError when the file cannot be opened.
  explicit OutputStream(const std::filesystem::path& path);
  std::ostream& stream() { return stream_; }
  // Writes out what waits and commits the file.  FileError when a write failed (then or
  // earlier, while the stream was written).
  void commit();

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(OutputFile& file) : file_(file) {}
    // Sends what waits; false after a failed write.
    bool drain();

   protected:
    std::streamsize xsputn(const char* bytes, std::streamsize n) override;
    int_type overflow(int_type c) override;
    int sync() override { return drain() ? 0 : -1; }

   private:
    OutputFile& file_;
    std::string waiting_;
    bool failed_ = false;
  };

  OutputFile file_;
  Buffer buffer_;
  std::ostream stream_;
};

}  // namespace lister
