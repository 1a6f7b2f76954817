#include "platform/sdl/testing/injected_sdl_events.h"

#include <SDL.h>

#include "platform/core/error.h"
#include "platform/sdl/sdl_check.h"
#include "platform/sdl/sdl_window.h"

namespace platform::sdl_test {

namespace {

std::uint32_t WindowIdOf(const NativeWindow& window) {
  const auto* sdlWindow = dynamic_cast<const SdlWindow*>(&window);
  if (sdlWindow == nullptr) {
    throw PlatformError(ErrorInvalidParameter, "The window is not an SDL backend's window");
  }
  return sdlWindow->Id();
}

void Push(SDL_Event& event) {
  event.common.timestamp = SDL_GetTicks();
  if (check(SDL_PushEvent(&event), "SDL_PushEvent") == 0) {
    throw PlatformError(ErrorGenFailure, "SDL_PushEvent: the event was filtered out");
  }
}

}  // namespace

void PushCharacter(const NativeWindow& window, char character) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.windowID = WindowIdOf(window);
  event.text.text[0] = character;
  Push(event);
}

void PushExposure(const NativeWindow& window) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = WindowIdOf(window);
  event.window.event = SDL_WINDOWEVENT_EXPOSED;
  Push(event);
}

void PushQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  Push(event);
}

void ResizeWindow(const NativeWindow& window, int width, int height) {
  SDL_Window* sdlWindow = SDL_GetWindowFromID(WindowIdOf(window));
  if (sdlWindow == nullptr) throw PlatformError(ErrorInvalidParameter, "The window is gone");
  SDL_SetWindowSize(sdlWindow, width, height);
}

int QueuedTicks() {
  // The backend's ticks are the only user events; counting them leaves
  // the queue as it is.
  return check(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT),
               "SDL_PeepEvents");
}

}  // namespace platform::sdl_test
