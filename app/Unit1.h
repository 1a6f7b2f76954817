#pragma once
// The main window and the process-wide state it drives. Everything runs on
// the one thread of the message loop; no handler ever runs while another does.

#include <cstdint>
#include <memory>

#include "app/frame_bands.h"
#include "platform/core/form.h"
#include "surface/ABitmap.h"

class TForm1 : public platform::Form {
 public:
  TForm1();

  platform::TTimer Timer1;

  void FormCreate();
  void FormPaint();
  void FormMouseDown(platform::MouseButton Button, platform::ShiftState Shift, std::int32_t X,
                     std::int32_t Y);
  void FormKeyPress(char& Key);
  void Timer1Timer();

 private:
  // The live cells of the generation being drawn, by band of rows.
  FrameBands frameCells_;
};

// The window description TForm1 is created from.
const platform::WindowDescription& Form1Description();

extern std::unique_ptr<TForm1> Form1;
// The frame buffer, as large as the whole window frame included.
extern std::unique_ptr<TABitmap> BackBuffer;
// Ticks that produced a generation; wraps around like a 32-bit register.
extern std::int32_t Generation;
// Set by the space key, consumed by the next tick.
extern bool SkipTick;
