#include "app/program.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>

#include "app/Unit1.h"
#include "platform/core/error.h"
#include "platform/memory/memory_backend.h"

namespace {

class RunProgramTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Form1.reset();
    BackBuffer.reset();
  }
  std::ostringstream errors;
};

TEST_F(RunProgramTest, ReturnsZeroWhenTheWindowCloses) {
  const int status = RunProgram(
      [](platform::ScaleRequest requested) {
        return std::make_unique<platform::MemoryBackend>(requested);
      },
      std::nullopt, errors);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(errors.str(), "");
}

// The scale asked for on the command line reaches the window, over the
// system's.
TEST_F(RunProgramTest, TheRequestedScaleReachesTheWindow) {
  struct Case {
    platform::ScaleRequest requested;
    platform::Scale shown;
  };
  const Case cases[] = {{std::nullopt, platform::Scale{2}}, {platform::Scale{3}, platform::Scale{3}},
                        {platform::Scale{1}, platform::Scale{1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shown at " << c.shown.Factor);
    platform::MemoryBackend* made = nullptr;
    const int status = RunProgram(
        [&](platform::ScaleRequest requested) {
          auto backend = std::make_unique<platform::MemoryBackend>(requested);
          backend->SetSystemScale(platform::Scale{2});
          made = backend.get();
          return backend;
        },
        c.requested, errors);
    EXPECT_EQ(status, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->MainWindowScale(), c.shown);
    EXPECT_EQ(made->MainWindowScreenRect().Left, 209 * c.shown.Factor);
    Form1.reset();
  }
  EXPECT_EQ(errors.str(), "");
}

// The loop itself fails, outside every handler: one line and status 1,
// never std::terminate.
TEST_F(RunProgramTest, AFailingMessageLoopEndsWithOneLineAndStatusOne) {
  const int status = RunProgram(
      [](platform::ScaleRequest requested) {
        auto backend = std::make_unique<platform::MemoryBackend>(requested);
        backend->FailWaits(platform::ErrorGenFailure, "The event wait failed\r\nfor good");
        return backend;
      },
      std::nullopt, errors);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(errors.str(), "kibra: The event wait failed  for good\n");
}

TEST_F(RunProgramTest, AStartUpFailureEndsWithOneLineAndStatusOne) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<platform::Backend>(platform::ScaleRequest)> make;
    const char* expected;
  };
  const Case cases[] = {
      {"no display",
       [](platform::ScaleRequest) -> std::unique_ptr<platform::Backend> {
         throw platform::PlatformError(platform::ErrorNotSupported, "cannot open the display");
       },
       "kibra: cannot open the display\n"},
      {"not a platform error",
       [](platform::ScaleRequest) -> std::unique_ptr<platform::Backend> {
         throw std::runtime_error("out of luck");
       },
       "kibra: out of luck\n"},
      {"out of memory",
       [](platform::ScaleRequest) -> std::unique_ptr<platform::Backend> { throw std::bad_alloc(); },
       "kibra: not enough memory (the limit on the program's memory is too low)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    EXPECT_EQ(RunProgram(c.make, std::nullopt, out), 1);
    EXPECT_EQ(out.str(), c.expected);
  }
}

}  // namespace
