// The translation of X events into the platform's, without a server: a
// table of events as the server sends them, and what each stands for.

#include "platform/x11/x11_event_translation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr xcb_window_t Main = 0x400002, Other = 0x600001;
constexpr xcb_atom_t Protocols = 301, Delete = 302, Ping = 303;

// A keyboard mapping: each key's first two columns.
const std::map<xcb_keycode_t, std::pair<xcb_keysym_t, xcb_keysym_t>> Keys{
    {38, {'a', 'A'}},
    {10, {'1', '!'}},
    {65, {' ', 0}},
    {36, {0xFF0D, 0}},           // Return
    {22, {0xFF08, 0}},           // BackSpace
    {23, {0xFF09, 0xFE20}},      // Tab, ISO_Left_Tab
    {9, {0xFF1B, 0}},            // Escape
    {104, {0xFF8D, 0}},          // KP_Enter
    {87, {0xFF9C, 0xFFB1}},      // KP_End, KP_1
    {50, {0xFFE1, 0}},           // Shift_L: types nothing
    {100, {0xE9, 0xC9}},         // eacute, Eacute: not in the code page
    {101, {0x01003042, 0}},      // a kana of two CP932 bytes
    {102, {0x01003000, 0}},      // the ideographic space
};

X11TranslationContext Context(Scale scale = Scale{1}) {
  return X11TranslationContext{
      .MainWindow = Main,
      .MainWindowScale = scale,
      .WmProtocols = Protocols,
      .WmDeleteWindow = Delete,
      .NetWmPing = Ping,
      .Keysym = [](xcb_keycode_t key, int column) -> xcb_keysym_t {
        const auto found = Keys.find(key);
        if (found == Keys.end() || column > 1) return 0;
        return column == 0 ? found->second.first : found->second.second;
      }};
}

// Events are 32 bytes on the wire, whatever their kind.
template <class Specific>
xcb_generic_event_t AsGeneric(const Specific& specific) {
  static_assert(sizeof(Specific) <= sizeof(xcb_generic_event_t) + 4);
  std::array<std::uint8_t, 36> bytes{};
  std::memcpy(bytes.data(), &specific, sizeof specific);
  xcb_generic_event_t generic;
  std::memcpy(&generic, bytes.data(), sizeof generic);
  return generic;
}

xcb_generic_event_t KeyPress(xcb_keycode_t key, std::uint16_t state, xcb_window_t window = Main) {
  xcb_key_press_event_t press{};
  press.response_type = XCB_KEY_PRESS;
  press.detail = key;
  press.event = window;
  press.state = state;
  return AsGeneric(press);
}

xcb_generic_event_t ButtonPress(std::uint8_t button, std::uint16_t state, std::int16_t x,
                                std::int16_t y, xcb_window_t window = Main) {
  xcb_button_press_event_t press{};
  press.response_type = XCB_BUTTON_PRESS;
  press.detail = button;
  press.event = window;
  press.state = state;
  press.event_x = x;
  press.event_y = y;
  return AsGeneric(press);
}

xcb_generic_event_t Expose(std::uint16_t count, xcb_window_t window = Main) {
  xcb_expose_event_t expose{};
  expose.response_type = XCB_EXPOSE;
  expose.window = window;
  expose.count = count;
  return AsGeneric(expose);
}

xcb_generic_event_t Protocol(xcb_atom_t protocol, xcb_window_t window = Main) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.window = window;
  message.type = Protocols;
  message.format = 32;
  message.data.data32[0] = protocol;
  return AsGeneric(message);
}

xcb_generic_event_t Destroyed(xcb_window_t window) {
  xcb_destroy_notify_event_t destroyed{};
  destroyed.response_type = XCB_DESTROY_NOTIFY;
  destroyed.event = window;
  destroyed.window = window;
  return AsGeneric(destroyed);
}

// The event as another client sends it (SendEvent), not the server.
xcb_generic_event_t Sent(xcb_generic_event_t event) {
  event.response_type |= 0x80;
  return event;
}

