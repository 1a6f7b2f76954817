#include "tests/support/life_model.h"

#include <algorithm>

#include "tests/reference/reference_step.h"

namespace support {

namespace {

// The cell colour RGB(0, 255, 255) as the four bytes of a pixel: blue,
// green, red and a fourth byte of 0.
constexpr std::uint8_t CellBytes[4] = {255, 255, 0, 0};

// Half of `v`, to the nearest integer, ties to the even one.
int HalfRoundedToEven(int v) {
  const int down = v >> 1;  // floor, negative values included
  if ((v & 1) == 0) return down;
  return (down & 1) == 0 ? down : down + 1;
}

}  // namespace

std::optional<CellPosition> CellUnderClientPixel(int x, int y) {
  const int col = HalfRoundedToEven(x + 4) - 2;
  const int row = HalfRoundedToEven(y + 24) - 12;
  if (col < 0 || col >= MaxCol || row < 0 || row >= MaxRow) return std::nullopt;
  return CellPosition{col, row};
}

LifeModel::LifeModel(std::uint32_t randomState, int width, int height)
    : grids_(std::make_unique<Grids>()),
      random_(randomState),
      frame_{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 0)} {}

LifeModel::LifeModel(const CellGrid& cells, const CellGrid& next, std::uint32_t randomState,
                     int width, int height)
    : LifeModel(randomState, width, height) {
  std::copy(&cells[0][0], &cells[0][0] + CellCount, &grids_->cells[0][0]);
  std::copy(&next[0][0], &next[0][0] + CellCount, &grids_->next[0][0]);
}

LifeModel LifeModel::Seeded(std::uint32_t seed, int width, int height) {
  LifeModel model(seed, width, height);
  for (int col = 0; col <= MaxCol; ++col) {
    for (int row = 0; row <= MaxRow; ++row) {
      model.grids_->cells[col][row] = TCell{static_cast<std::uint8_t>(model.random_.Below(2)), 0};
      model.grids_->next[col][row] = TCell{0, 0};
    }
  }
  return model;
}

void LifeModel::BlendCell(int col, int row, std::uint8_t neighbours) {
  const unsigned alpha = (neighbours * 200u) % 256u;
  // The square at (2 col, 2 row), clipped to the back buffer.
  for (int y = 2 * row; y < 2 * row + 2 && y < frame_.height; ++y) {
    for (int x = 2 * col; x < 2 * col + 2 && x < frame_.width; ++x) {
      std::uint8_t* pixel = frame_.Pixel(x, y);
      for (int i = 0; i < 4; ++i) {
        pixel[i] = static_cast<std::uint8_t>((pixel[i] * (256u - alpha) + CellBytes[i] * alpha) >> 8);
      }
    }
  }
}

std::int32_t LifeModel::Step() {
  std::fill(frame_.bytes.begin(), frame_.bytes.end(), std::uint8_t{0});
  ReferenceCountPass(grids_->cells, grids_->next);
  const std::int32_t live = ReferenceDrawAndCommitPass(
      grids_->cells, grids_->next,
      [this](int col, int row, std::uint8_t neighbours) { BlendCell(col, row, neighbours); });
  lastDraw_ = random_.Below(60);
  return live;
}

void LifeModel::Repaint() {
  for (int col = 0; col <= MaxCol; ++col) {
    for (int row = 0; row <= MaxRow; ++row) {
      const TCell& cell = grids_->cells[col][row];
      if (cell.Alive == 1) BlendCell(col, row, cell.Neighbours);
    }
  }
}

std::map<std::int32_t, ModelFrame> ReplayTicks(std::uint32_t seed,
                                               std::optional<CellPosition> painted,
                                               const std::set<std::int32_t>& generations, int width,
                                               int height, std::int32_t paintedFrom) {
  LifeModel model = LifeModel::Seeded(seed, width, height);
  std::map<std::int32_t, ModelFrame> frames;
  const std::int32_t last = generations.empty() ? 0 : *generations.rbegin();
  for (std::int32_t generation = 1; generation <= last; ++generation) {
    if (painted && generation >= paintedFrom) model.Paint(*painted);
    const std::int32_t live = model.Step();
    if (generations.count(generation) != 0) {
      frames[generation] = ModelFrame{live, model.LastDraw(), model.Frame()};
    }
  }
  return frames;
}

}  // namespace support
