#pragma once
// What the SDL backend keeps: SDL's video, the ticks it posts through SDL's
// own queue, and the platform events made from one SDL event and not yet
// handed out. Internal to the SDL backend and its probes.

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "platform/core/backend.h"
#include "platform/core/error.h"
#include "platform/core/tick_schedule.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_check.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/sdl_window.h"

namespace platform {

struct SdlBackend::State {
  explicit State(bool allowHeadless)
      : video(std::make_shared<SdlVideo>(allowHeadless)),
        tickEvent(SDL_RegisterEvents(1)),
        ticks([this](int id) { return PostTick(id); }) {
    if (tickEvent == static_cast<std::uint32_t>(-1)) ThrowSdlError("SDL_RegisterEvents");
  }

  // Ticks go through SDL's queue, behind the events already there, as the
  // system's own timer messages would.
  bool PostTick(int id) const {
    SDL_Event event{};
    event.type = tickEvent;
    event.user.code = id;
    return SDL_PushEvent(&event) == 1;
  }

  bool IsMainWindow(std::uint32_t windowId) const {
    return video->mainWindow != nullptr && video->mainWindow->Id() == windowId;
  }

  // Adds the platform events that one SDL event stands for (often none).
  void Translate(const SDL_Event& sdl);

  // Drops a pointer reading that the last handler did not take.
  void ForgetPointer() const;

  // On X11, takes one event SDL holds or else waits on the X connection
  // itself, for timeoutMs at most (-1: for ever), and lets SDL read what
  // came; SDL's own wait would read the connection many times a tick.
  // False, having done nothing, off X11.
  bool WaitOnX11(int timeoutMs, TickClock::time_point now);

  std::optional<Event> TakePending() {
    if (pending.empty()) return std::nullopt;
    const Event event = pending.front();
    pending.pop_front();
    return event;
  }

  SdlWindow& MainWindow() const {
    if (video->mainWindow == nullptr) throw PlatformError(ErrorNotReady, "There is no main window");
    return *video->mainWindow;
  }

  std::shared_ptr<SdlVideo> video;
  std::uint32_t tickEvent;
  std::deque<Event> pending;  // made from one SDL event, not yet delivered
  TickSchedule ticks;
  TickClock::time_point lastPump{};  // when SDL last read the connection on X11
};

}  // namespace platform
