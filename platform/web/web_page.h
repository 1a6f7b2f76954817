#pragma once
// What the web backend and its window share: the events made by the page's
// callbacks and not yet handed out, the timers, the pointer over the canvas,
// and the handler that dispatches events as they come. Internal to the web
// backend.
//
// The browser runs the page's event loop, so nothing here ever waits: every
// callback (a timer's, a key's, the pointer's) queues its events and then
// hands them to the handler at once, inside the same task; a tick's frame
// and title are therefore on the page when that task ends.

#include <functional>
#include <optional>

#include "platform/core/backend.h"
#include "platform/core/loop_queue.h"

namespace platform {

class WebPage {
 public:
  WebPage();
  ~WebPage();
  WebPage(const WebPage&) = delete;
  WebPage& operator=(const WebPage&) = delete;

  // Runs after every callback that queued an event.
  void SetEventsReady(std::function<void()> handler) { eventsReady_ = std::move(handler); }

  void Post(const Event& event) { events_.Push(event); }
  // The next event.
  std::optional<Event> Take() { return events_.Take(); }

  int StartTimer(int intervalMs);
  void StopTimer(int id);

  // The main window's outer rectangle and canvas size, while it exists; the
  // pointer reports against the canvas.
  void OpenWindow(const Rect& outer, std::int32_t canvasWidth, std::int32_t canvasHeight);
  void CloseWindow();
  std::optional<Rect> WindowRect() const { return window_; }
  // The canvas pixel under the pointer: none before the first pointer event
  // and while the pointer is off the canvas.
  std::optional<Point> Pointer() const { return pointer_; }
  // From the canvas listeners; kind 0 moved, 1 pressed, 2 left.
  void PointerEvent(int kind, int x, int y, int button, bool shift, bool alt, bool ctrl);
  // From the window's key listener: the character a key gives.
  void CharacterTyped(char character);

 private:
  static void TimeoutFired(void* self);
  void Deliver();
  // Sets the page's timeout to the next due time of the timers, if any runs.
  void ArmTimeout();
  void ClearTimeout();

  LoopQueue events_;
  std::function<void()> eventsReady_;
  std::optional<long> timeout_;  // the page's pending timeout, if any
  std::optional<TickClock::time_point> timeoutDue_;
  std::optional<Rect> window_;
  std::int32_t canvasWidth_ = 0;
  std::int32_t canvasHeight_ = 0;
  std::optional<Point> pointer_;
};

}  // namespace platform
