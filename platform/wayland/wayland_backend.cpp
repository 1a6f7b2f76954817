#include "platform/wayland/wayland_backend.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <deque>
#include <iostream>

#include "platform/core/coordinate_spaces.h"
#include "platform/core/cp932.h"
#include "platform/core/error.h"
#include "platform/core/host_clock.h"
#include "platform/core/tick_schedule.h"
#include "platform/wayland/wayland_seat.h"
#include "platform/wayland/wayland_session.h"
#include "platform/wayland/wayland_stop_signals.h"
#include "platform/wayland/wayland_window.h"

namespace platform {

namespace {

// Whole milliseconds from `now` to `due`, rounded up so that a wait of that
// long ends at or after `due`.
int MillisecondsUntil(TickClock::time_point due, TickClock::time_point now) {
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count());
}

// Box text as standard error shows it: UTF-8, lines ended by a bare line feed.
std::string DisplayText(std::string_view cp932) { return WithLineFeeds(Cp932ToUtf8(cp932)); }

}  // namespace

struct WaylandBackend::State {
  explicit State(std::unique_ptr<WaylandConnection> connection)
      : session(std::make_shared<WaylandSession>(std::move(connection))),
        ticks([this](int id) {
          pending.push_back(Event{.What = Event::Kind::Timer, .TimerId = id});
          return true;
        }) {
    session->post = [this](const Event& event) { pending.push_back(event); };
    Connection().OnSeatAnnounced([this] { TakeSeat(); });
    if (TakeSeat()) Connection().Roundtrip();  // the seat's capabilities, the keymap
  }

  // Listens to the compositor's first seat, once there is one.
  bool TakeSeat() {
    if (seat) return true;
    wl_seat* const bound = Connection().BindSeat();
    if (bound == nullptr) return false;
    seat = std::make_unique<WaylandSeat>(bound, session->post, [this]() -> wl_surface* {
      return session->mainWindow != nullptr ? session->mainWindow->Surface() : nullptr;
    });
    return true;
  }

  WaylandConnection& Connection() { return *session->connection; }
  WaylandKeyboard* Keyboard() { return seat ? seat->Keyboard() : nullptr; }

  // The earliest moment something falls due without the compositor: a
  // tick or a key's repeat.
  std::optional<TickClock::time_point> NextDue() const {
    std::optional<TickClock::time_point> due = ticks.NextDue();
    if (seat && seat->Keyboard() != nullptr) {
      if (const auto repeat = seat->Keyboard()->NextRepeat()) due = due ? std::min(*due, *repeat) : *repeat;
    }
    return due;
  }

  void PostDue(TickClock::time_point now) {
    ticks.PostDue(now);
    if (WaylandKeyboard* keyboard = Keyboard()) keyboard->PostDueRepeat(now);
  }

  // Waits at most timeoutMs (-1: without a limit) for the compositor or a
  // stop signal and handles what the compositor sent.
  void Wait(int timeoutMs) {
    WaylandConnection& connection = Connection();
    connection.PrepareRead();
    // Events handled while preparing may have queued some of ours.
    if (!pending.empty()) timeoutMs = 0;
    std::array<pollfd, 2> waits{pollfd{connection.FileDescriptor(), POLLIN, 0},
                                pollfd{stops.FileDescriptor(), POLLIN, 0}};
    const int ready = poll(waits.data(), waits.size(), timeoutMs);
    if (ready < 0 && errno != EINTR) {
      connection.FinishRead(false);
      throw PlatformError(ErrorGenFailure, "The wait for the Wayland compositor failed");
    }
    connection.FinishRead(ready > 0 && waits[0].revents != 0);
    if (session->mainWindow != nullptr) session->mainWindow->PresentWaiting();
  }

  std::optional<Event> TakePending() {
    if (stops.Take()) return Event{.What = Event::Kind::Close};
    while (!pending.empty()) {
      const Event event = pending.front();
      pending.pop_front();
      if (event.What == Event::Kind::Timer && !ticks.Take(event.TimerId)) continue;
      return event;
    }
    return std::nullopt;
  }

  WaylandStopSignals stops;
  std::shared_ptr<WaylandSession> session;
  std::deque<Event> pending;
  TickSchedule ticks;
  std::unique_ptr<WaylandSeat> seat;
};

WaylandBackend::WaylandBackend(std::unique_ptr<State> state) : state_(std::move(state)) {}

WaylandBackend::~WaylandBackend() = default;

std::unique_ptr<Backend> OpenWaylandBackend() {
  std::unique_ptr<WaylandConnection> connection = WaylandConnection::Open();
  if (!connection) return nullptr;
  return std::make_unique<WaylandBackend>(
      std::make_unique<WaylandBackend::State>(std::move(connection)));
}

void WaylandBackend::SetApplicationTitle(std::string_view) {
  // A task bar names the window by its app_id's desktop entry.
}

std::unique_ptr<NativeWindow> WaylandBackend::CreateMainWindow(
    const WindowDescription& description) {
  const Scale system{std::clamp(state_->Connection().LargestOutputScale(), MinScaleFactor,
                                MaxScaleFactor)};
  return std::make_unique<WaylandWindow>(state_->session, description,
                                         ChooseScale(description.RequestedScale, system));
}

int WaylandBackend::StartTimer(int intervalMs) {
  return state_->ticks.Start(std::chrono::milliseconds(intervalMs), TickClock::now());
}

void WaylandBackend::StopTimer(int id) { state_->ticks.Stop(id); }

Event WaylandBackend::WaitEvent() {
  State& state = *state_;
  while (true) {
    if (std::optional<Event> event = state.TakePending()) return *event;
    state.Connection().DispatchPending();
    if (!state.pending.empty()) continue;
    const TickClock::time_point now = TickClock::now();
    state.PostDue(now);
    if (!state.pending.empty()) continue;
    // PostDue has moved every due time past `now`, so a wait until the next
    // one is 1 ms at least; the wait ends early for an event or a signal.
    const std::optional<TickClock::time_point> due = state.NextDue();
    state.Wait(due ? MillisecondsUntil(*due, now) : -1);
  }
}

std::optional<Event> WaylandBackend::PollEvent() {
  State& state = *state_;
  state.PostDue(TickClock::now());
  if (std::optional<Event> event = state.TakePending()) return event;
  state.Connection().DispatchPending();
  if (state.pending.empty()) state.Wait(0);
  return state.TakePending();
}

Point WaylandBackend::CursorPos() {
  const WaylandWindow* window = state_->session->mainWindow;
  if (window == nullptr) {
    throw PlatformError(ErrorNotReady, "There is no window to read the pointer through");
  }
  const std::optional<Point> onSurface = state_->seat ? state_->seat->PointerOnSurface() : std::nullopt;
  if (!onSurface) return window->ToScreen(Point{-AssumedClientOffset.X, -AssumedClientOffset.Y});
  return window->ToScreen(*onSurface);
}

SystemTime WaylandBackend::Now() { return HostUtcTimeOfDay(); }

Colour WaylandBackend::SysColor(int index) { return DefaultSysColor(index); }

void WaylandBackend::ShowErrorBox(std::string_view title, std::string_view text) {
  std::cerr << DisplayText(title) << ": " << DisplayText(text) << std::endl;
}

}  // namespace platform
