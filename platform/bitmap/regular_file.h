#pragma once
// A file opened for reading that is known to be a regular file, read through
// a std::istream of its own. The check is made on the opened file, so the
// path cannot be swapped between check and read, and the open itself cannot
// wait: a FIFO that nobody writes is opened without blocking (O_NONBLOCK)
// and then refused, as a directory or a device is. The C runtime's open and
// fstat do the same on Windows, where opening a pipe does not wait either.

#include <cstddef>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

namespace platform {

class RegularFile {
 public:
  // Raises PlatformError(ErrorFileNotFound) when the file cannot be opened
  // and PlatformError(ErrorAccessDenied) when it is not a regular file,
  // naming the file and what it is.
  explicit RegularFile(const std::string& fileName);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // Reads from the start of the file; it can also tell its length (seeking).
  std::istream& Stream() { return stream_; }

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(int descriptor);

   protected:
    int_type underflow() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

   private:
    int descriptor_;
    std::vector<char> bytes_;
  };

  // Closed last, after the stream and its buffer are gone.
  struct Descriptor {
    int Number;
    ~Descriptor();
  };
  Descriptor descriptor_;
  Buffer buffer_;
  std::istream stream_;
};

}  // namespace platform
