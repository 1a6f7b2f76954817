#include "platform/bitmap/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>

#include "platform/core/error.h"

namespace platform {

namespace {

// Flags that only some systems have count as none elsewhere.
#ifndef O_BINARY
constexpr int O_BINARY = 0;
#endif
#ifndef O_NONBLOCK
constexpr int O_NONBLOCK = 0;
#endif
#ifndef O_CLOEXEC
constexpr int O_CLOEXEC = 0;
#endif

// Reads go through a buffer of this size: small beside any image, large
// enough that a row of the widest one takes a few reads.
constexpr std::size_t BufferBytes = std::size_t{1} << 14;

// What a file that is not a regular one is, for the error.
const char* KindOf(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return "a directory";
  if (S_ISCHR(status.st_mode)) return "a character device";
#ifdef S_ISBLK
  if (S_ISBLK(status.st_mode)) return "a block device";
#endif
#ifdef S_ISFIFO
  if (S_ISFIFO(status.st_mode)) return "a FIFO";
#endif
#ifdef S_ISSOCK
  if (S_ISSOCK(status.st_mode)) return "a socket";
#endif
  return "of another kind";
}

int OpenRegular(const std::string& fileName) {
  const int descriptor = ::open(fileName.c_str(), O_RDONLY | O_BINARY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    throw PlatformError(ErrorFileNotFound, "Cannot open the bitmap file \"" + fileName + "\"");
  }
  struct stat status {};
  const bool known = ::fstat(descriptor, &status) == 0;
  if (!known || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    throw PlatformError(ErrorAccessDenied,
                        "Cannot load the bitmap file \"" + fileName + "\": it is " +
                            (known ? KindOf(status) : "of a kind that cannot be told") +
                            ", not a regular file");
  }
  return descriptor;
}

}  // namespace

RegularFile::Descriptor::~Descriptor() { ::close(Number); }

RegularFile::RegularFile(const std::string& fileName)
    : descriptor_{OpenRegular(fileName)}, buffer_(descriptor_.Number), stream_(&buffer_) {}

RegularFile::~RegularFile() = default;

RegularFile::Buffer::Buffer(int descriptor) : descriptor_(descriptor) {}

RegularFile::Buffer::int_type RegularFile::Buffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (bytes_.empty()) bytes_.resize(BufferBytes);
  for (;;) {
    const auto got = ::read(descriptor_, bytes_.data(), static_cast<unsigned>(bytes_.size()));
    if (got < 0 && errno == EINTR) continue;
    // A failed read ends the stream as its end would; the reader then
    // finds the file short.
    if (got <= 0) return traits_type::eof();
    setg(bytes_.data(), bytes_.data(), bytes_.data() + got);
    return traits_type::to_int_type(*gptr());
  }
}

RegularFile::Buffer::pos_type RegularFile::Buffer::seekoff(off_type offset,
                                                           std::ios_base::seekdir direction,
                                                           std::ios_base::openmode which) {
  if ((which & std::ios_base::in) == 0) return pos_type(off_type(-1));
  int whence = SEEK_SET;
  if (direction == std::ios_base::cur) {
    // The buffer has read ahead of the stream's position.
    offset -= static_cast<off_type>(egptr() - gptr());
    whence = SEEK_CUR;
  } else if (direction == std::ios_base::end) {
    whence = SEEK_END;
  }
  const auto at = ::lseek(descriptor_, static_cast<off_t>(offset), whence);
  if (at < 0) return pos_type(off_type(-1));
  setg(nullptr, nullptr, nullptr);
  return pos_type(off_type(at));
}

RegularFile::Buffer::pos_type RegularFile::Buffer::seekpos(pos_type position,
                                                           std::ios_base::openmode which) {
  return seekoff(off_type(position), std::ios_base::beg, which);
}

}  // namespace platform
