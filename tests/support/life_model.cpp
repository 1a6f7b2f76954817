#include "tests/support/life_model.h"

#include <cstring>

#include "life/grid.h"
#include "life/random.h"
#include "life/step.h"
#include "surface/ABitmap.h"

namespace e2e {

namespace {

// Written out here rather than taken from the program's drawing code, so the
// replay judges that code instead of repeating it.
constexpr platform::Colour Cyan = platform::RGB(0, 255, 255);
constexpr std::uint8_t OpacityOf(std::uint8_t neighbours) {
  return static_cast<std::uint8_t>((neighbours * 200) % 256);
}

BgrxImage ToImage(const TABitmap& surface) {
  BgrxImage image{surface.Width(), surface.Height(),
                  std::vector<std::uint8_t>(std::size_t(surface.Width()) * surface.Height() * 4)};
  for (int y = 0; y < surface.Height(); ++y) {
    std::memcpy(&image.bytes[std::size_t(y) * surface.Width() * 4], surface.ScanLine(y),
                std::size_t(surface.Width()) * 4);
  }
  for (std::size_t i = 3; i < image.bytes.size(); i += 4) image.bytes[i] = 0;
  return image;
}

}  // namespace

std::map<std::int32_t, ModelFrame> ReplayTicks(std::uint32_t seed,
                                               std::optional<CellPosition> painted,
                                               const std::set<std::int32_t>& generations, int width,
                                               int height, std::int32_t paintedFrom) {
  std::memset(Cells, 0, sizeof Cells);
  std::memset(NextCells, 0, sizeof NextCells);
  RandomState = seed;
  SeedGrid();

  TABitmap surface;
  surface.SetPixelFormat(platform::PixelFormat::pf32bit);
  surface.SetWidth(width);
  surface.SetHeight(height);

  std::map<std::int32_t, ModelFrame> frames;
  const std::int32_t last = generations.empty() ? 0 : *generations.rbegin();
  for (std::int32_t generation = 1; generation <= last; ++generation) {
    if (painted && generation >= paintedFrom) SetLive(painted->col, painted->row);
    CountPass();
    const bool wanted = generations.count(generation) != 0;
    if (wanted) {
      surface.Canvas().Brush.Color = platform::RGB(0, 0, 0);
      surface.Canvas().FillRect({0, 0, width, height});
    }
    const std::int32_t live = DrawAndCommitPass([&](int col, int row, std::uint8_t n) {
      if (wanted) surface.BlendRect(col * CellW, row * CellH, 2, 2, Cyan, OpacityOf(n));
    });
    RandomBelow(60);  // the title's draw
    if (wanted) frames[generation] = ModelFrame{live, ToImage(surface)};
  }
  return frames;
}

}  // namespace e2e
