#pragma once
// Owners of the Xlib and Xft handles the backend makes itself (the error
// box's windows, fonts, colours and drawing surfaces): each is freed by its
// own function when the owner goes. Internal to the SDL backend.

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <memory>

namespace platform {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using OwnedDisplay = std::unique_ptr<Display, DisplayCloser>;

// Protocol errors of the calls made while it lives are ignored: taking the
// focus fails, harmlessly, when the window manager has not shown the box yet.
class IgnoredXErrors {
 public:
  explicit IgnoredXErrors(Display* display) : display_(display) {
    XSync(display_, False);
    previous_ = XSetErrorHandler(&Ignore);
  }
  ~IgnoredXErrors() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  IgnoredXErrors(const IgnoredXErrors&) = delete;
  IgnoredXErrors& operator=(const IgnoredXErrors&) = delete;

 private:
  static int Ignore(Display*, XErrorEvent*) { return 0; }
  Display* display_;
  XErrorHandler previous_ = nullptr;
};

// A window made here, destroyed when its owner goes.
class X11OwnedWindow {
 public:
  X11OwnedWindow(Display* display, ::Window parent, int x, int y, int width, int height,
            unsigned long background, long events)
      : display_(display),
        window_(XCreateSimpleWindow(display, parent, x, y, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height), 0, background, background)) {
    XSelectInput(display_, window_, events);
  }
  ~X11OwnedWindow() { XDestroyWindow(display_, window_); }
  X11OwnedWindow(const X11OwnedWindow&) = delete;
  X11OwnedWindow& operator=(const X11OwnedWindow&) = delete;
  ::Window Get() const { return window_; }

 private:
  Display* display_;
  ::Window window_;
};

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
  XftColourHandle(Display* display, int screen, unsigned short red, unsigned short green,
                  unsigned short blue)
      : display_(display),
        visual_(DefaultVisual(display, screen)),
        colormap_(DefaultColormap(display, screen)) {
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
  unsigned long Pixel() const { return colour_.pixel; }

 private:
  Display* display_;
  Visual* visual_;
  Colormap colormap_;
  XftColor colour_{};
  bool allocated_ = false;
};

class XftDrawHandle {
 public:
  XftDrawHandle(Display* display, int screen, ::Window window)
      : draw_(XftDrawCreate(display, window, DefaultVisual(display, screen),
                            DefaultColormap(display, screen))) {}
  ~XftDrawHandle() {
    if (draw_ != nullptr) XftDrawDestroy(draw_);
  }
  XftDrawHandle(const XftDrawHandle&) = delete;
  XftDrawHandle& operator=(const XftDrawHandle&) = delete;
  XftDraw* Get() const { return draw_; }

 private:
  XftDraw* draw_;
};

class X11GraphicsContext {
 public:
  X11GraphicsContext(Display* display, ::Window window)
      : display_(display), gc_(XCreateGC(display, window, 0, nullptr)) {}
  ~X11GraphicsContext() { XFreeGC(display_, gc_); }
  X11GraphicsContext(const X11GraphicsContext&) = delete;
  X11GraphicsContext& operator=(const X11GraphicsContext&) = delete;
  GC Get() const { return gc_; }

 private:
  Display* display_;
  GC gc_;
};

}  // namespace platform
