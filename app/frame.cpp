#include "app/frame.h"

#include "app/Unit1.h"
#include "life/grid.h"
#include "platform/core/services.h"

void ClearFrame() { ClearFrameRows(0, BackBuffer->Height()); }

void ClearFrameRows(std::int32_t top, std::int32_t bottom) {
  platform::TCanvas& canvas = BackBuffer->Canvas();
  canvas.Brush.Color = platform::RGB(0, 0, 0);
  canvas.FillRect({0, top, BackBuffer->Width(), bottom});
}

// A cell's square is two pixel rows from the top of its pitch, so with a
// pitch of at least two it stays within its own band's rows.
static_assert(CellH >= 2, "a cell's square never reaches into the next band");

void ClearAndDrawFrame(const FrameBands& bands) {
  BackBuffer->AwaitWritable();
  constexpr std::int32_t BandHeight = FrameBands::BandRows * CellH;
  for (int band = 0; band < FrameBands::BandCount; ++band) {
    ClearFrameRows(band * BandHeight, (band + 1) * BandHeight);
    bands.ForEachCell(band, [](int col, int row, std::uint8_t n) { DrawCell(col, row, n); });
  }
  ClearFrameRows(FrameBands::BandCount * BandHeight, BackBuffer->Height());
}

void PresentFrame() {
  platform::BitBlt(Form1->Handle(), 0, 0, BackBuffer->Width(), BackBuffer->Height(),
                   BackBuffer->Handle(), 0, 0, platform::RasterOp::SRCCOPY);
}
