// Gives the bitmap and surface tests an in-memory platform whose system
// colours are made up so that each index gives a distinct colour:
// GetSysColor(i) = RGB(i, 255 - i, 0x5A).

#include <gtest/gtest.h>

#include "platform/core/colour.h"
#include "platform/memory/memory_backend.h"

namespace {

class MadeUpSystemColours : public ::testing::Environment {
 public:
  void SetUp() override {
    platform::MemoryBackend& backend = platform::UseMemoryBackend();
    for (int i = 0; i < 256; ++i) {
      backend.SetSysColor(
          i, platform::RGB(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 0x5A));
    }
  }
};

const ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new MadeUpSystemColours);

}  // namespace
