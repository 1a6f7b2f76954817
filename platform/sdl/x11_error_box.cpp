#include "platform/sdl/x11_error_box.h"

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/x11_handles.h"
#include "platform/sdl/x11_motif_hints.h"
#include "platform/sdl/x11_names.h"
#include "platform/sdl/x11_window_of.h"

namespace platform {

namespace {

// The box's measures in pixels.
constexpr int Margin = 20;
constexpr int IconSize = 32;
constexpr int IconGap = 14;  // between the icon and the text
constexpr int ButtonWidth = 88;
constexpr int ButtonHeight = 26;
constexpr int ButtonGap = 18;  // between the text and the button
constexpr int LineGap = 2;
// Xft draws each text in one font: plain text in the desktop's sans-serif,
// other text in a font with Japanese glyphs where one is installed, as the
// platform's messages may carry them.
constexpr char PlainFont[] = "sans-serif:pixelsize=12";
constexpr char JapaneseFont[] = "sans-serif:pixelsize=12:lang=ja";

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    lines.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

int TextWidth(Display* display, XftFont* font, std::string_view utf8) {
  XGlyphInfo extents{};
  XftTextExtentsUtf8(display, font, reinterpret_cast<const FcChar8*>(utf8.data()),
                     static_cast<int>(utf8.size()), &extents);
  return extents.xOff;
}

struct OwnerPlace {
  int screen = 0;
  int x = 0, y = 0, width = 0, height = 0;  // the client area on the screen
};

std::optional<OwnerPlace> PlaceOf(Display* display, ::Window owner) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, owner, &attributes) == 0) return std::nullopt;
  OwnerPlace place{XScreenNumberOfScreen(attributes.screen), 0, 0, attributes.width,
                   attributes.height};
  ::Window child = 0;
  XTranslateCoordinates(display, owner, attributes.root, 0, 0, &place.x, &place.y, &child);
  return place;
}

class ErrorBox {
 public:
  ErrorBox(Display* display, std::optional<::Window> owner, std::string_view text)
      : display_(display),
        owner_(owner),
        place_(owner ? PlaceOf(display, *owner) : std::nullopt),
        screen_(place_ ? place_->screen : DefaultScreen(display)),
        lines_(Lines(text)),
        font_(display, screen_, IsAscii(text) ? PlainFont : JapaneseFont),
        background_(display, screen_, 240, 240, 240),
        ink_(display, screen_, 0, 0, 0),
        buttonFace_(display, screen_, 225, 225, 225),
        buttonEdge_(display, screen_, 0, 120, 215),
        stopRed_(display, screen_, 232, 17, 35),
        white_(display, screen_, 255, 255, 255) {}

  ~ErrorBox();
  ErrorBox(const ErrorBox&) = delete;
  ErrorBox& operator=(const ErrorBox&) = delete;

  // Maps the box; false where no font could be opened: then there is
  // nothing to show.
  bool Show(const std::string& title);
  void RunUntilClosed(const std::function<void()>& repaintOwner);

 private:
  static Bool BelongsToTheBox(Display*, XEvent* event, XPointer self);
  void Handle(const XEvent& event, const std::function<void()>& repaintOwner);
  void SetProperties(const X11Names& names, const std::string& title, int x, int y, int width,
                     int height);
  void TakeFocus();
  void DrawIcon();
  void DrawText();
  void DrawButton();

  Display* display_;
  std::optional<::Window> owner_;
  std::optional<OwnerPlace> place_;
  int screen_;
  std::vector<std::string> lines_;
  XftFontHandle font_;
  XftColourHandle background_, ink_, buttonFace_, buttonEdge_, stopRed_, white_;
  int iconY_ = Margin;
  int lineHeight_ = 0;
  std::unique_ptr<X11OwnedWindow> box_, label_, button_;
  std::unique_ptr<X11GraphicsContext> gc_;
  std::unique_ptr<XftDrawHandle> labelDrawing_, buttonDrawing_;
  Atom deleteWindow_ = 0;
  bool buttonPressed_ = false;
  bool closed_ = false;
};

ErrorBox::~ErrorBox() {
  // The drawings and the context go before their windows.
  labelDrawing_.reset();
  buttonDrawing_.reset();
  gc_.reset();
  if (box_ && owner_) {
    // Without a window manager nobody else gives the focus back.
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    if (focus == box_->Get()) {
      const IgnoredXErrors ignored(display_);
      XSetInputFocus(display_, *owner_, RevertToParent, CurrentTime);
    }
  }
  button_.reset();
  label_.reset();
  box_.reset();
  XFlush(display_);
}

