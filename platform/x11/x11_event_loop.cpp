#include "platform/x11/x11_event_loop.h"

#include <poll.h>

#include <array>
#include <cerrno>
#include <utility>

#include "platform/core/error.h"
#include "platform/x11/x11_window.h"

namespace platform {

X11EventLoop::X11EventLoop(std::shared_ptr<X11Connection> connection,
                           std::shared_ptr<X11SharedState> shared, X11StopSignals& stops)
    : connection_(std::move(connection)),
      shared_(std::move(shared)),
      stops_(stops),
      keyboard_(connection_->Get()) {}

int X11EventLoop::StartTimer(std::chrono::milliseconds interval) {
  return queue_.StartTimer(interval, TickClock::now());
}

X11TranslationContext X11EventLoop::Context() const {
  const X11Atoms& atoms = connection_->Atoms();
  const X11Window* window = shared_->mainWindow;
  return X11TranslationContext{
      .MainWindow = window != nullptr ? window->Id() : 0,
      .MainWindowScale = window != nullptr ? window->GetScale() : Scale{},
      .WmProtocols = atoms.WmProtocols,
      .WmDeleteWindow = atoms.WmDeleteWindow,
      .NetWmPing = atoms.NetWmPing,
      .Keysym = [this](xcb_keycode_t key, int column) { return keyboard_.Keysym(key, column); }};
}

void X11EventLoop::AnswerPing(const xcb_generic_event_t& event) const {
  xcb_client_message_event_t answer = reinterpret_cast<const xcb_client_message_event_t&>(event);
  answer.response_type = XCB_CLIENT_MESSAGE;
  answer.window = connection_->Screen().root;
  xcb_send_event(connection_->Get(), 0, answer.window,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&answer));
}

void X11EventLoop::Handle(const xcb_generic_event_t& event) {
  const X11Translation translation = TranslateX11Event(event, Context());
  if (translation.Error && !connection_->Forgiven(event.full_sequence)) {
    EndOnX11Failure(DescribeX11Error(*translation.Error));
  }
  if (translation.AnswerPing) AnswerPing(event);
  if (translation.KeyboardChanged) keyboard_.MappingChanged(event);
  for (const Event& made : translation.Events) queue_.Push(made);
}

void X11EventLoop::Dispatch(const xcb_generic_event_t& event) {
  connection_->NoteCarriedOut(event.full_sequence);
  if (modal_ != nullptr && modal_->takes(event)) return;
  Handle(event);
}

bool X11EventLoop::HandleAlreadyRead() {
  bool any = false;
  while (!ModalFinished()) {
    const X11Event event = connection_->NextQueued();
    if (!event) break;
    any = true;
    Dispatch(*event);
  }
  return any;
}

void X11EventLoop::Wait(std::optional<std::chrono::milliseconds> timeout) {
  connection_->Flush();
  std::array<pollfd, 2> waits{pollfd{connection_->FileDescriptor(), POLLIN, 0},
                              pollfd{stops_.FileDescriptor(), POLLIN, 0}};
  const int timeoutMs = timeout ? static_cast<int>(timeout->count()) : -1;
  if (poll(waits.data(), waits.size(), timeoutMs) < 0 && errno != EINTR) {
    throw PlatformError(ErrorGenFailure, "The wait for the X connection failed");
  }
  if (waits[0].revents != 0) {
    if (const X11Event event = connection_->NextFromSocket()) Dispatch(*event);
    HandleAlreadyRead();
  }
}

std::optional<Event> X11EventLoop::TakeUrgent() {
  if (!stops_.Raised()) return std::nullopt;
  stops_.Take();
  return Event{.What = Event::Kind::Close};
}

void X11EventLoop::RunModal(const ModalFilter& takes, const std::function<bool()>& finished,
                            std::optional<TickClock::time_point> until) {
  const Modal modal{takes, finished};
  const Modal* outer = std::exchange(modal_, &modal);
  struct Restore {
    const Modal*& current;
    const Modal* outer;
    ~Restore() { current = outer; }
  } restore{modal_, outer};
  while (!finished() && !stops_.Raised()) {
    HandleAlreadyRead();
    if (finished()) break;
    std::optional<std::chrono::milliseconds> timeout;
    if (until) {
      timeout = std::chrono::ceil<std::chrono::milliseconds>(*until - TickClock::now());
      if (timeout->count() <= 0) break;
    }
    Wait(timeout);
  }
}

}  // namespace platform
