#include "app/frame.h"

#include "app/Unit1.h"
#include "life/grid.h"
#include "platform/services.h"

void DrawCell(int col, int row, std::uint8_t neighbours) {
  // Always a 2 x 2 square, whatever the pitch.
  BackBuffer->BlendRect(col * CellW, row * CellH, 2, 2, CellColour, CellAlpha(neighbours));
}

void ClearFrame() {
  platform::TCanvas& canvas = BackBuffer->Canvas();
  canvas.Brush.Color = platform::RGB(0, 0, 0);
  canvas.FillRect({0, 0, BackBuffer->Width(), BackBuffer->Height()});
}

void PresentFrame() {
  platform::BitBlt(Form1->Handle(), 0, 0, BackBuffer->Width(), BackBuffer->Height(),
                   BackBuffer->Handle(), 0, 0, platform::RasterOp::SRCCOPY);
}
