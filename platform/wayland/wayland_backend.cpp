#include "platform/wayland/wayland_backend.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <functional>
#include <iostream>
#include <utility>

#include "platform/core/coordinate_spaces.h"
#include "platform/core/cp932.h"
#include "platform/core/error.h"
#include "platform/core/host_clock.h"
#include "platform/core/loop_queue.h"
#include "platform/wayland/wayland_error_box.h"
#include "platform/wayland/wayland_seat.h"
#include "platform/wayland/wayland_session.h"
#include "platform/wayland/wayland_stop_signals.h"
#include "platform/wayland/wayland_window.h"

namespace platform {

namespace {

// Box text as standard error shows it: UTF-8, lines ended by a bare line feed.
std::string DisplayText(std::string_view cp932) { return WithLineFeeds(Cp932ToUtf8(cp932)); }

}  // namespace

// The one loop on the connection (platform/core/loop_queue.h): the stop
// signals are urgent, the compositor's events and the key repeats that
// have fallen due are what is already read, and a wait ends no later than
// the next repeat.
struct WaylandBackend::State final : LoopSource {
  State(std::unique_ptr<WaylandConnection> connection, ScaleRequest requested)
      : session(std::make_shared<WaylandSession>(std::move(connection))),
        requestedScale(requested) {
    session->post = [this](const Event& event) { queue.Push(event); };
    Connection().OnSeatAnnounced([this] { TakeSeat(); });
    Connection().OnOutputsChanged([this] {
      if (session->mainWindow != nullptr) session->mainWindow->TakeScreenScale();
    });
    if (TakeSeat()) Connection().Roundtrip();  // the seat's capabilities, the keymap
  }

  WaylandConnection& Connection() { return *session->connection; }
  WaylandKeyboard* Keyboard() { return seat ? seat->Keyboard() : nullptr; }

  // Listens to the compositor's first seat, once there is one.
  bool TakeSeat() {
    if (seat) return true;
    wl_seat* const bound = Connection().BindSeat();
    if (bound == nullptr) return false;
    seat = std::make_unique<WaylandSeat>(
        bound, session->post,
        [this]() -> wl_surface* {
          return session->mainWindow != nullptr ? session->mainWindow->Surface() : nullptr;
        },
        [this](std::int32_t x, std::int32_t y) {
          return session->mainWindow != nullptr ? session->mainWindow->ClientPixelAt(x, y)
                                                : Point{0, 0};
        },
        [this] { return session->boxInput; },
        [this](const wl_surface* surface) { return session->BarOn(surface); });
    return true;
  }

  std::optional<Event> TakeUrgent() override {
    if (std::exchange(stopAsked, false) || stops.Take()) return Event{.What = Event::Kind::Close};
    return std::nullopt;
  }

  // Handles what the compositor sends, and waits for more, until
  // `finished` or a stop signal: the queue takes nothing out meanwhile, so
  // no handler runs, and a stop stays asked for, for the loop to close the
  // program after.
  void RunModal(const std::function<bool()>& finished) {
    modal = true;
    struct Restore {
      bool& modal;
      ~Restore() { modal = false; }
    } restore{modal};
    while (!finished()) {
      HandleRead();
      if (finished()) break;
      Wait(std::nullopt);
      if (stops.Take()) {
        stopAsked = true;
        break;
      }
    }
  }

  void HandleRead() override {
    Connection().DispatchPending();
    if (WaylandKeyboard* keyboard = Keyboard()) keyboard->PostDueRepeat(RepeatClock::now());
  }

  void Wait(std::optional<std::chrono::milliseconds> timeout) override {
    if (WaylandKeyboard* keyboard = Keyboard()) {
      if (const auto repeat = keyboard->NextRepeat()) {
        const auto untilRepeat = std::max(
            std::chrono::ceil<std::chrono::milliseconds>(*repeat - RepeatClock::now()),
            std::chrono::milliseconds(0));
        timeout = timeout ? std::min(*timeout, untilRepeat) : untilRepeat;
      }
    }
    WaylandConnection& connection = Connection();
    connection.PrepareRead();
    // Events handled while preparing may have queued some of ours; while
    // a modal box is open they wait.
    if (!modal && !queue.Empty()) timeout = std::chrono::milliseconds(0);
    std::array<pollfd, 2> waits{pollfd{connection.FileDescriptor(), POLLIN, 0},
                                pollfd{stops.FileDescriptor(), POLLIN, 0}};
    const int ready =
        poll(waits.data(), waits.size(), timeout ? static_cast<int>(timeout->count()) : -1);
    if (ready < 0 && errno != EINTR) {
      connection.FinishRead(false);
      throw PlatformError(ErrorGenFailure, "The wait for the Wayland compositor failed");
    }
    connection.FinishRead(ready > 0 && waits[0].revents != 0);
    if (session->mainWindow != nullptr) session->mainWindow->PresentWaiting();
  }

  WaylandStopSignals stops;
  bool stopAsked = false;  // a stop taken while a modal box was open
  bool modal = false;
  std::shared_ptr<WaylandSession> session;
  ScaleRequest requestedScale;
  LoopQueue queue;
  std::unique_ptr<WaylandSeat> seat;
};

WaylandBackend::WaylandBackend(std::unique_ptr<State> state) : state_(std::move(state)) {}

WaylandBackend::~WaylandBackend() = default;

std::unique_ptr<Backend> OpenWaylandBackend(ScaleRequest requested) {
  std::unique_ptr<WaylandConnection> connection = WaylandConnection::Open();
  if (!connection) return nullptr;
  return std::make_unique<WaylandBackend>(
      std::make_unique<WaylandBackend::State>(std::move(connection), requested));
}

void WaylandBackend::SetApplicationTitle(std::string_view) {
  // A task bar names the window by its app_id's desktop entry.
}

std::unique_ptr<NativeWindow> WaylandBackend::CreateMainWindow(
    const WindowDescription& description) {
  return std::make_unique<WaylandWindow>(state_->session, description, state_->requestedScale);
}

int WaylandBackend::StartTimer(int intervalMs) {
  return state_->queue.StartTimer(std::chrono::milliseconds(intervalMs), TickClock::now());
}

void WaylandBackend::StopTimer(int id) { state_->queue.StopTimer(id); }

Event WaylandBackend::WaitEvent() { return state_->queue.WaitFor(*state_); }

std::optional<Event> WaylandBackend::PollEvent() { return state_->queue.PollFrom(*state_); }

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
  const std::string utf8Title = DisplayText(title), utf8Text = DisplayText(text);
  WaylandErrorBox box(state_->session, utf8Title, utf8Text);
  if (!box.Shown()) {
    // No font to draw the box with: the words still reach the user.
    std::cerr << utf8Title << ": " << utf8Text << std::endl;
    return;
  }
  state_->RunModal([&box] { return box.Closed(); });
}

}  // namespace platform
