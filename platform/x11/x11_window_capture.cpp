#include "platform/x11/x11_window_capture.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace platform {

namespace {

struct Disconnect {
  void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

// Frames and the windows inside them lie a few levels below the root.
constexpr int SearchDepth = 4;

struct Found {
  xcb_window_t Window = 0;
  int Width = 0, Height = 0;
};

// Whether WM_CLASS, two NUL-ended names, holds `name` as either.
bool HasClass(xcb_connection_t* c, xcb_window_t window, const std::string& name) {
  Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
  if (!reply || reply->format != 8) return false;
  const std::string_view names(static_cast<const char*>(xcb_get_property_value(reply.get())),
                               static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
  std::size_t at = 0;
  while (at < names.size()) {
    const std::size_t end = std::min(names.find('\0', at), names.size());
    if (names.substr(at, end - at) == name) return true;
    at = end + 1;
  }
  return false;
}

void Search(xcb_connection_t* c, xcb_window_t parent, const std::string& name, int depth,
            Found& best) {
  Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr));
  if (!tree) return;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  const int count = xcb_query_tree_children_length(tree.get());
  for (int i = 0; i < count; ++i) {
    const xcb_window_t child = children[i];
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, child), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
    if (HasClass(c, child, name)) {
      Reply<xcb_get_geometry_reply_t> geometry(
          xcb_get_geometry_reply(c, xcb_get_geometry(c, child), nullptr));
      if (geometry && geometry->width * geometry->height > best.Width * best.Height)
        best = {child, geometry->width, geometry->height};
    }
    if (depth > 1) Search(c, child, name, depth - 1, best);
  }
}

const xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
  for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen))
    for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
         xcb_depth_next(&depth))
      for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
           xcb_visualtype_next(&visual))
        if (visual.data->visual_id == id) return visual.data;
  return nullptr;
}

std::optional<xcb_format_t> FormatOfDepth(const xcb_setup_t* setup, int depth) {
  for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
       xcb_format_next(&format))
    if (format.data->depth == depth) return *format.data;
  return std::nullopt;
}

// One channel of a pixel as 8 bits: the bits under `mask`, widened by
// repeating them when the channel has fewer than 8.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  std::uint32_t value = (pixel & mask) >> shift;
  if (bits >= 8) return static_cast<std::uint8_t>(value >> (bits - 8));
  std::uint32_t wide = 0;
  for (int filled = 0; filled < 8; filled += bits) wide = (wide << bits) | value;
  const int have = ((8 + bits - 1) / bits) * bits;
  return static_cast<std::uint8_t>(wide >> (have - 8));
}

// What to read: a rectangle of a drawable, whose pixels are of `visual`.
struct Area {
  xcb_drawable_t Drawable = 0;
  xcb_visualid_t Visual = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
};

// The screen under the window's top-most ancestor below the root (a
// window manager's frame, or the window itself without one), border
// included, within the screen.
Area FrameArea(xcb_connection_t* c, const xcb_setup_t* setup, xcb_window_t window) {
  xcb_window_t top = window, root = 0;
  for (;;) {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr));
    if (!tree) throw std::runtime_error("the window went away");
    root = tree->root;
    if (tree->parent == root) break;
    top = tree->parent;
  }
  Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr));
  if (!geometry) throw std::runtime_error("the window's frame went away");
  for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
    if (screen.data->root != root) continue;
    const int border = 2 * geometry->border_width;
    const int left = std::max(0, int{geometry->x}), up = std::max(0, int{geometry->y});
    const int right = std::min(int{screen.data->width_in_pixels}, geometry->x + geometry->width + border);
    const int down = std::min(int{screen.data->height_in_pixels}, geometry->y + geometry->height + border);
    if (right <= left || down <= up) throw std::runtime_error("the window's frame is off the screen");
    return {root, screen.data->root_visual, left, up, right - left, down - up};
  }
  throw std::runtime_error("the window's screen was not found");
}

CapturedImage Read(xcb_connection_t* c, const xcb_setup_t* setup, const Area& area) {
  xcb_generic_error_t* error = nullptr;
  Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
      c,
      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, area.Drawable, static_cast<std::int16_t>(area.X),
                    static_cast<std::int16_t>(area.Y), static_cast<std::uint16_t>(area.Width),
                    static_cast<std::uint16_t>(area.Height), ~0u),
      &error));
  std::free(error);
  if (!image) throw std::runtime_error("the window's pixels could not be read");

  const xcb_visualtype_t* visual = FindVisual(setup, area.Visual);
  const auto format = FormatOfDepth(setup, image->depth);
  if (!visual || !format ||
      (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR &&
       visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR) ||
      (format->bits_per_pixel != 16 && format->bits_per_pixel != 24 &&
       format->bits_per_pixel != 32) ||
      visual->red_mask == 0 || visual->green_mask == 0 || visual->blue_mask == 0)
    throw std::runtime_error("the window's pixels are not red, green and blue of " +
                             std::to_string(image->depth) + " bits that can be read");

  const int bytesPerPixel = format->bits_per_pixel / 8;
  const std::size_t rowBits =
      static_cast<std::size_t>(area.Width) * static_cast<std::size_t>(format->bits_per_pixel);
  const std::size_t pad = format->scanline_pad;
  const std::size_t stride = (rowBits + pad - 1) / pad * pad / 8;
  const auto* data = xcb_get_image_data(image.get());
  if (static_cast<std::size_t>(xcb_get_image_data_length(image.get())) <
      stride * static_cast<std::size_t>(area.Height))
    throw std::runtime_error("the server sent fewer pixels than the window holds");
  const bool mostSignificantFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;

  CapturedImage captured{area.Width, area.Height, {}};
  captured.Rgb.reserve(3 * static_cast<std::size_t>(area.Width) * area.Height);
  for (int y = 0; y < area.Height; ++y) {
    const std::uint8_t* row = data + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < area.Width; ++x) {
      const std::uint8_t* bytes = row + static_cast<std::size_t>(x) * bytesPerPixel;
      std::uint32_t pixel = 0;
      for (int i = 0; i < bytesPerPixel; ++i) {
        const int byte = mostSignificantFirst ? i : bytesPerPixel - 1 - i;
        pixel = (pixel << 8) | bytes[byte];
      }
      captured.Rgb.push_back(Channel(pixel, visual->red_mask));
      captured.Rgb.push_back(Channel(pixel, visual->green_mask));
      captured.Rgb.push_back(Channel(pixel, visual->blue_mask));
    }
  }
  return captured;
}

}  // namespace

CapturedImage CaptureWindowOfClass(const std::string& display, const std::string& windowClass,
                                   bool withFrame) {
  std::unique_ptr<xcb_connection_t, Disconnect> connection(
      xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr));
  xcb_connection_t* c = connection.get();
  if (xcb_connection_has_error(c))
    throw std::runtime_error(display.empty() ? "cannot open the display DISPLAY names"
                                             : "cannot open the display " + display);
  const xcb_setup_t* setup = xcb_get_setup(c);

  Found found;
  for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen))
    Search(c, screen.data->root, windowClass, SearchDepth, found);
  if (found.Window == 0)
    throw std::runtime_error("no window of class \"" + windowClass + "\" is shown");
  if (withFrame) return Read(c, setup, FrameArea(c, setup, found.Window));

  Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, found.Window), nullptr));
  if (!attributes) throw std::runtime_error("the window went away");
  return Read(c, setup, {found.Window, attributes->visual, 0, 0, found.Width, found.Height});
}

}  // namespace platform
