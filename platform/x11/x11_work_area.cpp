#include "platform/x11/x11_work_area.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

X11Reply<xcb_get_property_reply_t> PropertyReply(const X11Connection& connection,
                                                 xcb_get_property_cookie_t cookie) {
  // A refusal here only means there is nothing to read.
  xcb_generic_error_t* error = nullptr;
  X11Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(connection.Get(), cookie, &error));
  const bool refused = error != nullptr;
  std::free(error);
  if (!reply && !refused) connection.EndIfLost();
  return reply;
}

// The 32-bit items of a property of `type`; none when it is another.
const std::uint32_t* Items(const xcb_get_property_reply_t* reply, xcb_atom_t type,
                           std::size_t& count) {
  count = 0;
  if (reply == nullptr || reply->type != type || reply->format != 32) return nullptr;
  count = static_cast<std::size_t>(xcb_get_property_value_length(reply)) / 4;
  return static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
}

// A change of one of the probe's properties: its own hints, then the
// window manager's answer.
const xcb_property_notify_event_t* ProbeNotice(const xcb_generic_event_t& event,
                                               xcb_window_t probe) {
  if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return nullptr;
  const auto& notice = reinterpret_cast<const xcb_property_notify_event_t&>(event);
  return notice.window == probe ? &notice : nullptr;
}

}  // namespace

X11Desktop ReadX11Desktop(const X11Connection& connection) {
  xcb_connection_t* c = connection.Get();
  const xcb_window_t root = connection.Screen().root;
  const X11Atoms& atoms = connection.Atoms();
  const auto areas =
      xcb_get_property(c, 0, root, atoms.NetWorkarea, XCB_ATOM_CARDINAL, 0, 4 * 64);
  const auto current =
      xcb_get_property(c, 0, root, atoms.NetCurrentDesktop, XCB_ATOM_CARDINAL, 0, 1);
  const auto supported = xcb_get_property(c, 0, root, atoms.NetSupported, XCB_ATOM_ATOM, 0, 4096);

  X11Desktop desktop;
  const xcb_screen_t& screen = connection.Screen();
  desktop.WorkArea = ScreenRect{0, 0, screen.width_in_pixels, screen.height_in_pixels};
  const X11Reply<xcb_get_property_reply_t> areasReply = PropertyReply(connection, areas);
  const X11Reply<xcb_get_property_reply_t> currentReply = PropertyReply(connection, current);
  const X11Reply<xcb_get_property_reply_t> supportedReply = PropertyReply(connection, supported);
  std::size_t count = 0;
  const std::uint32_t* area = Items(areasReply.get(), XCB_ATOM_CARDINAL, count);
  std::size_t currentCount = 0;
  const std::uint32_t* currentIndex = Items(currentReply.get(), XCB_ATOM_CARDINAL, currentCount);
  // x, y, width, height for each desktop; the current one's, else the first's.
  std::size_t index = currentCount == 1 ? currentIndex[0] : 0;
  if (4 * index + 4 > count) index = 0;
  if (count >= 4 * index + 4) {
    const std::uint32_t* at = area + 4 * index;
    const auto x = static_cast<std::int32_t>(at[0]), y = static_cast<std::int32_t>(at[1]);
    const auto width = static_cast<std::int32_t>(at[2]), height = static_cast<std::int32_t>(at[3]);
    if (width > 0 && height > 0) desktop.WorkArea = ScreenRect{x, y, x + width, y + height};
  }
  std::size_t supportedCount = 0;
  const std::uint32_t* names = Items(supportedReply.get(), XCB_ATOM_ATOM, supportedCount);
  desktop.TellsFrames = names != nullptr && std::find(names, names + supportedCount,
                                                      atoms.NetRequestFrameExtents) !=
                                                names + supportedCount;
  return desktop;
}

FrameThickness AskX11Frame(X11Connection& connection, X11EventLoop& loop,
                           const X11WindowManagerHints& hints, std::chrono::milliseconds timeout) {
  xcb_connection_t* c = connection.Get();
  const X11Atoms& atoms = connection.Atoms();
  const xcb_window_t probe = xcb_generate_id(c);
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, connection.Screen().root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                    &events);
  DescribeToWindowManager(c, atoms, probe, hints);
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = probe;
  request.type = atoms.NetRequestFrameExtents;
  xcb_send_event(c, 0, connection.Screen().root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&request));
  connection.Flush();

  // Waits for the window manager to set the probe's frame extents; what
  // else comes meanwhile is the loop's, and waits there.
  bool answered = false;
  loop.RunModal(
      [&](const xcb_generic_event_t& event) {
        const xcb_property_notify_event_t* notice = ProbeNotice(event, probe);
        if (notice == nullptr) return false;
        if (notice->atom == atoms.NetFrameExtents) answered = true;
        return true;
      },
      [&] { return answered; }, TickClock::now() + timeout);

  FrameThickness frame;
  if (answered) {
    const X11Reply<xcb_get_property_reply_t> extents = PropertyReply(
        connection, xcb_get_property(c, 0, probe, atoms.NetFrameExtents, XCB_ATOM_CARDINAL, 0, 4));
    std::size_t count = 0;
    const std::uint32_t* sides = Items(extents.get(), XCB_ATOM_CARDINAL, count);
    // Left, right, top, bottom; a side beyond reason is taken as none.
    const auto side = [](std::uint32_t value) {
      return value <= 4096 ? static_cast<std::int32_t>(value) : 0;
    };
    if (count == 4) frame = FrameThickness{side(sides[0]), side(sides[2]), side(sides[1]), side(sides[3])};
  }
  xcb_destroy_window(c, probe);
  connection.Flush();
  return frame;
}

}  // namespace platform
