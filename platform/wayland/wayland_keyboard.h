#pragma once
// The seat's keyboard: the compositor's keymap through xkbcommon, each key
// press turned into the characters it types (code page 932 beyond ASCII,
// as on X11), and the repeats that Wayland leaves to the client: a key
// that repeats, held, types again after repeat_info's delay and then at its
// rate, until it is released or the keyboard leaves the window. A repeat
// that falls due while the loop is busy is dropped, not caught up. While
// the error box has the keyboard, its presses are the box's, by keysym.
// Internal to the Wayland backend.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/core/backend.h"
#include "platform/wayland/wayland_session.h"

struct wl_keyboard;
struct wl_surface;
struct wl_array;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace platform {

using RepeatClock = std::chrono::steady_clock;

// When a held key types again: `delay` after the press, then every
// `interval`. Kept apart from the keyboard so that its rule is tested alone.
class KeyRepeat {
 public:
  // repeat_info: characters a second (0: no repeats) and the delay in ms.
  void Configure(std::int32_t rate, std::int32_t delayMs);
  void Press(std::uint32_t key, RepeatClock::time_point now);
  // Stops the repeat of `key` (of any key when nothing is given).
  void Release(std::optional<std::uint32_t> key);
  std::optional<RepeatClock::time_point> NextDue() const;
  // The key to type again when a repeat is due by `now`, and the next due
  // time moved past `now` on the grid of the interval.
  std::optional<std::uint32_t> TakeDue(RepeatClock::time_point now);

 private:
  std::chrono::milliseconds delay_{600};
  std::optional<std::chrono::microseconds> interval_{std::chrono::microseconds(40'000)};
  std::optional<std::uint32_t> key_;
  RepeatClock::time_point due_;
};

class WaylandKeyboard {
 public:
  // Keys pressed while the error box that `box` gives (if any) has the
  // keyboard are the box's: they type nothing and do not repeat.
  WaylandKeyboard(wl_keyboard* keyboard, std::function<void(const Event&)> post,
                  std::function<WaylandBoxInput*()> box);
  ~WaylandKeyboard();
  WaylandKeyboard(const WaylandKeyboard&) = delete;
  WaylandKeyboard& operator=(const WaylandKeyboard&) = delete;

  // The modifiers held now, as a pointer event reports them.
  ShiftState Shift() const;
  std::optional<RepeatClock::time_point> NextRepeat() const { return repeat_.NextDue(); }
  // Types the repeat that has fallen due by `now`, if any.
  void PostDueRepeat(RepeatClock::time_point now);

 private:
  void TakeKeymap(int fd, std::uint32_t size);
  void Type(std::uint32_t key);

  static void Keymap(void*, wl_keyboard*, std::uint32_t, std::int32_t, std::uint32_t);
  static void Enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*);
  static void Leave(void*, wl_keyboard*, std::uint32_t, wl_surface*);
  static void Key(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t);
  static void Modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                        std::uint32_t, std::uint32_t);
  static void RepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t);

  wl_keyboard* keyboard_;
  std::function<void(const Event&)> post_;
  std::function<WaylandBoxInput*()> box_;
  wl_surface* focus_ = nullptr;  // the surface the keyboard is on
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  KeyRepeat repeat_;
};

}  // namespace platform
