#pragma once
// Owners of the Xft handles the error box draws its text with, on the
// connection's Xlib side: each is freed by its own function when the owner
// goes. Internal to the X11 backend.

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <memory>

namespace platform {

// Xlib's description of a visual of a screen, by id; nothing if unknown.
Visual* XlibVisualOf(Display* display, int screen, std::uint32_t visualId);

class XftFontHandle {
 public:
  XftFontHandle(Display* display, int screen, const char* pattern)
      : display_(display), font_(XftFontOpenName(display, screen, pattern)) {}
  ~XftFontHandle() {
    if (font_ != nullptr) XftFontClose(display_, font_);
  }
  XftFontHandle(const XftFontHandle&) = delete;
  XftFontHandle& operator=(const XftFontHandle&) = delete;
  XftFont* Get() const { return font_; }

 private:
  Display* display_;
  XftFont* font_;
};

class XftColourHandle {
 public:
  XftColourHandle(Display* display, Visual* visual, Colormap colormap, unsigned short red,
                  unsigned short green, unsigned short blue)
      : display_(display), visual_(visual), colormap_(colormap) {
    // Xft's colour channels run to 0xFFFF.
    const XRenderColor wanted{static_cast<unsigned short>(red * 257),
                              static_cast<unsigned short>(green * 257),
                              static_cast<unsigned short>(blue * 257), 0xFFFF};
    allocated_ = XftColorAllocValue(display_, visual_, colormap_, &wanted, &colour_) != 0;
  }
  ~XftColourHandle() {
    if (allocated_) XftColorFree(display_, visual_, colormap_, &colour_);
  }
  XftColourHandle(const XftColourHandle&) = delete;
  XftColourHandle& operator=(const XftColourHandle&) = delete;
  const XftColor* Get() const { return &colour_; }

 private:
  Display* display_;
  Visual* visual_;
  Colormap colormap_;
  XftColor colour_{};
  bool allocated_ = false;
};

class XftDrawHandle {
 public:
  XftDrawHandle(Display* display, ::Window window, Visual* visual, Colormap colormap)
      : draw_(XftDrawCreate(display, window, visual, colormap)) {}
  ~XftDrawHandle() {
    if (draw_ != nullptr) XftDrawDestroy(draw_);
  }
  XftDrawHandle(const XftDrawHandle&) = delete;
  XftDrawHandle& operator=(const XftDrawHandle&) = delete;
  XftDraw* Get() const { return draw_; }

 private:
  XftDraw* draw_;
};

// Xlib's errors are survived while it lives (the box's windows may be
// destroyed under it by another client); the handler that ends the program
// comes back when it goes, once Xlib has heard of every request before.
class XlibErrorsSurvived {
 public:
  explicit XlibErrorsSurvived(Display* display)
      : display_(display), previous_(XSetErrorHandler(&Survive)) {}
  ~XlibErrorsSurvived() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  XlibErrorsSurvived(const XlibErrorsSurvived&) = delete;
  XlibErrorsSurvived& operator=(const XlibErrorsSurvived&) = delete;

 private:
  static int Survive(Display*, XErrorEvent*) { return 0; }
  Display* display_;
  XErrorHandler previous_;
};

}  // namespace platform
