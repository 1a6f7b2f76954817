#include "platform/web/web_page.h"

#include <emscripten/eventloop.h>

#include <algorithm>
#include <chrono>

namespace platform {

namespace {

MouseButton ButtonOf(int domButton) {
  switch (domButton) {
    case 0:
      return MouseButton::mbLeft;
    case 1:
      return MouseButton::mbMiddle;
    case 2:
      return MouseButton::mbRight;
    default:
      return MouseButton::mbOther;
  }
}

}  // namespace

WebPage::WebPage() = default;

WebPage::~WebPage() { ClearTimeout(); }

int WebPage::StartTimer(int intervalMs) {
  const int id = events_.StartTimer(std::chrono::milliseconds(intervalMs), TickClock::now());
  ArmTimeout();
  return id;
}

void WebPage::StopTimer(int id) {
  events_.StopTimer(id);
  ArmTimeout();
}

void WebPage::OpenWindow(const Rect& outer, std::int32_t canvasWidth, std::int32_t canvasHeight) {
  window_ = outer;
  canvasWidth_ = canvasWidth;
  canvasHeight_ = canvasHeight;
  pointer_.reset();
}

void WebPage::CloseWindow() {
  window_.reset();
  canvasWidth_ = 0;
  canvasHeight_ = 0;
  pointer_.reset();
}

void WebPage::PointerEvent(int kind, int x, int y, int button, bool shift, bool alt, bool ctrl) {
  const bool onCanvas = kind != 2 && x >= 0 && y >= 0 && x < canvasWidth_ && y < canvasHeight_;
  pointer_ = onCanvas ? std::optional<Point>(Point{x, y}) : std::nullopt;
  if (kind != 1 || !onCanvas) return;
  ShiftState state = 0;
  if (shift) state |= ssShift;
  if (alt) state |= ssAlt;
  if (ctrl) state |= ssCtrl;
  events_.Push(Event{.What = Event::Kind::MouseDown,
                     .Button = ButtonOf(button),
                     .Shift = state,
                     .Position = Point{x, y}});
  Deliver();
}

void WebPage::CharacterTyped(char character) {
  events_.Push(Event{.What = Event::Kind::Char, .Character = character});
  Deliver();
}

void WebPage::TimeoutFired(void* self) {
  auto& page = *static_cast<WebPage*>(self);
  page.timeout_.reset();
  page.timeoutDue_.reset();
  page.events_.PostDue(TickClock::now());
  page.Deliver();
}

void WebPage::Deliver() {
  if (eventsReady_) eventsReady_();
  ArmTimeout();
}

void WebPage::ArmTimeout() {
  const std::optional<TickClock::time_point> due = events_.NextDue();
  if (due == timeoutDue_ && timeout_) return;
  ClearTimeout();
  if (!due) return;
  // The page's timeouts count in milliseconds and never fire early; a
  // timeout that fires a little before the due time finds nothing due and
  // is set again.
  const auto wait = std::chrono::ceil<std::chrono::microseconds>(*due - TickClock::now());
  const double waitMs = std::max(0.0, static_cast<double>(wait.count()) / 1000.0);
  timeout_ = emscripten_set_timeout(&WebPage::TimeoutFired, waitMs, this);
  timeoutDue_ = due;
}

void WebPage::ClearTimeout() {
  if (timeout_) emscripten_clear_timeout(*timeout_);
  timeout_.reset();
  timeoutDue_.reset();
}

}  // namespace platform