// The events as text: "P" paint, "X" close, "C<c>" a character (in hex
// beyond ASCII), "M<button>,<shift>@x,y" a click.
std::string Described(const std::vector<Event>& events) {
  std::string text;
  for (const Event& event : events) {
    if (!text.empty()) text += ' ';
    switch (event.What) {
      case Event::Kind::Paint: text += "P"; break;
      case Event::Kind::Close: text += "X"; break;
      case Event::Kind::Timer: text += "T"; break;
      case Event::Kind::Char: {
        const auto c = static_cast<unsigned char>(event.Character);
        if (c >= 0x20 && c < 0x7F) {
          text += std::string("C") + static_cast<char>(c);
        } else {
          char hex[8];
          std::snprintf(hex, sizeof hex, "C%02X", c);
          text += hex;
        }
        break;
      }
      case Event::Kind::MouseDown:
        text += "M" + std::to_string(static_cast<int>(event.Button)) + "," +
                std::to_string(event.Shift) + "@" + std::to_string(event.Position.X) + "," +
                std::to_string(event.Position.Y);
        break;
    }
  }
  return text;
}

constexpr std::uint16_t Shift = XCB_MOD_MASK_SHIFT, Lock = XCB_MOD_MASK_LOCK,
                        Control = XCB_MOD_MASK_CONTROL, Alt = XCB_MOD_MASK_1,
                        NumLock = XCB_MOD_MASK_2;

