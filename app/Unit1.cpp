#include "app/Unit1.h"

#include "app/caption.h"
#include "app/frame.h"
#include "app/pointer_mapping.h"
#include "app/random_seed.h"
#include "app/section_timers.h"
#include "life/grid.h"
#include "life/random.h"
#include "life/step.h"
#include "platform/core/services.h"

std::unique_ptr<TForm1> Form1;
std::unique_ptr<TABitmap> BackBuffer;
std::int32_t Generation = 0;
bool SkipTick = false;

namespace {

constexpr int TickIntervalMs = 100;

// Reads the pointer twice, the column from the first reading and the row
// from the second, against the window's position at this moment. A failing
// read raises and ends the calling handler.
PointerCell PointerToCell() {
  const std::int32_t px = platform::GetCursorPos().X;
  const std::int32_t py = platform::GetCursorPos().Y;
  return MapPointerToCell(px, py, Form1->Left(), Form1->Top());
}

void PaintCellUnderPointer() {
  const PointerCell cell = PointerToCell();
  if (cell.Paintable) SetLive(cell.Col, cell.Row);
}

}  // namespace

const platform::WindowDescription& Form1Description() {
  static const platform::WindowDescription description{
      .Left = 209,
      .Top = 113,
      .Border = platform::BorderStyle::bsDialog,
      .Caption = "Form1",
      .ClientWidth = 540,
      .ClientHeight = 400,
      .Color = platform::clBlack,
      .Font = {.Name = "\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF",  // ＭＳ Ｐゴシック
               .Height = -12,
               .Charset = platform::SHIFTJIS_CHARSET,
               .Color = platform::clWindowText,
               .Style = 0},
      .PixelsPerInch = 96,
      .TextHeight = 12,
      .RequestedScale = std::nullopt,  // the user's, which Form fills in
  };
  return description;
}

TForm1::TForm1() : platform::Form(Form1Description()), Timer1(*this) {
  OnCreate = [this] { FormCreate(); };
  OnPaint = [this] { FormPaint(); };
  OnMouseDown = [this](platform::MouseButton b, platform::ShiftState s, std::int32_t x,
                       std::int32_t y) { FormMouseDown(b, s, x, y); };
  OnKeyPress = [this](char& key) { FormKeyPress(key); };
  Timer1.SetInterval(TickIntervalMs);
  Timer1.SetEnabled(true);
  Timer1.OnTimer = [this] { Timer1Timer(); };
}

void TForm1::FormCreate() {
  KeyPreview = true;
  Generation = 0;
  BackBuffer = std::make_unique<TABitmap>();
  BackBuffer->SetWidth(Width());
  BackBuffer->SetHeight(Height());
  BackBuffer->Canvas().Brush.Color = platform::RGB(0, 0, 0);
  BackBuffer->Canvas().FillRect({0, 0, BackBuffer->Width(), BackBuffer->Height()});
  SeedRandomFromClock();
  SeedGrid();
}

void TForm1::Timer1Timer() {
  TickTimer timer;
  PaintCellUnderPointer();
  timer.Lap(TickSection::Pointer);
  if (SkipTick) {
    SkipTick = false;
    return;
  }
  // Two's-complement wrap after 2^31 - 1 ticks, without signed overflow.
  Generation = static_cast<std::int32_t>(static_cast<std::uint32_t>(Generation) + 1u);
  CountPass();
  timer.Lap(TickSection::Count);
  // The cells are sorted into bands of rows as they are visited, then the
  // frame is cleared and drawn in one sweep (app/frame.h).
  frameCells_.Clear();
  const std::int32_t LiveCount = DrawAndCommitPass(
      [this](int col, int row, std::uint8_t n) { frameCells_.Add(col, row, n); });
  timer.Lap(TickSection::DrawAndCommit);
  ClearAndDrawFrame(frameCells_);
  timer.Lap(TickSection::ClearAndDraw);
  SetCaption(ComposeCaption(LiveCount, Generation));
  timer.Lap(TickSection::Caption);
  PresentFrame();
  timer.Lap(TickSection::Present);
}

void TForm1::FormMouseDown(platform::MouseButton, platform::ShiftState, std::int32_t,
                           std::int32_t) {
  // The event's own coordinates are not used: the cell is the one under the
  // pointer now, as on a tick.
  PaintCellUnderPointer();
}

void TForm1::FormKeyPress(char& Key) {
  if (Key == ' ') SkipTick = true;
}

void TForm1::FormPaint() {
  // Blends over whatever the frame still holds, with the counts of the last
  // counting pass; it neither clears nor steps. The blends write through the
  // bitmap's plain address, so they wait here until the last frame shown
  // has been read.
  BackBuffer->AwaitWritable();
  for (int col = 0; col <= MaxCol; ++col) {
    for (int row = 0; row <= MaxRow; ++row) {
      if (IsLive(Cells[col][row])) DrawCell(col, row, Cells[col][row].Neighbours);
    }
  }
  PresentFrame();
}
