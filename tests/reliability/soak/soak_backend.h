#pragma once
// A backend for long unattended runs of the real main window: it keeps
// nothing that grows. The window keeps only its client picture (every copy
// is really made) and its last title; the pointer wanders over the window and
// beyond it on a fixed path; ticks are queued one at a time by the caller;
// error boxes are only counted.
//
// Its frame is the in-memory backend's, 3 pixels left, right and bottom and
// 27 on top, so a 540 x 400 client area is 546 x 430 outside.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/backend.h"

namespace soak {

class SoakBackend final : public platform::Backend {
 public:
  // Queues one tick of the running timer, unless one is waiting already.
  void QueueTick() { tickWaiting_ = timerId_ != 0; }
  void SetTime(platform::SystemTime time) { now_ = time; }
  int ErrorBoxes() const { return errorBoxes_; }
  const std::string& LastTitle() const { return lastTitle_; }

  void SetApplicationTitle(std::string_view) override {}
  std::unique_ptr<platform::NativeWindow> CreateMainWindow(
      const platform::WindowDescription& description) override;
  int StartTimer(int intervalMs) override;
  void StopTimer(int id) override;
  // An empty queue counts as a close, so that a stray Run ends.
  platform::Event WaitEvent() override;
  std::optional<platform::Event> PollEvent() override;
  platform::Point CursorPos() override;
  platform::SystemTime Now() override { return now_; }
  platform::Colour SysColor(int index) override { return platform::DefaultSysColor(index); }
  void ShowErrorBox(std::string_view, std::string_view) override { ++errorBoxes_; }

 private:
  class Window;

  int timerId_ = 0;
  bool tickWaiting_ = false;
  platform::SystemTime now_{0, 0, 0, 0};
  std::uint32_t pointerStep_ = 0;
  platform::Point windowTopLeft_{0, 0};
  int errorBoxes_ = 0;
  std::string lastTitle_;
};

}  // namespace soak
