#pragma once
// The main window on Windows: a top-level window of the backend's form class
// whose client area shows a 32-bit top-down DIB section, its picture.
// Internal to the Win32 backend.
//
// Picture layout: rows of 4 * client width bytes, blue, green, red, X, row 0
// at the top: the layout of BgrxImage, so copies into it clip and convert
// exactly as on every other backend. X is 0, except where GDI copied it
// from pixels the backend lent (never shown either way).

#include "platform/win32/win32_api.h"

#include <cstdint>
#include <memory>

#include "platform/core/backend.h"
#include "platform/core/bgrx_image.h"
#include "platform/win32/win32_handles.h"

namespace platform {

struct Win32State;

// The window procedure of the form class.
LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class Win32Window final : public NativeWindow {
 public:
  // Shows the window, outer top-left at the description's Left and Top,
  // with the picture all `background`. Raises
  // PlatformError(ErrorNotSupported) when Windows cannot make it.
  Win32Window(std::shared_ptr<Win32State> state, const WindowDescription& description,
              Colour background);
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // GetWindowRect: frame and title bar included.
  Rect OuterRect() override;
  void SetTitle(std::string_view cp932) override;
  void CopyToClient(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    const BitmapHandle& source, std::int32_t sourceX,
                    std::int32_t sourceY) override;

  HWND Get() const { return window_.get(); }

 private:
  // The tests' probes (platform/win32/testing) read the picture through it.
  friend struct Win32Probe;
  friend LRESULT CALLBACK FormProcedure(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HWND window);
  void QueueCharacter(wchar_t unit);
  // The copy's clipped part into the picture; returns it.
  CopyRegion CopyIntoPicture(std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, const BitmapHandle& source,
                             std::int32_t sourceX, std::int32_t sourceY);

  std::shared_ptr<Win32State> state_;  // first: the class outlives the window
  std::int32_t clientWidth_;
  std::int32_t clientHeight_;
  BitmapObject picture_;
  std::uint8_t* pictureBits_ = nullptr;
  MemoryDc pictureDc_;
  std::unique_ptr<Selection> pictureSelected_;
  // The first half of a character beyond the basic plane, until its second.
  wchar_t highSurrogate_ = 0;
  bool destroying_ = false;
  WindowHandle window_;  // last: destroyed before the picture it paints from
};

}  // namespace platform
