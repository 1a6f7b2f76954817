#pragma once
// The one loop on the X connection: it alone polls the connection and the
// stop signals (SIGTERM and SIGINT, the window's close), answers the window manager's _NET_WM_PING for every window
// of the program, follows the keyboard mapping, and turns what the server
// sends into the platform's events, which wait in the core's queue by its
// rules (platform/core/loop_queue.h). Internal to the X11 backend.
//
// A modal run (the error box; the wait for the window manager to tell the
// frame a window will have) reads the connection through the same loop:
// each event goes first to the run's filter, which takes what is its own;
// everything else is handled as ever, so its events wait in the queue, in
// order, until the run is over, and no tick is posted meanwhile.

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/loop_queue.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_event_translation.h"
#include "platform/x11/x11_keyboard.h"
#include "platform/x11/x11_stop_signals.h"

namespace platform {

struct X11SharedState;

class X11EventLoop final : public LoopSource {
 public:
  // `stops` are the backend's, set up before the connection was opened.
  X11EventLoop(std::shared_ptr<X11Connection> connection, std::shared_ptr<X11SharedState> shared,
               X11StopSignals& stops);
  X11EventLoop(const X11EventLoop&) = delete;
  X11EventLoop& operator=(const X11EventLoop&) = delete;

  int StartTimer(std::chrono::milliseconds interval);
  void StopTimer(int id) { queue_.StopTimer(id); }
  Event WaitEvent() { return queue_.WaitFor(*this); }
  std::optional<Event> PollEvent() { return queue_.PollFrom(*this); }

  // True for an event the modal run's owner takes as its own.
  using ModalFilter = std::function<bool(const xcb_generic_event_t& event)>;
  // Reads and handles events until `finished` holds after one, a stop
  // signal is raised or `until` has passed; the signal stays raised, so the
  // loop then hands out the close.
  void RunModal(const ModalFilter& takes, const std::function<bool()>& finished,
                std::optional<TickClock::time_point> until = std::nullopt);

  // The keysym in column `column` of a key's row of the keyboard mapping.
  xcb_keysym_t Keysym(xcb_keycode_t key, int column) const { return keyboard_.Keysym(key, column); }
  // How many timers have a tick waiting now (platform/core/loop_queue.h).
  int WaitingTicks() const { return queue_.WaitingTicks(TickClock::now()); }
  // Handles what xcb has read already; true where there was something.
  bool HandleAlreadyRead();

  // LoopSource
  std::optional<Event> TakeUrgent() override;
  void HandleRead() override { HandleAlreadyRead(); }
  void Wait(std::optional<std::chrono::milliseconds> timeout) override;

 private:
  struct Modal {
    const ModalFilter& takes;
    const std::function<bool()>& finished;
  };
  // One event of the server: the modal run's filter's first, else its
  // platform events join the queue.
  void Dispatch(const xcb_generic_event_t& event);
  void Handle(const xcb_generic_event_t& event);
  void AnswerPing(const xcb_generic_event_t& event) const;
  X11TranslationContext Context() const;
  bool ModalFinished() const { return modal_ != nullptr && modal_->finished(); }

  std::shared_ptr<X11Connection> connection_;
  std::shared_ptr<X11SharedState> shared_;
  X11StopSignals& stops_;
  X11Keyboard keyboard_;
  LoopQueue queue_;
  const Modal* modal_ = nullptr;
};

}  // namespace platform
