#include "platform/x11/x11_keyboard.h"

#include <optional>

#include "platform/core/cp932.h"
#include "platform/core/error.h"

namespace platform {

namespace {

constexpr xcb_keysym_t KeyBackSpace = 0xFF08, KeyTab = 0xFF09, KeyReturn = 0xFF0D,
                       KeyEscape = 0xFF1B, KeyLeftTab = 0xFE20, KeypadSpace = 0xFF80,
                       KeypadEnter = 0xFF8D, KeypadFirst = 0xFF80, KeypadLast = 0xFFBD;

bool IsKeypad(xcb_keysym_t keysym) { return keysym >= KeypadFirst && keysym <= KeypadLast; }

// Lower and upper case of the Latin-1 letters.
xcb_keysym_t UpperCase(xcb_keysym_t keysym) {
  if ((keysym >= 'a' && keysym <= 'z') || (keysym >= 0xE0 && keysym <= 0xFE && keysym != 0xF7)) {
    return keysym - 0x20;
  }
  return keysym;
}

std::string Utf8Of(std::uint32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

// The Unicode character a keysym stands for; nothing for keys that type none.
std::optional<std::uint32_t> CharacterOf(xcb_keysym_t keysym) {
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return keysym;
  if (keysym >= 0x01000100 && keysym <= 0x0110FFFF) return keysym - 0x01000000;
  if (keysym == KeypadSpace) return ' ';
  // The keypad's digits, operators, point and equals sign.
  if (keysym >= 0xFFAA && keysym <= 0xFFB9) return keysym - 0xFF80;
  if (keysym == 0xFFBD) return '=';
  return std::nullopt;
}

}  // namespace

xcb_keysym_t KeysymOfPress(xcb_keycode_t key, std::uint16_t state,
                           const std::function<xcb_keysym_t(xcb_keycode_t, int)>& keysym) {
  const xcb_keysym_t first = keysym(key, 0);
  xcb_keysym_t second = keysym(key, 1);
  if (second == 0) second = UpperCase(first);
  const bool shift = (state & XCB_MOD_MASK_SHIFT) != 0;
  const bool lock = (state & XCB_MOD_MASK_LOCK) != 0;
  if ((state & XCB_MOD_MASK_2) != 0 && IsKeypad(second)) return shift ? first : second;
  if (!shift) return lock ? UpperCase(first) : first;
  return lock ? UpperCase(second) : second;
}

std::string CharactersOfKeysym(xcb_keysym_t keysym) {
  switch (keysym) {
    case KeyReturn:
    case KeypadEnter:
      return "\r";
    case KeyBackSpace:
      return "\b";
    case KeyTab:
    case KeyLeftTab:
      return "\t";
    case KeyEscape:
      return "\x1B";
    default:
      break;
  }
  const std::optional<std::uint32_t> character = CharacterOf(keysym);
  if (!character) return "";
  if (*character < 0x80) return std::string(1, static_cast<char>(*character));
  try {
    return Utf8ToCp932(Utf8Of(*character));
  } catch (const PlatformError&) {
    return "?";
  }
}

}  // namespace platform
