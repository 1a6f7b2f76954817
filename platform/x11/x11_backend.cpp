#include "platform/x11/x11_backend.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <utility>

#include "platform/core/cp932.h"
#include "platform/core/error.h"
#include "platform/core/host_clock.h"
#include "platform/x11/x11_backend_state.h"
#include "platform/x11/x11_error_box.h"
#include "platform/x11/x11_shared_image.h"
#include "platform/x11/x11_window_scale.h"

namespace platform {

namespace {

// Whole milliseconds from `now` to `due`, rounded up so that a wait of that
// long ends at or after `due`.
int MillisecondsUntil(TickClock::time_point due, TickClock::time_point now) {
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count());
}

// Box text as the box shows it: UTF-8, lines ended by a bare line feed.
std::string DisplayText(std::string_view cp932) { return WithLineFeeds(Cp932ToUtf8(cp932)); }

}  // namespace

X11Backend::State::State()
    : connection(std::make_shared<X11Connection>()),
      session(std::make_shared<X11Session>(connection)),
      keyboard(connection->Get()),
      ticks([this](int id) {
        pending.push_back(Event{.What = Event::Kind::Timer, .TimerId = id});
        return true;
      }) {}

X11TranslationContext X11Backend::State::Context() const {
  const X11Atoms& atoms = connection->Atoms();
  return X11TranslationContext{
      .MainWindow = session->mainWindow != nullptr ? session->mainWindow->Id() : 0,
      .MainWindowScale = session->mainWindow != nullptr ? session->mainWindow->GetScale() : Scale{},
      .WmProtocols = atoms.WmProtocols,
      .WmDeleteWindow = atoms.WmDeleteWindow,
      .NetWmPing = atoms.NetWmPing,
      .Keysym = [this](xcb_keycode_t key, int column) { return keyboard.Keysym(key, column); }};
}

void X11Backend::State::Handle(const xcb_generic_event_t& event) {
  connection->NoteCarriedOut(event.full_sequence);
  const X11Translation translation = TranslateX11Event(event, Context());
  if (translation.Error && !connection->Forgiven(event.full_sequence)) {
    EndOnX11Failure(DescribeX11Error(*translation.Error));
  }
  if (translation.AnswerPing) {
    xcb_client_message_event_t answer = reinterpret_cast<const xcb_client_message_event_t&>(event);
    answer.response_type = XCB_CLIENT_MESSAGE;
    answer.window = connection->Screen().root;
    xcb_send_event(connection->Get(), 0, answer.window,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&answer));
  }
  if (translation.KeyboardChanged) keyboard.MappingChanged(event);
  for (const Event& made : translation.Events) {
    // At most one repaint waits: it redraws the whole window anyway, so a
    // flood of exposures read together makes one.
    if (made.What == Event::Kind::Paint &&
        std::any_of(pending.begin(), pending.end(),
                    [](const Event& waiting) { return waiting.What == Event::Kind::Paint; })) {
      continue;
    }
    pending.push_back(made);
  }
}

void X11Backend::State::HandleQueued() {
  while (X11Event event = connection->NextQueued()) Handle(*event);
}

void X11Backend::State::Wait(int timeoutMs) {
  connection->Flush();
  std::array<pollfd, 2> waits{pollfd{connection->FileDescriptor(), POLLIN, 0},
                              pollfd{stops.FileDescriptor(), POLLIN, 0}};
  if (poll(waits.data(), waits.size(), timeoutMs) < 0 && errno != EINTR) {
    throw PlatformError(ErrorGenFailure, "The wait for the X connection failed");
  }
  if (waits[0].revents != 0) {
    if (X11Event event = connection->NextFromSocket()) Handle(*event);
    HandleQueued();
  }
}

std::optional<Event> X11Backend::State::TakePending() {
  if (stops.Raised()) {
    stops.Take();
    return Event{.What = Event::Kind::Close};
  }
  while (!pending.empty()) {
    const Event event = pending.front();
    pending.pop_front();
    if (event.What == Event::Kind::Timer && !ticks.Take(event.TimerId)) continue;
    return event;
  }
  return std::nullopt;
}