TEST(X11EventTranslation, EachEventStandsForItsPlatformEvents) {
  const struct {
    const char* name;
    xcb_generic_event_t event;
    std::string expected;
  } cases[] = {
      {"the last exposure of a series repaints", Expose(0), "P"},
      {"an earlier exposure of a series does not", Expose(2), ""},
      {"another window's exposure does not", Expose(0, Other), ""},
      {"the close box closes", Protocol(Delete), "X"},
      {"a ping is no event", Protocol(Ping), ""},
      {"another window's close box does not close", Protocol(Delete, Other), ""},
      {"the window destroyed by anyone closes", Destroyed(Main), "X"},
      {"another window destroyed does not", Destroyed(Other), ""},
      {"a destruction another client claims does not", Sent(Destroyed(Main)), ""},
      {"a close box another client sends closes", Sent(Protocol(Delete)), "X"},
      {"left click with shift and control", ButtonPress(1, Shift | Control, 20, 30), "M0,5@20,30"},
      {"right click with alt", ButtonPress(3, Alt, 1, 2), "M1,2@1,2"},
      {"middle click", ButtonPress(2, 0, 0, 0), "M2,0@0,0"},
      {"a side button", ButtonPress(8, 0, 5, 6), "M3,0@5,6"},
      {"the wheel is no click", ButtonPress(4, 0, 5, 6), ""},
      {"the wheel sideways neither", ButtonPress(7, 0, 5, 6), ""},
      {"a click on another window", ButtonPress(1, 0, 5, 6, Other), ""},
      {"a letter", KeyPress(38, 0), "Ca"},
      {"a letter with shift", KeyPress(38, Shift), "CA"},
      {"a letter with caps lock", KeyPress(38, Lock), "CA"},
      {"a letter with caps lock and shift", KeyPress(38, Lock | Shift), "CA"},
      {"a digit with caps lock stays a digit", KeyPress(10, Lock), "C1"},
      {"a digit with shift", KeyPress(10, Shift), "C!"},
      {"space", KeyPress(65, 0), "C "},
      {"space with shift", KeyPress(65, Shift), "C "},
      {"a letter with alt", KeyPress(38, Alt), "Ca"},
      {"a letter with control types nothing", KeyPress(38, Control), ""},
      {"Enter", KeyPress(36, 0), "C0D"},
      {"Enter with control", KeyPress(36, Control), "C0D"},
      {"the keypad's Enter", KeyPress(104, 0), "C0D"},
      {"Backspace", KeyPress(22, 0), "C08"},
      {"Tab", KeyPress(23, 0), "C09"},
      {"Tab with shift", KeyPress(23, Shift), "C09"},
      {"Escape", KeyPress(9, 0), "C1B"},
      {"the keypad without num lock", KeyPress(87, 0), ""},
      {"the keypad with num lock", KeyPress(87, NumLock), "C1"},
      {"the keypad with num lock and shift", KeyPress(87, NumLock | Shift), ""},
      {"shift alone", KeyPress(50, Shift), ""},
      {"a character the code page lacks", KeyPress(100, 0), "C?"},
      {"a kana: its two bytes", KeyPress(101, 0), "C82 CA0"},
      {"the ideographic space", KeyPress(102, 0), "C81 C@"},
      {"an unmapped key", KeyPress(200, 0), ""},
      {"a key on another window", KeyPress(38, 0, Other), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const X11Translation translation = TranslateX11Event(c.event, Context());
    EXPECT_EQ(Described(translation.Events), c.expected);
    EXPECT_FALSE(translation.Error);
  }
}

// On a window shown at a scale, a click is at the logical pixel whose block
// of device pixels holds it, rounded down on either side of the origin.
TEST(X11EventTranslation, AClickIsAtTheLogicalPixelItsDevicePixelLiesIn) {
  const struct {
    int scale;
    std::int16_t x, y;
    std::string expected;
  } cases[] = {
      {2, 0, 0, "M0,0@0,0"},       {2, 1, 1, "M0,0@0,0"},
      {2, 2, 3, "M0,0@1,1"},       {2, 1079, 799, "M0,0@539,399"},
      {2, -1, -3, "M0,0@-1,-2"},   {3, 2, 2, "M0,0@0,0"},
      {3, 3, 5, "M0,0@1,1"},       {3, 1619, 1199, "M0,0@539,399"},
      {8, 4319, 7, "M0,0@539,0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale) + " at " + std::to_string(c.x) + "," +
                 std::to_string(c.y));
    EXPECT_EQ(Described(TranslateX11Event(ButtonPress(1, 0, c.x, c.y),
                                          Context(Scale{c.scale}))
                            .Events),
              c.expected);
  }
}

TEST(X11EventTranslation, SaysWhatTheBackendMustDoBesides) {
  EXPECT_TRUE(TranslateX11Event(Protocol(Ping), Context()).AnswerPing);
  EXPECT_FALSE(TranslateX11Event(Protocol(Delete), Context()).AnswerPing);
  // The error box's pings too: one loop answers every window's.
  EXPECT_TRUE(TranslateX11Event(Protocol(Ping, Other), Context()).AnswerPing);

  xcb_mapping_notify_event_t mapping{};
  mapping.response_type = XCB_MAPPING_NOTIFY;
  EXPECT_TRUE(TranslateX11Event(AsGeneric(mapping), Context()).KeyboardChanged);

  // An error of the server, as xcb hands it among the events.
  xcb_generic_error_t error{};
  error.response_type = 0;
  error.error_code = 13;  // BadGC
  error.major_code = 72;  // PutImage
  error.resource_id = 0x400003;
  const X11Translation refused = TranslateX11Event(AsGeneric(error), Context());
  ASSERT_TRUE(refused.Error);
  EXPECT_TRUE(refused.Events.empty());
  EXPECT_EQ(DescribeX11Error(*refused.Error),
            "the X server refused a PutImage request (BadGC, value 0x400003)");

  // A synthetic event (sent by another client) counts as the real one.
  xcb_generic_event_t sent = Protocol(Delete);
  sent.response_type |= 0x80;
  EXPECT_EQ(Described(TranslateX11Event(sent, Context()).Events), "X");
}

TEST(X11EventTranslation, NamesEveryCoreErrorAsXNamesIt) {
  // Codes 1 to 17 of the core protocol; anything else by its number.
  const std::pair<std::uint8_t, const char*> names[] = {
      {1, "BadRequest"},   {2, "BadValue"},     {3, "BadWindow"},   {4, "BadPixmap"},
      {5, "BadAtom"},      {6, "BadCursor"},    {7, "BadFont"},     {8, "BadMatch"},
      {9, "BadDrawable"},  {10, "BadAccess"},   {11, "BadAlloc"},   {12, "BadColor"},
      {13, "BadGC"},       {14, "BadIDChoice"}, {15, "BadName"},    {16, "BadLength"},
      {17, "BadImplementation"}, {0, "error 0"}, {18, "error 18"},  {255, "error 255"},
  };
  for (const auto& [code, name] : names) {
    EXPECT_EQ(DescribeX11Error(X11ErrorReport{code, 72, 0, 0x2a}),
              std::string("the X server refused a PutImage request (") + name + ", value 0x2a)");
  }
}

TEST(X11EventTranslation, NamesTheRequestsOfExtensionsByTheirCodes) {
  EXPECT_EQ(DescribeX11Error(X11ErrorReport{10, 130, 3, 0x1}),
            "the X server refused extension request 130.3 (BadAccess, value 0x1)");
  EXPECT_EQ(DescribeX11Error(X11ErrorReport{200, 38, 0, 0}),
            "the X server refused a QueryPointer request (error 200, value 0x0)");
}

}  // namespace
}  // namespace platform
