#include "platform/wayland/wayland_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/core/cp932.h"
#include "platform/core/error.h"

namespace platform {

// evdev's key codes are xkb's minus 8, X11's old offset.
constexpr std::uint32_t EvdevToXkb = 8;

void KeyRepeat::Configure(std::int32_t rate, std::int32_t delayMs) {
  delay_ = std::chrono::milliseconds(std::max(delayMs, 0));
  if (rate <= 0) {
    interval_.reset();
    key_.reset();
  } else {
    interval_ = std::chrono::microseconds(1'000'000 / rate);
  }
}

void KeyRepeat::Press(std::uint32_t key, RepeatClock::time_point now) {
  if (!interval_) return;
  key_ = key;
  due_ = now + delay_;
}

void KeyRepeat::Release(std::optional<std::uint32_t> key) {
  if (!key || key == key_) key_.reset();
}

std::optional<RepeatClock::time_point> KeyRepeat::NextDue() const {
  if (!key_) return std::nullopt;
  return due_;
}

std::optional<std::uint32_t> KeyRepeat::TakeDue(RepeatClock::time_point now) {
  if (!key_ || !interval_ || now < due_) return std::nullopt;
  const auto missed = (now - due_) / *interval_;
  due_ += (missed + 1) * *interval_;
  return key_;
}

WaylandKeyboard::WaylandKeyboard(wl_keyboard* keyboard, std::function<void(const Event&)> post,
                                 std::function<WaylandBoxInput*()> box)
    : keyboard_(keyboard),
      post_(std::move(post)),
      box_(std::move(box)),
      context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
  if (context_ == nullptr) throw PlatformError(ErrorGenFailure, "xkbcommon gave no context");
  static const wl_keyboard_listener listener{.keymap = Keymap,
                                             .enter = Enter,
                                             .leave = Leave,
                                             .key = Key,
                                             .modifiers = Modifiers,
                                             .repeat_info = RepeatInfo};
  wl_keyboard_add_listener(keyboard_, &listener, this);
}

WaylandKeyboard::~WaylandKeyboard() {
  if (state_ != nullptr) xkb_state_unref(state_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  xkb_context_unref(context_);
  if (wl_keyboard_get_version(keyboard_) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
    wl_keyboard_release(keyboard_);
  } else {
    wl_keyboard_destroy(keyboard_);
  }
}

ShiftState WaylandKeyboard::Shift() const {
  if (state_ == nullptr) return 0;
  const auto active = [this](const char* name) {
    return xkb_state_mod_name_is_active(state_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
  };
  ShiftState shift = 0;
  if (active(XKB_MOD_NAME_SHIFT)) shift |= ssShift;
  if (active(XKB_MOD_NAME_ALT)) shift |= ssAlt;
  if (active(XKB_MOD_NAME_CTRL)) shift |= ssCtrl;
  return shift;
}

void WaylandKeyboard::PostDueRepeat(RepeatClock::time_point now) {
  if (const std::optional<std::uint32_t> key = repeat_.TakeDue(now)) Type(*key);
}

void WaylandKeyboard::TakeKeymap(int fd, std::uint32_t size) {
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (text == MAP_FAILED) return;
  xkb_keymap* keymap =
      xkb_keymap_new_from_buffer(context_, static_cast<const char*>(text),
                                 strnlen(static_cast<const char*>(text), size),
                                 XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (keymap == nullptr) return;
  xkb_state* state = xkb_state_new(keymap);
  if (state == nullptr) {
    xkb_keymap_unref(keymap);
    return;
  }
  if (state_ != nullptr) xkb_state_unref(state_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  state_ = state;
}

void WaylandKeyboard::Type(std::uint32_t key) {
  if (state_ == nullptr) return;
  std::array<char, 64> utf8{};
  const int length = xkb_state_key_get_utf8(state_, key, utf8.data(), utf8.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= utf8.size()) return;
  const std::string typed(utf8.data(), static_cast<std::size_t>(length));
  std::string characters = typed;
  if (static_cast<unsigned char>(typed[0]) >= 0x80) {
    try {
      characters = Utf8ToCp932(typed);
    } catch (const PlatformError&) {
      characters.assign(1, '?');  // not = "?": GCC 12 warns falsely (-Wrestrict)
    }
  }
  for (const char c : characters) post_(Event{.What = Event::Kind::Char, .Character = c});
}

void WaylandKeyboard::Keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                             std::uint32_t size) {
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0) {
    close(fd);
    return;
  }
  static_cast<WaylandKeyboard*>(data)->TakeKeymap(fd, size);
}

void WaylandKeyboard::Enter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface,
                            wl_array* keys) {
  // A key already held as the keyboard comes in types nothing now, but
  // repeats as it would from a press, as X11's auto-repeat does for the
  // window that takes the focus.
  auto& self = *static_cast<WaylandKeyboard*>(data);
  self.focus_ = surface;
  const WaylandBoxInput* box = self.box_();
  if (box != nullptr && surface == box->surface) return;
  if (self.keymap_ == nullptr || keys == nullptr) return;
  const auto* held = static_cast<const std::uint32_t*>(keys->data);
  for (std::size_t i = 0; i < keys->size / sizeof(std::uint32_t); ++i) {
    const std::uint32_t code = held[i] + EvdevToXkb;
    if (xkb_keymap_key_repeats(self.keymap_, code) != 0) {
      self.repeat_.Press(code, RepeatClock::now());
    }
  }
}

void WaylandKeyboard::Leave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
  auto& self = *static_cast<WaylandKeyboard*>(data);
  self.focus_ = nullptr;
  self.repeat_.Release(std::nullopt);
}

void WaylandKeyboard::Key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t,
                          std::uint32_t key, std::uint32_t state) {
  auto& self = *static_cast<WaylandKeyboard*>(data);
  const std::uint32_t code = key + EvdevToXkb;
  if (const WaylandBoxInput* box = self.box_(); box != nullptr && self.focus_ == box->surface) {
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED && self.state_ != nullptr) {
      box->keyPressed(xkb_state_key_get_one_sym(self.state_, code));
    }
    return;
  }
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED) {
    self.repeat_.Release(code);
    return;
  }
  self.Type(code);
  if (self.keymap_ != nullptr && xkb_keymap_key_repeats(self.keymap_, code) != 0) {
    self.repeat_.Press(code, RepeatClock::now());
  }
}

void WaylandKeyboard::Modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                                std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
  auto& self = *static_cast<WaylandKeyboard*>(data);
  if (self.state_ != nullptr) {
    xkb_state_update_mask(self.state_, depressed, latched, locked, 0, 0, group);
  }
}

void WaylandKeyboard::RepeatInfo(void* data, wl_keyboard*, std::int32_t rate,
                                 std::int32_t delay) {
  static_cast<WaylandKeyboard*>(data)->repeat_.Configure(rate, delay);
}

}  // namespace platform