void X11Backend::State::ForgetReadings() const {
  if (session->mainWindow != nullptr) session->mainWindow->Pointer().Forget();
}

X11Backend::X11Backend() : state_(std::make_unique<State>()) {}

X11Backend::~X11Backend() = default;

void X11Backend::SetApplicationTitle(std::string_view title) {
  state_->session->applicationTitle = Cp932ToUtf8(title);
  if (state_->session->mainWindow != nullptr) {
    state_->session->mainWindow->SetTaskBarName(state_->session->applicationTitle);
  }
}

std::unique_ptr<NativeWindow> X11Backend::CreateMainWindow(const WindowDescription& description) {
  return std::make_unique<X11Window>(
      state_->session, description,
      ChooseWindowScale(*state_->connection, description));
}

int X11Backend::StartTimer(int intervalMs) {
  return state_->ticks.Start(std::chrono::milliseconds(intervalMs), TickClock::now());
}

void X11Backend::StopTimer(int id) { state_->ticks.Stop(id); }

Event X11Backend::WaitEvent() {
  State& state = *state_;
  state.ForgetReadings();
  while (true) {
    if (std::optional<Event> event = state.TakePending()) return *event;
    state.HandleQueued();
    if (!state.pending.empty()) continue;
    const TickClock::time_point now = TickClock::now();
    state.ticks.PostDue(now);
    if (!state.pending.empty()) continue;
    // PostDue has moved every due time past `now`, so a wait until the next
    // one is 1 ms at least; the wait ends early for an event or a signal.
    const std::optional<TickClock::time_point> due = state.ticks.NextDue();
    state.Wait(due ? MillisecondsUntil(*due, now) : -1);
  }
}

std::optional<Event> X11Backend::PollEvent() {
  State& state = *state_;
  state.ForgetReadings();
  state.ticks.PostDue(TickClock::now());
  if (std::optional<Event> event = state.TakePending()) return event;
  state.HandleQueued();
  if (state.pending.empty()) state.Wait(0);
  return state.TakePending();
}

Point X11Backend::CursorPos() {
  if (state_->session->mainWindow == nullptr) {
    throw PlatformError(ErrorNotReady, "There is no window to read the pointer through");
  }
  return state_->session->mainWindow->Pointer().Read();
}

SystemTime X11Backend::Now() { return HostUtcTimeOfDay(); }

Colour X11Backend::SysColor(int index) { return DefaultSysColor(index); }

void X11Backend::ShowErrorBox(std::string_view title, std::string_view text) {
  const std::string shownTitle = DisplayText(title);
  const std::string shownText = DisplayText(text);
  // The box is modal: no handler runs and nothing is posted until it is
  // closed, but the main window stays painted. The loop then posts one tick
  // of each timer whose due time has passed.
  State& state = *state_;
  state.ForgetReadings();
  const X11ErrorBoxContext context{
      *state.connection, state.stops, state.session->mainWindow,
      [&state](xcb_keycode_t key, int column) { return state.keyboard.Keysym(key, column); }};
  if (ShowX11ErrorBox(context, shownTitle, shownText)) return;
  std::cerr << shownTitle << ": " << shownText << std::endl;
}

std::unique_ptr<PixelStorage> X11Backend::LendPixels(std::int32_t width, std::int32_t height) {
  // A window shown above scale 1 enlarges every copy: lent pixels would
  // only be copied once more.
  const X11Window* window = state_->session->mainWindow;
  if (window != nullptr && window->GetScale().Factor != 1) return nullptr;
  if (!state_->connection->TakesThePicture() || width <= 0 || height <= 0 ||
      width > MaxBitmapSide || height > MaxBitmapSide ||
      std::int64_t{width} * height > MaxBitmapPixels) {
    return nullptr;
  }
  std::shared_ptr<X11SharedImage> image = X11SharedImage::Create(
      state_->connection, std::size_t{4} * static_cast<std::size_t>(width) * height);
  if (!image) return nullptr;
  return std::make_unique<X11LentPixels>(std::move(image));
}

}  // namespace platform
