#include "platform/x11/x11_error_box.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/error_box_layout.h"
#include "platform/posix/resource_shortage.h"
#include "platform/x11/x11_window_properties.h"
#include "platform/x11/x11_window.h"

namespace platform {

namespace {

using error_box::ButtonHeight;
using error_box::ButtonWidth;
using error_box::IconSize;
using error_box::Margin;
using error_box::JapaneseFont;
using error_box::PlainFont;
// What choosing and opening a font of the box may map at once.
constexpr std::size_t FontMemory = std::size_t{16} << 20;

constexpr xcb_keysym_t KeyReturn = 0xFF0D, KeypadEnter = 0xFF8D, KeyEscape = 0xFF1B,
                       KeySpace = 0x20;

// Xlib's description of a visual of a screen, by id; nothing if unknown.
Visual* XlibVisualOf(Display* display, int screen, std::uint32_t visualId) {
  const Screen* described = ScreenOfDisplay(display, screen);
  for (int d = 0; d < described->ndepths; ++d) {
    const Depth& depth = described->depths[d];
    for (int v = 0; v < depth.nvisuals; ++v) {
      if (depth.visuals[v].visualid == visualId) return &depth.visuals[v];
    }
  }
  return nullptr;
}

// Owners of the Xft handles the box draws its text with, on the
// connection's Xlib side: each is freed by its own function when the owner
// goes.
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
  XftColourHandle(Display* display, Visual* visual, Colormap colormap, Colour rgb)
      : display_(display), visual_(visual), colormap_(colormap) {
    // Xft's colour channels run to 0xFFFF.
    const XRenderColor wanted{static_cast<unsigned short>(RedOf(rgb) * 257),
                              static_cast<unsigned short>(GreenOf(rgb) * 257),
                              static_cast<unsigned short>(BlueOf(rgb) * 257), 0xFFFF};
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

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

int TextWidth(Display* display, XftFont* font, std::string_view utf8) {
  XGlyphInfo extents{};
  XftTextExtentsUtf8(display, font, reinterpret_cast<const FcChar8*>(utf8.data()),
                     static_cast<int>(utf8.size()), &extents);
  return extents.xOff;
}

struct Colours {
  std::uint32_t background, buttonFace, stopRed, white;
};

class ErrorBox {
 public:
  ErrorBox(const X11ErrorBoxContext& context, std::string_view text)
      : context_(context),
        connection_(context.connection),
        c_(connection_.Get()),
        display_(connection_.Xlib()),
        screen_(connection_.ScreenNumber()),
        visual_(XlibVisualOf(display_, screen_, connection_.Visual().Id)),
        colormap_(connection_.Colormap()),
        lines_(error_box::Lines(text)),
        survived_(display_),
        font_(display_, screen_, IsAscii(text) ? PlainFont : JapaneseFont),
        ink_(display_, visual_, colormap_, error_box::Ink),
        buttonFace_(display_, visual_, colormap_, error_box::ButtonFace),
        buttonEdge_(display_, visual_, colormap_, error_box::ButtonEdge),
        colours_{connection_.Packer().PixelOf(error_box::Background),
                 connection_.Packer().PixelOf(error_box::ButtonFace),
                 connection_.Packer().PixelOf(error_box::StopRed),
                 connection_.Packer().PixelOf(error_box::White)} {}
  ~ErrorBox();
  ErrorBox(const ErrorBox&) = delete;
  ErrorBox& operator=(const ErrorBox&) = delete;

  // Maps the box; false where no font could be opened: then there is
  // nothing to show.
  bool Show(std::string_view title);
  void RunUntilClosed();

 private:
  xcb_window_t MakeWindow(xcb_window_t parent, int x, int y, int width, int height,
                          std::uint32_t background, std::uint32_t events);
  bool IsOurs(xcb_window_t window) const {
    return window == box_ || window == label_ || window == button_;
  }
  // False for an event that is not the box's: the loop handles it, and
  // what it stands for waits.
  bool Handle(const xcb_generic_event_t& event);
  void DrawIcon();
  void DrawText();
  void DrawButton();

  const X11ErrorBoxContext& context_;
  X11Connection& connection_;
  xcb_connection_t* c_;
  Display* display_;
  int screen_;
  Visual* visual_;
  xcb_colormap_t colormap_;
  std::vector<std::string> lines_;
  XlibErrorsSurvived survived_;  // before every Xft handle, so it outlives them
  XftFontHandle font_;
  XftColourHandle ink_, buttonFace_, buttonEdge_;
  Colours colours_;
  int iconY_ = Margin;
  int lineHeight_ = 0;
  std::uint32_t firstRequest_ = 0;
  xcb_window_t box_ = 0, label_ = 0, button_ = 0;
  xcb_gcontext_t gc_ = 0;
  std::unique_ptr<XftDrawHandle> labelDrawing_, buttonDrawing_;
  bool buttonPressed_ = false;
  bool closed_ = false;
  bool destroyed_ = false;  // by another client
};

xcb_window_t ErrorBox::MakeWindow(xcb_window_t parent, int x, int y, int width, int height,
                                  std::uint32_t background, std::uint32_t events) {
  const xcb_window_t window = xcb_generate_id(c_);
  const std::uint32_t values[] = {background, 0, events, colormap_};
  const xcb_void_cookie_t made = xcb_create_window(
      c_, static_cast<std::uint8_t>(connection_.Visual().Depth), window, parent,
      static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
      static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
      connection_.Visual().Id,
      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);
  if (firstRequest_ == 0) firstRequest_ = made.sequence;
  return window;
}

bool ErrorBox::Show(std::string_view title) {
  XftFont* font = font_.Get();
  if (font == nullptr || visual_ == nullptr) return false;
  lineHeight_ = font->ascent + font->descent + error_box::LineGap;
  int textWidth = 0;
  for (const std::string& line : lines_) {
    textWidth = std::max(textWidth, TextWidth(display_, font, line));
  }
  const error_box::Layout layout =
      error_box::LayOut(textWidth, static_cast<int>(lines_.size()), lineHeight_);
  const int width = layout.Width, height = layout.Height;
  iconY_ = layout.IconY;
  // Over the middle of the owner's client area, as a dialog of it.
  const xcb_screen_t& screen = connection_.Screen();
  int x = std::max(0, (screen.width_in_pixels - width) / 2);
  int y = std::max(0, (screen.height_in_pixels - height) / 2);
  if (context_.owner != nullptr) {
    const xcb_window_t owner = context_.owner->Id();
    const X11Reply<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(
        c_, xcb_translate_coordinates(c_, owner, screen.root, 0, 0), nullptr));
    if (place) {
      x = std::max(0, place->dst_x + (context_.owner->ClientWidth() - width) / 2);
      y = std::max(0, place->dst_y + (context_.owner->ClientHeight() - height) / 2);
    }
  }
  box_ = MakeWindow(screen.root, x, y, width, height, colours_.background,
                    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS |
                        XCB_EVENT_MASK_STRUCTURE_NOTIFY);
  // The text and the button are windows of their own, named as they read,
  // so that tools that list a dialog's parts (and tests) find them.
  label_ = MakeWindow(box_, layout.TextX, layout.TextY, std::max(textWidth, 1), layout.TextHeight,
                      colours_.background,
                      XCB_EVENT_MASK_EXPOSURE);
  button_ = MakeWindow(box_, layout.ButtonX, layout.ButtonY, ButtonWidth, ButtonHeight,
                       colours_.buttonFace,
                       XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                           XCB_EVENT_MASK_BUTTON_RELEASE);
  std::string text;
  for (const std::string& line : lines_) text += (text.empty() ? "" : "\n") + line;
  const X11Atoms& atoms = connection_.Atoms();
  SetX11Name(c_, atoms, label_, X11Name::Title, text);
  SetX11Name(c_, atoms, button_, X11Name::Title, "OK");
  SetX11Name(c_, atoms, box_, X11Name::Title, title);
  SetX11Name(c_, atoms, box_, X11Name::IconName, title);
  X11WindowManagerHints hints{.X = x,
                              .Y = y,
                              .Width = width,
                              .Height = height,
                              .Type = atoms.NetWmWindowTypeDialog,
                              .Motif = DialogHints,
                              .TransientFor = std::nullopt,
                              .Icon = false};
  if (context_.owner != nullptr) hints.TransientFor = context_.owner->Id();
  DescribeToWindowManager(c_, atoms, box_, hints);
  gc_ = xcb_generate_id(c_);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(c_, gc_, box_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  labelDrawing_ = std::make_unique<XftDrawHandle>(display_, label_, visual_, colormap_);
  buttonDrawing_ = std::make_unique<XftDrawHandle>(display_, button_, visual_, colormap_);
  xcb_map_subwindows(c_, box_);
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(c_, box_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  xcb_map_window(c_, box_);
  connection_.Flush();
  return true;
}

ErrorBox::~ErrorBox() {
  labelDrawing_.reset();
  buttonDrawing_.reset();
  XFlush(display_);
  if (box_ != 0 && !destroyed_) {
    if (context_.owner != nullptr) {
      // Without a window manager nobody else gives the focus back.
      const X11Reply<xcb_get_input_focus_reply_t> focus(
          xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
      if (focus && focus->focus == box_) {
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, context_.owner->Id(),
                            XCB_CURRENT_TIME);
      }
    }
    xcb_destroy_window(c_, box_);
  }
  if (gc_ != 0) xcb_free_gc(c_, gc_);
  connection_.Flush();
  // Errors of the box's requests are survived: another client may have
  // destroyed its windows at any moment.
  if (firstRequest_ != 0) {
    connection_.Forgive(firstRequest_, xcb_no_operation(c_).sequence);
  }
}

void ErrorBox::RunUntilClosed() {
  // A stop stays asked for: the loop closes the program after the box.
  context_.loop.RunModal([this](const xcb_generic_event_t& event) { return Handle(event); },
                         [this] { return closed_; });
}

bool ErrorBox::Handle(const xcb_generic_event_t& event) {
  switch (event.response_type & 0x7F) {
    case 0: {
      // An error of one of the box's requests is survived; any other is
      // the loop's to judge.
      const auto& error = reinterpret_cast<const xcb_generic_error_t&>(event);
      return static_cast<std::int32_t>(error.full_sequence - firstRequest_) >= 0;
    }
    case XCB_EXPOSE: {
      const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(event);
      if (context_.owner != nullptr && expose.window == context_.owner->Id()) {
        if (expose.count == 0) context_.owner->Repaint();
        return true;
      }
      if (!IsOurs(expose.window)) return false;
      if (expose.count != 0) return true;  // the last of a series repaints once
      if (expose.window == box_) DrawIcon();
      if (expose.window == label_) DrawText();
      if (expose.window == button_) DrawButton();
      return true;
    }
    case XCB_MAP_NOTIFY: {
      const auto& mapped = reinterpret_cast<const xcb_map_notify_event_t&>(event);
      if (mapped.window != box_) return false;
      // A window manager gives a new dialog the focus itself; without one
      // the box takes it, so that Enter and Escape reach it.
      xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, box_, XCB_CURRENT_TIME);
      return true;
    }
    case XCB_KEY_PRESS: {
      const auto& press = reinterpret_cast<const xcb_key_press_event_t&>(event);
      if (press.event != box_) return false;
      const xcb_keysym_t key = context_.loop.Keysym(press.detail, 0);
      if (key == KeyReturn || key == KeypadEnter || key == KeyEscape || key == KeySpace) {
        closed_ = true;
      }
      return true;
    }
    case XCB_BUTTON_PRESS: {
      const auto& press = reinterpret_cast<const xcb_button_press_event_t&>(event);
      if (!IsOurs(press.event)) return false;
      if (press.detail == 1 && press.event == button_) buttonPressed_ = true;
      return true;
    }
    case XCB_BUTTON_RELEASE: {
      const auto& release = reinterpret_cast<const xcb_button_release_event_t&>(event);
      if (!IsOurs(release.event)) return false;
      // OK counts where the press began on it and the release ends on it.
      if (release.detail == 1 && buttonPressed_ && release.event == button_ &&
          release.event_x >= 0 && release.event_y >= 0 && release.event_x < ButtonWidth &&
          release.event_y < ButtonHeight) {
        closed_ = true;
      }
      buttonPressed_ = false;
      return true;
    }
    case XCB_CLIENT_MESSAGE: {
      const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
      // Its close box; the loop answers the window manager's pings.
      const X11Atoms& atoms = connection_.Atoms();
      if (message.window != box_ || message.type != atoms.WmProtocols || message.format != 32 ||
          message.data.data32[0] != atoms.WmDeleteWindow) {
        return false;
      }
      closed_ = true;
      return true;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto& gone = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
      if (!IsOurs(gone.window) && !IsOurs(gone.event)) return false;
      // Only the server's word counts, not one another client sent.
      if (gone.window == box_ && (event.response_type & 0x80) == 0) {
        // Destroyed by someone else: as good as closed.
        destroyed_ = true;
        closed_ = true;
      }
      return true;
    }
    case XCB_UNMAP_NOTIFY:
    case XCB_CONFIGURE_NOTIFY:
    case XCB_REPARENT_NOTIFY: {
      const auto& notify = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
      return IsOurs(notify.window) || IsOurs(notify.event);
    }
    default:
      return false;
  }
}

void ErrorBox::DrawIcon() {
  // The stop icon: a red disc crossed by a white bar.
  const std::uint32_t red = colours_.stopRed;
  xcb_change_gc(c_, gc_, XCB_GC_FOREGROUND, &red);
  const xcb_arc_t disc{Margin, static_cast<std::int16_t>(iconY_), IconSize, IconSize, 0, 360 * 64};
  xcb_poly_fill_arc(c_, box_, gc_, 1, &disc);
  const std::uint32_t white = colours_.white;
  xcb_change_gc(c_, gc_, XCB_GC_FOREGROUND, &white);
  const xcb_rectangle_t bar{Margin + error_box::BarX,
                            static_cast<std::int16_t>(iconY_ + error_box::BarY),
                            error_box::BarWidth, error_box::BarHeight};
  xcb_poly_fill_rectangle(c_, box_, gc_, 1, &bar);
  connection_.Flush();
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

bool ShowX11ErrorBox(const X11ErrorBoxContext& context, std::string_view utf8Title,
                     std::string_view utf8Text) {
  // Short of memory, fontconfig reports every file of its configuration as
  // faulty, one line each, and may then crash choosing a font; the box's
  // fonts (a Japanese one maps 6 MB) need room, or the box is not tried.
  if (ShortOfMemory(FontMemory)) return false;
  ErrorBox box(context, utf8Text);
  if (!box.Show(utf8Title)) return false;
  box.RunUntilClosed();
  return true;
}

}  // namespace platform
