#pragma once
// The main window on Windows: a top-level window of the backend's form class
// whose client area shows a 32-bit top-down DIB section, its picture.
// Internal to the Win32 backend.
//
// The window is shown at a whole-number scale S: its client area is S times
// the description's in device pixels, its outer top-left S times the
// description's Left and Top, and what it reports and receives is logical
// (platform/core/coordinate_spaces.h). S is the one the command line asked
// for, else the one nearest the monitor's DPI / 96, lowered where needed to
// the largest at which the whole window, frame included, lies in the
// monitor's work area (platform/core/fitting_scale.h); when Windows moves
// the window to a monitor of another DPI (WM_DPICHANGED), it takes that
// monitor's scale, lowered in the same way with its corner where Windows
// suggests, unless the command line fixed it, and the place Windows
// suggests.
//
// Picture layout: the client area in device pixels, rows of 4 * its width
// bytes, blue, green, red, X, row 0 at the top: the layout of BgrxImage, so
// copies into it clip and convert exactly as on every other backend; at
// S > 1 each logical pixel is an S x S block of one colour. X is 0, except
// where GDI copied it from pixels the backend lent (never shown either
// way).

#include "platform/win32/win32_api.h"

#include <cstdint>
#include <memory>
#include <variant>

#include "platform/core/backend.h"
#include "platform/core/bgrx_image.h"
#include "platform/core/coordinate_spaces.h"
#include "platform/core/scale.h"
#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_pixels.h"

namespace platform {

struct Win32State;

struct FrameStyle {
  DWORD style;
  DWORD extendedStyle;
};

// The window procedure of the form class.
LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class Win32Window final : public NativeWindow {
 public:
  // Shows the window, outer top-left at the description's Left and Top,
  // with the picture all its colour, at `requested` where the user asked
  // for a scale. Raises PlatformError(ErrorNotSupported) when Windows
  // cannot make it.
  Win32Window(std::shared_ptr<Win32State> state, const WindowDescription& description,
              ScaleRequest requested);
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // GetWindowRect, frame and title bar included, in logical pixels.
  Rect OuterRect() override;
  void SetTitle(std::string_view cp932) override;
  void CopyToClient(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    const BitmapHandle& source, std::int32_t sourceX,
                    std::int32_t sourceY) override;

  HWND Get() const { return window_.get(); }
  Scale GetScale() const { return scale_; }

 private:
  // The tests' probes (platform/win32/testing) read the picture through it.
  friend struct Win32Probe;
  friend LRESULT CALLBACK FormProcedure(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HWND window);
  void QueueCharacter(wchar_t unit);
  // The scale the window takes on a monitor of `dpi`, its outer corner at
  // `corner` (logical as it is made, on the screen once it stands there):
  // the monitor's, lowered where needed until the whole window fits `area`.
  Scale ScaleAtDpi(UINT dpi, std::variant<LogicalPoint, ScreenPoint> corner,
                   const ScreenRect& area) const;
  // The outer size of the window at `scale` on a monitor of `dpi`; raises
  // PlatformError when Windows cannot work it out.
  SIZE OuterSizeAt(Scale scale, UINT dpi) const;
  // Takes `scale`, the picture re-made at its size from the logical pixels
  // it shows, and puts the window's outer top-left at `place`, its client
  // area sized for the scale and its frame for the window's DPI.
  void MoveToDpi(POINT place, Scale scale);
  // The copy's clipped part into the picture; returns it.
  CopyRegion CopyIntoPicture(std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, const BitmapHandle& source,
                             std::int32_t sourceX, std::int32_t sourceY);

  std::shared_ptr<Win32State> state_;  // first: the class outlives the window
  LogicalSize client_;
  FrameStyle frame_;
  Scale scale_;
  // The command line asked for the scale: no monitor changes it.
  bool scaleFixed_;
  // The client area in device pixels, in a DIB section of its own.
  std::unique_ptr<DibPixels> picture_;
  // The first half of a character beyond the basic plane, until its second.
  wchar_t highSurrogate_ = 0;
  bool destroying_ = false;
  WindowHandle window_;  // last: destroyed before the picture it paints from
};

}  // namespace platform