bool ErrorBox::Show(const std::string& title) {
  XftFont* font = font_.Get();
  if (font == nullptr) return false;
  lineHeight_ = font->ascent + font->descent + LineGap;
  int textWidth = 0;
  for (const std::string& line : lines_) {
    textWidth = std::max(textWidth, TextWidth(display_, font, line));
  }
  const int textHeight = static_cast<int>(lines_.size()) * lineHeight_;
  const int contentHeight = std::max(IconSize, textHeight);
  const int textX = Margin + IconSize + IconGap;
  // Text shorter than the icon sits level with its middle.
  const int textY = Margin + (contentHeight - textHeight) / 2;
  iconY_ = Margin + (contentHeight - IconSize) / 2;
  const int width = std::max(textX + textWidth + Margin, ButtonWidth + 2 * Margin);
  const int buttonY = Margin + contentHeight + ButtonGap;
  const int height = buttonY + ButtonHeight + Margin;
  // Over the middle of the owner, as a dialog of it.
  int x = 0;
  int y = 0;
  if (place_) {
    x = std::max(0, place_->x + (place_->width - width) / 2);
    y = std::max(0, place_->y + (place_->height - height) / 2);
  } else {
    x = std::max(0, (DisplayWidth(display_, screen_) - width) / 2);
    y = std::max(0, (DisplayHeight(display_, screen_) - height) / 2);
  }

  const ::Window root = RootWindow(display_, screen_);
  box_ = std::make_unique<X11OwnedWindow>(display_, root, x, y, width, height, background_.Pixel(),
                                     ExposureMask | KeyPressMask | StructureNotifyMask);
  // The text and the button are windows of their own, named as they read,
  // so that tools that list a dialog's parts (and tests) find them.
  label_ = std::make_unique<X11OwnedWindow>(display_, box_->Get(), textX, textY,
                                       std::max(textWidth, 1), textHeight, background_.Pixel(),
                                       ExposureMask);
  button_ = std::make_unique<X11OwnedWindow>(display_, box_->Get(), (width - ButtonWidth) / 2, buttonY,
                                        ButtonWidth, ButtonHeight, buttonFace_.Pixel(),
                                        ExposureMask | ButtonPressMask | ButtonReleaseMask);
  std::string text;
  for (const std::string& line : lines_) text += (text.empty() ? "" : "\n") + line;
  const X11Names names(display_);
  names.Set(label_->Get(), X11Name::Title, text);
  names.Set(button_->Get(), X11Name::Title, "OK");
  gc_ = std::make_unique<X11GraphicsContext>(display_, box_->Get());
  labelDrawing_ = std::make_unique<XftDrawHandle>(display_, screen_, label_->Get());
  buttonDrawing_ = std::make_unique<XftDrawHandle>(display_, screen_, button_->Get());
  SetProperties(names, title, x, y, width, height);
  XMapSubwindows(display_, box_->Get());
  XMapRaised(display_, box_->Get());
  XFlush(display_);
  return true;
}

void ErrorBox::SetProperties(const X11Names& names, const std::string& title, int x, int y,
                             int width, int height) {
  const ::Window box = box_->Get();
  // A fixed size at a place of our choosing.
  XSizeHints size{};
  size.flags = USPosition | PPosition | PSize | PMinSize | PMaxSize;
  size.x = x;
  size.y = y;
  size.width = size.min_width = size.max_width = width;
  size.height = size.min_height = size.max_height = height;
  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  char name[] = "kibra";
  XClassHint classHint{name, name};
  XSetWMProperties(display_, box, nullptr, nullptr, nullptr, 0, &size, &hints, &classHint);
  names.Set(box, X11Name::Title, title);
  names.Set(box, X11Name::IconName, title);
  deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display_, box, &deleteWindow_, 1);
  const Atom dialog = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(display_, box, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
  SetMotifHints(display_, box, DialogHints);
  const long pid = getpid();
  XChangeProperty(display_, box, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  if (owner_) {
    XSetTransientForHint(display_, box, *owner_);
    const Atom modal = XInternAtom(display_, "_NET_WM_STATE_MODAL", False);
    XChangeProperty(display_, box, XInternAtom(display_, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&modal), 1);
  }
}

Bool ErrorBox::BelongsToTheBox(Display*, XEvent* event, XPointer self) {
  const auto& box = *reinterpret_cast<const ErrorBox*>(self);
  const ::Window window = event->xany.window;
  if (window == box.box_->Get() || window == box.label_->Get() || window == box.button_->Get()) {
    return True;
  }
  return box.owner_ && window == *box.owner_ && event->type == Expose ? True : False;
}

void ErrorBox::RunUntilClosed(const std::function<void()>& repaintOwner) {
  while (!closed_) {
    // Takes only the box's events and the owner's exposures; the rest keep
    // their place in the queue.
    XEvent event;
    XIfEvent(display_, &event, &ErrorBox::BelongsToTheBox, reinterpret_cast<XPointer>(this));
    Handle(event, repaintOwner);
  }
}

void ErrorBox::Handle(const XEvent& event, const std::function<void()>& repaintOwner) {
  const ::Window window = event.xany.window;
  switch (event.type) {
    case Expose:
      if (event.xexpose.count != 0) break;  // the last of a series repaints once
      if (window == box_->Get()) {
        DrawIcon();
      } else if (window == label_->Get()) {
        DrawText();
      } else if (window == button_->Get()) {
        DrawButton();
      } else if (repaintOwner) {
        repaintOwner();
      }
      break;
    case MapNotify:
      if (window == box_->Get()) TakeFocus();
      break;
    case KeyPress: {
      const KeySym key = XLookupKeysym(const_cast<XKeyEvent*>(&event.xkey), 0);
      if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space) {
        closed_ = true;
      }
      break;
    }
    case ButtonPress:
      if (event.xbutton.button == Button1) buttonPressed_ = true;
      break;
    case ButtonRelease:
      // OK counts where the press began on it and the release ends on it.
      if (event.xbutton.button == Button1 && buttonPressed_ && event.xbutton.x >= 0 &&
          event.xbutton.y >= 0 && event.xbutton.x < ButtonWidth &&
          event.xbutton.y < ButtonHeight) {
        closed_ = true;
      }
      buttonPressed_ = false;
      break;
    case ClientMessage:
      if (event.xclient.format == 32 &&
          static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_) {
        closed_ = true;
      }
      break;
    default:
      break;
  }
}

