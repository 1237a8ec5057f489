/*
 * Turns a file's bytes into BASIC-style lines and values, and writes such lines back. Reading
 * takes the whole text into memory and moves one cursor, pos_, towards end_; line and value calls
 * share it, so they can be mixed. Writing gathers text in buffer_, which flushBuffer moves to the
 * descriptor. In Replace mode the output stays under writePath_ until commit renames it, so commit
 * has to be the last call.
 */
#include "platform/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "platform/basic_num.h"
#include "platform/file_error.h"
#include "platform/file_ops.h"

namespace lister {

namespace {

constexpr size_t kWriteBuffer = 64 * 1024;

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

TextReader TextReader::fromFile(const std::filesystem::path& path) {
  return TextReader(readWholeFile(path));
}

TextReader::TextReader(std::string bytes) : bytes_(std::move(bytes)) {
  // "AB\x1aCD" gives end_ = 2, so CD is never read.
  end_ = bytes_.find('\x1a');
  if (end_ == std::string::npos) end_ = bytes_.size();
}

bool TextReader::atEnd() const { return pos_ >= end_; }

std::string TextReader::readLine() {
  size_t start = pos_;
  while (pos_ < end_ && !isLineEnd(bytes_[pos_])) ++pos_;
  std::string line = bytes_.substr(start, pos_ - start);
  // CR and LF are tested one after the other, so CR LF, a lone CR and a lone LF each count as one
  // line end; "A\r\rB" still yields an empty line in between.
  if (pos_ < end_ && bytes_[pos_] == '\r') ++pos_;
  if (pos_ < end_ && bytes_[pos_] == '\n') ++pos_;
  return line;
}

void TextReader::skipSeparator() {
  while (pos_ < end_ && bytes_[pos_] == ' ') ++pos_;
  if (pos_ >= end_) return;
  // At most one comma or line end is taken, so "1,,2" reads as "1", "" and "2".
  if (bytes_[pos_] == ',') {
    ++pos_;
  } else if (bytes_[pos_] == '\r') {
    ++pos_;
    if (pos_ < end_ && bytes_[pos_] == '\n') ++pos_;
  } else if (bytes_[pos_] == '\n') {
    ++pos_;
  }
}

std::string TextReader::readValue() {
  while (pos_ < end_ && (bytes_[pos_] == ' ' || isLineEnd(bytes_[pos_]))) ++pos_;
  if (pos_ >= end_) return "";
  std::string value;
  if (bytes_[pos_] == '"') {
    // A quote left open ends at the line end, so one damaged value cannot swallow the file.
    size_t start = ++pos_;
    while (pos_ < end_ && bytes_[pos_] != '"' && !isLineEnd(bytes_[pos_])) ++pos_;
    value = bytes_.substr(start, pos_ - start);
    if (pos_ < end_ && bytes_[pos_] == '"') ++pos_;
    while (pos_ < end_ && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) ++pos_;
  } else {
    size_t start = pos_;
    // A blank ends an unquoted value too: NEW YORK,5 reads as NEW, YORK and 5.
    while (pos_ < end_ && bytes_[pos_] != ',' && bytes_[pos_] != ' ' && !isLineEnd(bytes_[pos_]))
      ++pos_;
    value = bytes_.substr(start, pos_ - start);
  }
  skipSeparator();
  return value;
}

TextWriter::TextWriter(const std::filesystem::path& path, Mode mode)
    : path_(writablePath(path)), mode_(mode) {
  if (mode == Mode::Replace) {
    fd_ = createTempBeside(path_, writePath_);
  } else {
    writePath_ = path_;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
  if (fd_ < 0) throw errnoError(errno, FileError::Kind::WriteError, path_, "cannot create");
}

TextWriter::~TextWriter() {
  if (fd_ >= 0) ::close(fd_);
  // Also runs after a commit that threw, since committed_ is still false then. Text still in
  // buffer_ is dropped, not written.
  if (mode_ == Mode::Replace && !committed_) ::unlink(writePath_.c_str());
}

void TextWriter::flushBuffer() {
  if (fd_ < 0) throw FileError(FileError::Kind::WriteError, path_, "file already closed");
  // The buffer is emptied before the write, so bytes that failed are not sent again by a later
  // call.
  std::string bytes = std::move(buffer_);
  buffer_.clear();
  // The size before this write is the point to cut back to on failure; it is negative when the
  // descriptor cannot seek, and then nothing is cut.
  off_t before = ::lseek(fd_, 0, SEEK_END);
  try {
    writeAll(fd_, bytes, path_);
  } catch (...) {
    // No half line stays behind; the write error is the one to report.
    if (before >= 0 && ::ftruncate(fd_, before) != 0) errno = 0;
    throw;
  }
}

void TextWriter::print(std::string_view text) {
  if (committed_) throw FileError(FileError::Kind::WriteError, path_, "file already closed");
  buffer_ += text;
  if (mode_ == Mode::Append || buffer_.size() >= kWriteBuffer) flushBuffer();
}

void TextWriter::printNumber(double value) { print(basicPrint(value)); }

void TextWriter::write(std::initializer_list<TextValue> values) {
  std::string line;
  for (const TextValue& v : values) {
    // The line is empty only before the first value, because even an empty string adds its two
    // quotes.
    if (!line.empty()) line += ',';
    if (const auto* s = std::get_if<std::string>(&v)) {
      line += '"';
      line += *s;
      line += '"';
    } else {
      std::string n = basicStr(std::get<double>(v));
      line += n.front() == ' ' ? n.substr(1) : n;
    }
  }
  line += "\r\n";
  print(line);
}

void TextWriter::lineEnd() { print("\r\n"); }

void TextWriter::commit() {
  if (committed_) return;
  flushBuffer();
  // Syncing comes before the rename, so the target name does not point to data that has yet to
  // reach the disk.
  if (::fsync(fd_) != 0) throw errnoError(errno, FileError::Kind::WriteError, path_, "cannot sync");
  int fd = fd_;
  // Cleared before the close, so the destructor cannot close the same number again if close
  // reports an error.
  fd_ = -1;
  if (::close(fd) != 0) throw errnoError(errno, FileError::Kind::WriteError, path_, "cannot write");
  if (mode_ == Mode::Replace) renameFile(writePath_, path_);
  committed_ = true;
}

}  // namespace lister
