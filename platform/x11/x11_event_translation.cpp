#include "platform/x11/x11_event_translation.h"

#include <string_view>

#include "platform/core/coordinate_spaces.h"
#include "platform/x11/x11_keyboard.h"

namespace platform {

namespace {

MouseButton ButtonOf(std::uint8_t button) {
  switch (button) {
    case 1: return MouseButton::mbLeft;
    case 2: return MouseButton::mbMiddle;
    case 3: return MouseButton::mbRight;
    default: return MouseButton::mbOther;
  }
}

ShiftState ShiftOf(std::uint16_t state) {
  ShiftState shift = 0;
  if ((state & XCB_MOD_MASK_SHIFT) != 0) shift |= ssShift;
  if ((state & XCB_MOD_MASK_1) != 0) shift |= ssAlt;
  if ((state & XCB_MOD_MASK_CONTROL) != 0) shift |= ssCtrl;
  return shift;
}

void AddCharacters(X11Translation& out, std::string_view characters) {
  for (const char c : characters) out.Events.push_back(Event{.What = Event::Kind::Char, .Character = c});
}

}  // namespace

X11Translation TranslateX11Event(const xcb_generic_event_t& event,
                                 const X11TranslationContext& context) {
  X11Translation out;
  switch (event.response_type & 0x7F) {
    case 0: {
      const auto& error = reinterpret_cast<const xcb_generic_error_t&>(event);
      out.Error = X11ErrorReport{error.error_code, error.major_code, error.minor_code,
                                 error.resource_id};
      break;
    }
    case XCB_EXPOSE: {
      const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(event);
      if (expose.window == context.MainWindow && expose.count == 0) {
        out.Events.push_back(Event{.What = Event::Kind::Paint});
      }
      break;
    }
    case XCB_BUTTON_PRESS: {
      const auto& press = reinterpret_cast<const xcb_button_press_event_t&>(event);
      if (press.event != context.MainWindow || (press.detail >= 4 && press.detail <= 7)) break;
      out.Events.push_back(Event{.What = Event::Kind::MouseDown,
                                 .Button = ButtonOf(press.detail),
                                 .Shift = ShiftOf(press.state),
                                 .Position = ToLogical(DevicePoint{press.event_x, press.event_y},
                                                       context.MainWindowScale)});
      break;
    }
    case XCB_KEY_PRESS: {
      const auto& press = reinterpret_cast<const xcb_key_press_event_t&>(event);
      if (press.event != context.MainWindow || !context.Keysym) break;
      const xcb_keysym_t keysym = KeysymOfPress(press.detail, press.state, context.Keysym);
      const std::string characters = CharactersOfKeysym(keysym);
      // With Control held a key types no text, only the control keys count.
      const bool control = (press.state & XCB_MOD_MASK_CONTROL) != 0;
      if (!control || (characters.size() == 1 && static_cast<unsigned char>(characters[0]) < 0x20)) {
        AddCharacters(out, characters);
      }
      break;
    }
    case XCB_CLIENT_MESSAGE: {
      const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
      if (message.type != context.WmProtocols || message.format != 32) break;
      // The window manager pings every window of the program alike.
      if (message.data.data32[0] == context.NetWmPing) {
        out.AnswerPing = true;
      } else if (message.window == context.MainWindow &&
                 message.data.data32[0] == context.WmDeleteWindow) {
        out.Events.push_back(Event{.What = Event::Kind::Close});
      }
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      // Only the server's own word counts: another client may send one
      // (SendEvent) while the window still exists.
      if ((event.response_type & 0x80) != 0) break;
      const auto& destroyed = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
      if (destroyed.window == context.MainWindow) {
        out.Events.push_back(Event{.What = Event::Kind::Close});
      }
      break;
    }
    case XCB_MAPPING_NOTIFY:
      out.KeyboardChanged = true;
      break;
    default:
      break;
  }
  return out;
}

}  // namespace platform
