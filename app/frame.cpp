#include "app/frame.h"

#include "app/Unit1.h"
#include "life/grid.h"
#include "platform/core/services.h"

void ClearFrame() {
  platform::TCanvas& canvas = BackBuffer->Canvas();
  canvas.Brush.Color = platform::RGB(0, 0, 0);
  canvas.FillRect({0, 0, BackBuffer->Width(), BackBuffer->Height()});
}

void PresentFrame() {
  platform::BitBlt(Form1->Handle(), 0, 0, BackBuffer->Width(), BackBuffer->Height(),
                   BackBuffer->Handle(), 0, 0, platform::RasterOp::SRCCOPY);
}
