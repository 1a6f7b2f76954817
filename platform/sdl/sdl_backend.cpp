#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <chrono>
#include <deque>
#include <iostream>
#include <utility>

#include "platform/core/cp932.h"
#include "platform/core/error.h"
#include "platform/core/host_clock.h"
#include "platform/core/tick_schedule.h"
#include "platform/sdl/sdl_backend_state.h"
#include "platform/sdl/sdl_check.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/x11_error_box.h"

namespace platform {

namespace {

MouseButton ButtonOf(std::uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return MouseButton::mbLeft;
    case SDL_BUTTON_RIGHT:
      return MouseButton::mbRight;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::mbMiddle;
    default:
      return MouseButton::mbOther;
  }
}

ShiftState ShiftOf(SDL_Keymod modifiers) {
  ShiftState shift = 0;
  if ((modifiers & KMOD_SHIFT) != 0) shift |= ssShift;
  if ((modifiers & KMOD_ALT) != 0) shift |= ssAlt;
  if ((modifiers & KMOD_CTRL) != 0) shift |= ssCtrl;
  return shift;
}

// The control characters that keys give besides text input.
std::optional<char> ControlCharacterOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return '\r';
    case SDLK_BACKSPACE:
      return '\b';
    case SDLK_TAB:
      return '\t';
    case SDLK_ESCAPE:
      return '\x1B';
    default:
      return std::nullopt;
  }
}

// Text input as the narrow characters a code-page-932 program receives: an
// ASCII character is its own byte; any other is its CP932 bytes, one
// character event each, or '?' where it has none.
std::string NarrowCharacters(const char* utf8) {
  const std::string_view text(utf8);
  bool ascii = true;
  for (const char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return std::string(text);
  try {
    return Utf8ToCp932(text);
  } catch (const PlatformError&) {
    return "?";
  }
}

// Box text as the box shows it: UTF-8, lines ended by a bare line feed.
std::string DisplayText(std::string_view cp932) { return WithLineFeeds(Cp932ToUtf8(cp932)); }

}  // namespace

