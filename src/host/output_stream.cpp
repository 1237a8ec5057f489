/*
 * Collects stream output in memory and passes it to the file in blocks of at least 64 KiB, or
 * sooner on a flush or commit; a failed write is remembered until commit reports it.
 */
#include "host/output_stream.h"

#include "platform/file_error.h"

namespace lister {

namespace {

constexpr size_t kBlock = 64 * 1024;

}  // namespace

OutputStream::OutputStream(const std::filesystem::path& path)
    : file_(path), buffer_(file_), stream_(&buffer_) {}

bool OutputStream::Buffer::drain() {
  if (failed_) return false;
  try {
    file_.write(waiting_);
  } catch (const FileError&) {
    failed_ = true;
  }
  waiting_.clear();
  return !failed_;
}

std::streamsize OutputStream::Buffer::xsputn(const char* bytes, std::streamsize n) {
  waiting_.append(bytes, static_cast<size_t>(n));
  if (waiting_.size() >= kBlock && !drain()) return 0;
  return n;
}

// No put area is set, so single characters arrive here and join the same buffer.
OutputStream::Buffer::int_type OutputStream::Buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

void OutputStream::commit() {
  // Draining first puts the last partial block into the file before it is committed.
  if (!buffer_.drain() || !stream_)
    throw FileError(FileError::Kind::WriteError, {}, "cannot write the file");
  file_.commit();
}

}  // namespace lister
