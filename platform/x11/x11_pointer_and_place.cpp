#include "platform/x11/x11_pointer_and_place.h"

#include <utility>

#include "platform/core/coordinate_spaces.h"
#include "platform/core/error.h"

namespace platform {

X11PointerAndPlace::X11PointerAndPlace(std::shared_ptr<X11Connection> connection, xcb_window_t window,
                       std::int32_t clientWidth, std::int32_t clientHeight, Scale scale)
    : connection_(std::move(connection)),
      window_(window),
      clientWidth_(clientWidth),
      clientHeight_(clientHeight),
      scale_(scale) {}

X11PointerAndPlace::~X11PointerAndPlace() { Forget(); }

void X11PointerAndPlace::SendOuterQueries() {
  xcb_connection_t* c = connection_->Get();
  corner_ = xcb_translate_coordinates(c, window_, connection_->Screen().root, 0, 0);
  extents_ = xcb_get_property(c, 0, window_, connection_->Atoms().NetFrameExtents,
                              XCB_ATOM_CARDINAL, 0, 4);
}

Point X11PointerAndPlace::Read() {
  xcb_connection_t* c = connection_->Get();
  xcb_query_pointer_cookie_t cookie;
  if (second_) {
    cookie = *second_;
    second_.reset();
  } else {
    cookie = xcb_query_pointer(c, window_);
    second_ = xcb_query_pointer(c, window_);
    if (!outer_ && !corner_) SendOuterQueries();
  }
  xcb_generic_error_t* error = nullptr;
  const X11Reply<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(c, cookie, &error));
  if (error != nullptr) connection_->EndOnError(*error);
  if (!reply) connection_->EndOnMissingReply("QueryPointer");
  connection_->NoteCarriedOut(cookie.sequence);
  if (reply->same_screen == 0) {
    throw PlatformError(ErrorAccessDenied, "The pointer is on another screen");
  }
  return ToLogical(ScreenPoint{reply->root_x, reply->root_y}, scale_);
}

Rect X11PointerAndPlace::OuterRect() {
  if (outer_) return *outer_;
  if (!corner_) SendOuterQueries();
  xcb_connection_t* c = connection_->Get();
  xcb_generic_error_t* error = nullptr;
  const X11Reply<xcb_translate_coordinates_reply_t> corner(
      xcb_translate_coordinates_reply(c, *corner_, &error));
  corner_.reset();
  if (error != nullptr) connection_->EndOnError(*error);
  const X11Reply<xcb_get_property_reply_t> extents(xcb_get_property_reply(c, *extents_, &error));
  extents_.reset();
  if (error != nullptr) connection_->EndOnError(*error);
  if (!corner) connection_->EndOnMissingReply("TranslateCoordinates");
  if (!extents) connection_->EndOnMissingReply("GetProperty");
  std::int32_t left = 0, right = 0, top = 0, bottom = 0;
  if (extents->format == 32 && xcb_get_property_value_length(extents.get()) == 16) {
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(extents.get()));
    left = static_cast<std::int32_t>(values[0]);
    right = static_cast<std::int32_t>(values[1]);
    top = static_cast<std::int32_t>(values[2]);
    bottom = static_cast<std::int32_t>(values[3]);
  }
  outer_ = ToLogical(ScreenRect{corner->dst_x - left, corner->dst_y - top,
                                corner->dst_x + clientWidth_ + right,
                                corner->dst_y + clientHeight_ + bottom},
                     scale_);
  return *outer_;
}

void X11PointerAndPlace::Forget() {
  xcb_connection_t* c = connection_->Get();
  if (second_) xcb_discard_reply(c, second_->sequence);
  if (corner_) xcb_discard_reply(c, corner_->sequence);
  if (extents_) xcb_discard_reply(c, extents_->sequence);
  second_.reset();
  corner_.reset();
  extents_.reset();
  outer_.reset();
}

}  // namespace platform