void ErrorBox::TakeFocus() {
  // A window manager gives a new dialog the focus itself; without one the
  // box takes it, so that Enter and Escape reach it.
  const IgnoredXErrors ignored(display_);
  XSetInputFocus(display_, box_->Get(), RevertToParent, CurrentTime);
}

void ErrorBox::DrawIcon() {
  // The stop icon: a red disc crossed by a white bar.
  const ::Window box = box_->Get();
  XSetForeground(display_, gc_->Get(), stopRed_.Pixel());
  XFillArc(display_, box, gc_->Get(), Margin, iconY_, IconSize, IconSize, 0, 360 * 64);
  XSetForeground(display_, gc_->Get(), white_.Pixel());
  XFillRectangle(display_, box, gc_->Get(), Margin + 7, iconY_ + 13, IconSize - 14, 6);
  XFlush(display_);
}

void ErrorBox::DrawText() {
  XftFont* font = font_.Get();
  int baseline = font->ascent;
  for (const std::string& line : lines_) {
    XftDrawStringUtf8(labelDrawing_->Get(), ink_.Get(), font, 0, baseline,
                      reinterpret_cast<const FcChar8*>(line.data()),
                      static_cast<int>(line.size()));
    baseline += lineHeight_;
  }
  XFlush(display_);
}

void ErrorBox::DrawButton() {
  // The default button: its face, a coloured edge and its word in the middle.
  XftDraw* draw = buttonDrawing_->Get();
  XftDrawRect(draw, buttonFace_.Get(), 0, 0, ButtonWidth, ButtonHeight);
  XftDrawRect(draw, buttonEdge_.Get(), 0, 0, ButtonWidth, 1);
  XftDrawRect(draw, buttonEdge_.Get(), 0, ButtonHeight - 1, ButtonWidth, 1);
  XftDrawRect(draw, buttonEdge_.Get(), 0, 0, 1, ButtonHeight);
  XftDrawRect(draw, buttonEdge_.Get(), ButtonWidth - 1, 0, 1, ButtonHeight);
  XftFont* font = font_.Get();
  const std::string_view word = "OK";
  const int x = (ButtonWidth - TextWidth(display_, font, word)) / 2;
  const int y = (ButtonHeight - font->ascent - font->descent) / 2 + font->ascent;
  XftDrawStringUtf8(draw, ink_.Get(), font, x, y, reinterpret_cast<const FcChar8*>(word.data()),
                    static_cast<int>(word.size()));
  XFlush(display_);
}

}  // namespace

bool ShowX11ErrorBox(SDL_Window* owner, std::string_view utf8Title, std::string_view utf8Text,
                     const std::function<void()>& repaintOwner) {
  const std::optional<X11WindowOf> x11 = FindX11Window(owner);
  // Without a window of SDL's to show it over, the box has a connection of
  // its own.
  OwnedDisplay ownDisplay;
  Display* display = nullptr;
  if (x11) {
    display = x11->display;
  } else {
    ownDisplay.reset(XOpenDisplay(nullptr));
    display = ownDisplay.get();
  }
  if (display == nullptr) return false;
  const std::string title(utf8Title);
  ErrorBox box(display, x11 ? std::optional<::Window>(x11->window) : std::nullopt, utf8Text);
  if (!box.Show(title)) return false;
  box.RunUntilClosed(repaintOwner);
  return true;
}

}  // namespace platform
