#pragma once
// The seam between the platform's face (application object, forms, timers,
// pointer, copy, clock) and a windowing system. Each backend lives in a room
// of its own under platform/ and implements these two classes; nothing
// above this seam sees a type of the windowing system.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/clock.h"
#include "platform/core/colour.h"
#include "platform/core/geometry.h"
#include "platform/core/pixel_storage.h"
#include "platform/core/pixels.h"
#include "platform/core/scale.h"

namespace platform {

enum class BorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum class MouseButton { mbLeft, mbRight, mbMiddle, mbOther };

// Bits of the shift state that came with a pointer event.
using ShiftState = std::uint32_t;
constexpr ShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4;

constexpr int SHIFTJIS_CHARSET = 128;

struct FontDescription {
  std::string Name;  // UTF-8
  int Height = -12;
  int Charset = 0;
  Colour Color = clWindowText;
  std::uint32_t Style = 0;
};

// Everything a window is created from; applied before its creation handler.
// Positions and sizes are logical pixels (platform/core/coordinate_spaces.h).
struct WindowDescription {
  std::int32_t Left = 0;  // outer top-left corner on the screen
  std::int32_t Top = 0;
  BorderStyle Border = BorderStyle::bsSizeable;
  std::string Caption;  // narrow code-page-932 text
  std::int32_t ClientWidth = 0;
  std::int32_t ClientHeight = 0;
  Colour Color = clBlack;
  FontDescription Font;
  int PixelsPerInch = 96;
  int TextHeight = 12;
};

// A top-level window of the backend. Shown at a scale S, it is S times its
// logical size on the screen, and the backend converts at the seam: what it
// reports and receives here and in Backend (OuterRect, CursorPos, event
// positions, copies) is logical.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  // The outer rectangle on the screen, frame and title bar included, current
  // at the moment of the call.
  virtual Rect OuterRect() = 0;
  // The title, as narrow code-page-932 text; the backend converts it for display.
  virtual void SetTitle(std::string_view cp932) = 0;
  // Copies width x height pixels of source, from (sourceX, sourceY), to the
  // client area at (x, y), opaque, clipped to the client area and the source.
  virtual void CopyToClient(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                            const BitmapHandle& source, std::int32_t sourceX,
                            std::int32_t sourceY) = 0;
};

struct Event {
  enum class Kind { Timer, Paint, MouseDown, Char, Close };
  Kind What = Kind::Close;
  int TimerId = 0;  // Timer
  MouseButton Button = MouseButton::mbLeft;  // MouseDown
  ShiftState Shift = 0;  // MouseDown
  Point Position{0, 0};  // MouseDown, client coordinates
  char Character = 0;  // Char
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual void SetApplicationTitle(std::string_view title) = 0;
  // Creates and shows the main window. Form asks for at most one at a time,
  // and gives the background as a plain RGB value.
  virtual std::unique_ptr<NativeWindow> CreateMainWindow(const WindowDescription& description) = 0;

  // A periodic timer whose ticks arrive as Timer events with the id returned.
  // At most one tick of a timer waits in the queue at any time.
  virtual int StartTimer(int intervalMs) = 0;
  virtual void StopTimer(int id) = 0;

  // The next event, waiting for one.
  virtual Event WaitEvent() = 0;
  // The next event if one is pending.
  virtual std::optional<Event> PollEvent() = 0;

  // The pointer position in logical screen pixels: the logical pixel that
  // its screen pixel lies in, at the main window's scale. Raises
  // PlatformError when the platform cannot report it.
  virtual Point CursorPos() = 0;
  virtual SystemTime Now() = 0;
  virtual Colour SysColor(int index) = 0;
  // A modal box with a stop icon and an OK button; returns when it is closed.
  virtual void ShowErrorBox(std::string_view title, std::string_view text) = 0;

  // Storage for the pixels of a 32-bit bitmap of width x height that this
  // backend can show without copying them; nullptr where it lends none.
  virtual std::unique_ptr<PixelStorage> LendPixels(std::int32_t /*width*/,
                                                   std::int32_t /*height*/) {
    return nullptr;
  }
};

}  // namespace platform
