#pragma once
// The real TForm1 over the in-memory platform, and the model of what its
// ticks should do, started from a copy of its grids: the pointer's cell
// painted first, the step, and the back buffer each step should leave.
//
// BackBuffer is the whole outer window, 546 x 430 pixels with the in-memory
// frame; every cell's 2 x 2 square (542 x 402 pixels in all) lies on it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "app/caption.h"
#include "life/grid.h"
#include "life/random.h"
#include "platform/core/application.h"
#include "platform/memory/memory_backend.h"
#include "tests/support/grid_text.h"
#include "tests/support/life_model.h"

namespace form1_test {

inline constexpr std::int32_t WindowLeft = 209;
inline constexpr std::int32_t WindowTop = 113;
inline constexpr std::int32_t BackBufferWidth = 546;
inline constexpr std::int32_t BackBufferHeight = 430;

// The screen position that maps to cell (col, row) for the window at its
// start position, at scale 1.
inline platform::ScreenPoint ScreenPointOfCell(int col, int row) {
  return {WindowLeft + 4 + 2 * col, WindowTop + 24 + 2 * row};
}

class Form1OverMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    Form1.reset();
    BackBuffer.reset();
    Generation = 0;
    SkipTick = false;
    ClearGrids();
    RandomState = 0;
    backend = &platform::UseMemoryBackend(requestedScale);
    backend->SetSystemScale(systemScale);
    backend->SetTime({3, 25, 45, 678});
    backend->SetCursorPos({0, 0});  // maps to a negative column: paints nothing
    platform::Application().SetTitle("[Kibra]");
    platform::Application().CreateForm(Form1);
  }
  void TearDown() override {
    Form1.reset();
    BackBuffer.reset();
  }

  // One tick of Timer1, which must not have one waiting already.
  void Tick() {
    ASSERT_EQ(backend->FireTimers(), 1);
    platform::Application().ProcessMessages();
  }
  void Post(char key) {
    backend->PostChar(key);
    platform::Application().ProcessMessages();
  }
  void Click() {
    backend->PostMouseDown({17, 23});
    platform::Application().ProcessMessages();
  }
  void Paint() {
    backend->PostPaint();
    platform::Application().ProcessMessages();
  }

  std::vector<std::uint8_t> BackBufferBytes() const {
    const platform::BitmapHandle handle = BackBuffer->Handle();
    if (handle.Pixels == nullptr) return {};
    return {handle.Pixels, handle.Pixels + static_cast<std::size_t>(handle.Stride) * handle.Height};
  }

  platform::MemoryBackend* backend = nullptr;
  // What the window's scale is chosen from; a fixture may set them before
  // SetUp.
  platform::Scale systemScale{1};
  platform::ScaleRequest requestedScale;
};

// The model run beside the program from the same grids and generator.
class ReferenceTicks {
 public:
  // Starts from the program's grids and generator as they are now.
  ReferenceTicks() : model_(Cells, NextCells, RandomState, BackBufferWidth, BackBufferHeight) {}

  // A tick that generates: the painted cell, if any, set live first; returns
  // the live count. Frame() then holds the back buffer the tick should draw.
  std::int32_t Step(std::optional<std::pair<int, int>> painted = std::nullopt) {
    Paint(painted);
    return model_.Step();
  }
  // A tick held back by the space key: only the painting.
  void Paint(std::optional<std::pair<int, int>> painted) {
    if (painted) model_.Paint({painted->first, painted->second});
  }

  bool CellsMatch() const { return std::memcmp(model_.Cells(), Cells, sizeof(CellGrid)) == 0; }
  bool NextAliveMatches() const {
    for (int c = 0; c <= MaxCol; ++c)
      for (int r = 0; r <= MaxRow; ++r)
        if (model_.NextCells()[c][r].Alive != NextCells[c][r].Alive) return false;
    return true;
  }
  const std::vector<std::uint8_t>& Frame() const { return model_.Frame().bytes; }

 private:
  support::LifeModel model_;
};

}  // namespace form1_test