void SdlBackend::State::Translate(const SDL_Event& sdl) {
  if (sdl.type == tickEvent) {
    if (ticks.Take(sdl.user.code)) {
      pending.push_back(Event{.What = Event::Kind::Timer, .TimerId = sdl.user.code});
    }
    return;
  }
  switch (sdl.type) {
    case SDL_QUIT:
      pending.push_back(Event{.What = Event::Kind::Close});
      break;
    case SDL_WINDOWEVENT:
      if (!IsMainWindow(sdl.window.windowID)) break;
      if (sdl.window.event == SDL_WINDOWEVENT_EXPOSED) {
        pending.push_back(Event{.What = Event::Kind::Paint});
      } else if (sdl.window.event == SDL_WINDOWEVENT_CLOSE) {
        pending.push_back(Event{.What = Event::Kind::Close});
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (!IsMainWindow(sdl.button.windowID)) break;
      pending.push_back(Event{.What = Event::Kind::MouseDown,
                              .Button = ButtonOf(sdl.button.button),
                              .Shift = ShiftOf(SDL_GetModState()),
                              .Position = Point{sdl.button.x, sdl.button.y}});
      break;
    case SDL_TEXTINPUT:
      if (!IsMainWindow(sdl.text.windowID)) break;
      for (const char c : NarrowCharacters(sdl.text.text)) {
        pending.push_back(Event{.What = Event::Kind::Char, .Character = c});
      }
      break;
    case SDL_KEYDOWN:
      if (!IsMainWindow(sdl.key.windowID)) break;
      if (const std::optional<char> c = ControlCharacterOf(sdl.key.keysym.sym)) {
        pending.push_back(Event{.What = Event::Kind::Char, .Character = *c});
      }
      break;
    default:
      break;
  }
}

void SdlBackend::State::ForgetPointer() const {
  if (video->mainWindow != nullptr) video->mainWindow->ForgetPointer();
}

bool SdlBackend::State::WaitOnX11(int timeoutMs, TickClock::time_point now) {
  if (video->mainWindow == nullptr) return false;
  // What SDL already holds comes first; taking it reads nothing.
  SDL_Event sdl;
  if (SDL_PeepEvents(&sdl, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    Translate(sdl);
    return true;
  }
  // SDL's own upkeep runs when it reads the connection (the screen saver
  // kept off, delayed focus changes): at least once a second, though
  // nothing came.
  if (now - lastPump >= std::chrono::seconds(1)) timeoutMs = 0;
  const std::optional<bool> readable = WaitForX11(video->mainWindow->Get(), timeoutMs);
  if (!readable) return false;
  if (*readable || timeoutMs == 0) {
    SDL_PumpEvents();
    lastPump = TickClock::now();
  }
  return true;
}

namespace {

// Whole milliseconds from `now` to `due`, rounded up so that a wait of that
// long ends at or after `due`; SDL waits in milliseconds.
int MillisecondsUntil(TickClock::time_point due, TickClock::time_point now) {
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count());
}

}  // namespace

SdlBackend::SdlBackend(SdlBackendOptions options)
    : state_(std::make_unique<State>(options.AllowHeadless)) {
  SDL_StartTextInput();
}

SdlBackend::~SdlBackend() = default;

const std::string& SdlBackend::VideoDriver() const { return state_->video->Driver(); }

void SdlBackend::SetApplicationTitle(std::string_view title) {
  state_->video->applicationTitle = Cp932ToUtf8(title);
  SDL_SetHint(SDL_HINT_APP_NAME, state_->video->applicationTitle.c_str());
  if (state_->video->mainWindow != nullptr) {
    state_->video->mainWindow->SetTaskBarName(state_->video->applicationTitle);
  }
}

std::unique_ptr<NativeWindow> SdlBackend::CreateMainWindow(const WindowDescription& description) {
  return std::make_unique<SdlWindow>(state_->video, description, description.Color);
}

int SdlBackend::StartTimer(int intervalMs) {
  return state_->ticks.Start(std::chrono::milliseconds(intervalMs), TickClock::now());
}

void SdlBackend::StopTimer(int id) { state_->ticks.Stop(id); }

Event SdlBackend::WaitEvent() {
  state_->ForgetPointer();
  while (true) {
    if (std::optional<Event> event = state_->TakePending()) return *event;
    const TickClock::time_point now = TickClock::now();
    state_->ticks.PostDue(now);
    SDL_Event sdl;
    const std::optional<TickClock::time_point> due = state_->ticks.NextDue();
    // PostDue has moved every due time past `now`, so a wait until the next
    // one is 1 ms at least.
    const int timeoutMs = due ? MillisecondsUntil(*due, now) : -1;
    if (state_->WaitOnX11(timeoutMs, now)) continue;
    if (!due) {
      if (SDL_WaitEvent(&sdl) == 0) ThrowSdlError("SDL_WaitEvent");
      state_->Translate(sdl);
      continue;
    }
    // The wait ends with an event or at the next due time, whichever comes
    // first; both go round again, to post what has fallen due meanwhile.
    if (SDL_WaitEventTimeout(&sdl, timeoutMs) == 1) state_->Translate(sdl);
  }
}

std::optional<Event> SdlBackend::PollEvent() {
  state_->ForgetPointer();
  state_->ticks.PostDue(TickClock::now());
  while (true) {
    if (std::optional<Event> event = state_->TakePending()) return event;
    SDL_Event sdl;
    if (SDL_PollEvent(&sdl) == 0) return std::nullopt;
    state_->Translate(sdl);
  }
}

Point SdlBackend::CursorPos() {
  if (state_->video->mainWindow == nullptr) {
    throw PlatformError(ErrorNotReady, "There is no window to read the pointer through");
  }
  return state_->video->mainWindow->ReadPointer();
}

SystemTime SdlBackend::Now() { return HostUtcTimeOfDay(); }

Colour SdlBackend::SysColor(int index) { return DefaultSysColor(index); }

void SdlBackend::ShowErrorBox(std::string_view title, std::string_view text) {
  const std::string shownTitle = DisplayText(title);
  const std::string shownText = DisplayText(text);
  // The box is modal: no handler runs and nothing is posted until it is
  // closed, but the main window stays painted. The loop then posts one tick
  // of each timer whose due time has passed.
  if (!state_->video->Headless()) {
    SdlWindow* owner = state_->video->mainWindow;
    const auto repaint = [owner] {
      if (owner != nullptr) owner->RepaintFromPicture();
    };
    if (ShowX11ErrorBox(owner != nullptr ? owner->Get() : nullptr, shownTitle, shownText,
                        repaint)) {
      return;
    }
  }
  std::cerr << shownTitle << ": " << shownText << std::endl;
}

}  // namespace platform
