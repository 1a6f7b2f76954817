// Loading from a path that is not a regular file: refused at once, with the
// kind of file named, and the bitmap keeps its image. A FIFO that nobody
// writes would block an open for ever; the test gives the load a few
// seconds and then writes to the FIFO itself, so that a fault fails the
// test instead of hanging it.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <random>
#include <string>

#include "platform/bitmap/bitmap.h"
#include "platform/core/error.h"
#include "tests/support/bitmap_probe.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace std::chrono_literals;

struct TempDirectory {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("kibra_special_file_test_" + std::to_string(std::random_device{}()));
  TempDirectory() { std::filesystem::create_directory(path); }
  ~TempDirectory() { std::filesystem::remove_all(path); }
};

// A 3 x 2 image of its own, which a refused load must keep.
void GiveAnImage(platform::TBitmap& bitmap) {
  bitmap.SetPixelFormat(platform::PixelFormat::pf32bit);
  bitmap.SetWidth(3);
  bitmap.SetHeight(2);
  bitmap.Canvas().Brush.Color = platform::RGB(1, 2, 3);
  bitmap.Canvas().FillRect({0, 0, 2, 2});
}

struct Case {
  const char* name;
  std::string path;
  std::string kind;  // as the error names it
};

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
TEST(BitmapSpecialFile, IsRefusedAtOnceWithItsKindAndThePreviousImageKept) {
  TempDirectory directory;
  const std::filesystem::path fifo = directory.path / "nobody writes.bmp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const Case cases[] = {
      {"FifoNobodyWrites", fifo.string(), "a FIFO"},
      {"Directory", directory.path.string(), "a directory"},
      {"CharacterDevice", "/dev/null", "a character device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::TBitmap bitmap;
    GiveAnImage(bitmap);
    const probe::State before = probe::Capture(bitmap);
    std::future<void> load =
        std::async(std::launch::async, [&] { bitmap.LoadFromFile(c.path); });
    if (load.wait_for(5s) == std::future_status::timeout) {
      ADD_FAILURE() << "the load still waits after 5 s";
      // A writer lets a blocked open return; the load then ends on its own.
      const int writer = open(c.path.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) close(writer);
    }
    try {
      load.get();
      ADD_FAILURE() << "the load was accepted";
    } catch (const platform::PlatformError& error) {
      EXPECT_EQ(error.Code(), platform::ErrorAccessDenied) << error.Text();
      EXPECT_NE(error.Text().find("\"" + c.path + "\""), std::string::npos) << error.Text();
      EXPECT_NE(error.Text().find("it is " + c.kind + ", not a regular file"), std::string::npos)
          << error.Text();
    }
    EXPECT_EQ(probe::Capture(bitmap), before);
  }
}
#else
// Windows opens no directory for reading, and a web page's file system has
// no FIFOs or devices (nor a thread to wait on one): a directory is refused,
// by the open or by the check after it, and the image stays.
TEST(BitmapSpecialFile, ADirectoryKeepsThePreviousImage) {
  TempDirectory directory;
  platform::TBitmap bitmap;
  GiveAnImage(bitmap);
  const probe::State before = probe::Capture(bitmap);
  EXPECT_THROW(bitmap.LoadFromFile(directory.path.string()), platform::PlatformError);
  EXPECT_EQ(probe::Capture(bitmap), before);
}
#endif

}  // namespace
