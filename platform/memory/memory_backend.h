#pragma once
// A backend that keeps everything in memory, for tests: no display, no
// threads, a fixed clock. The test posts the events (ticks, repaints,
// clicks, keys, close), scripts the pointer and its failures, and reads back
// what the program did: the application title, every window title, every
// frame copied to the window and every error box.
//
// It lends the storage of 32-bit bitmaps' pixels (unless told not to) and
// plays a window system that reads a frame after it was put: from a copy to
// the window until the storage's next AwaitWritable, the storage counts as
// being read, and any byte that changes meanwhile is counted as written
// while the window system read it.
//
// Its one main window has a fixed frame: 3 pixels left, right and bottom and
// 27 pixels on top, so a 540 x 400 client area is 546 x 430 outside and its
// client origin lies at the outer top-left + (3, 27). The window starts at
// the description's Left and Top and moves only through MoveMainWindow.
//
// The window is shown at a scale S: the one the description requests, else
// the one the test sets as the system's (1 until set). On the screen it is
// S times its logical self, frame included: at S = 2 the window above lies
// at (418, 226) and is 1092 x 860. What the test scripts as the window
// system would (the pointer, a drag, a click) is in screen or device
// pixels; what the program reads is logical, as from any backend; the
// frames are the client area in device pixels.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/coordinate_spaces.h"
#include "platform/core/error.h"
#include "platform/core/loop_queue.h"

namespace platform {

// The client area as the window shows it right after one copy to it, in
// device pixels. Pixels: 32 bits in memory order blue, green, red, X, row 0
// at the top, rows of 4 * Width bytes without padding; X is always 0.
struct CopiedFrame {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint8_t> Pixels;
  // The storage the copy read, where it was one this backend lent.
  const PixelStorage* FromLent = nullptr;
  // The pixel at (x, y) as a colour value (red in bits 0-7).
  Colour ColourAt(std::int32_t x, std::int32_t y) const;
};

// One storage lent for a bitmap's pixels, as the test reads it back.
struct LentPixels {
  const PixelStorage* Storage = nullptr;
  const std::uint8_t* Data = nullptr;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  int Awaits = 0;  // calls of AwaitWritable
  int Shown = 0;  // copies to the window from it
  // Reads during which some pixel changed before the program awaited.
  int WritesWhileRead = 0;
  bool BeingRead = false;  // shown, and not awaited since
  bool Released = false;  // the bitmap gave it back
};

struct ErrorBoxRecord {
  std::string Title;
  std::string Text;
  friend bool operator==(const ErrorBoxRecord&, const ErrorBoxRecord&) = default;
};

struct RunningTimer {
  int Id = 0;
  int IntervalMs = 0;
  friend bool operator==(const RunningTimer&, const RunningTimer&) = default;
};

class MemoryBackend final : public Backend {
 public:
  static constexpr std::int32_t FrameLeft = 3;
  static constexpr std::int32_t FrameTop = 27;
  static constexpr std::int32_t FrameRight = 3;
  static constexpr std::int32_t FrameBottom = 3;
  // A count for FailCursorReads: every read fails until ClearCursorFailure.
  static constexpr int UntilCleared = -1;

  // Its window takes `requested` where the test asks for a scale as a user
  // would, else the system's.
  explicit MemoryBackend(ScaleRequest requested = std::nullopt);
  ~MemoryBackend() override;
  MemoryBackend(const MemoryBackend&) = delete;
  MemoryBackend& operator=(const MemoryBackend&) = delete;

  // Events, delivered in the order they were posted, by the loop's rules
  // (platform/core/loop_queue.h): a repaint while one waits is dropped.
  void PostPaint();
  // A press at a device pixel of the client area.
  void PostMouseDown(DevicePoint client, MouseButton button = MouseButton::mbLeft,
                     ShiftState shift = 0);
  void PostChar(char character);
  void PostClose();
  // Queues one tick of every running timer, except a timer whose previous
  // tick is still waiting, as on a real display. Returns how many ticks
  // were queued.
  int FireTimers();
  std::size_t PendingEvents() const { return queue_.Size(); }
  std::vector<RunningTimer> RunningTimers() const;

  // The fixed clock; midnight (00:00:00.000) until set.
  void SetTime(SystemTime time) { now_ = time; }

  // The pointer: reads take the queued positions first, one each, then the
  // steady position ((0, 0) until set). A scripted failure comes before
  // either and makes the next `count` reads (or every read, for
  // UntilCleared) raise PlatformError(code, text).
  void SetCursorPos(ScreenPoint screen) { cursor_ = screen; }
  void QueueCursorPos(ScreenPoint screen) { queuedCursor_.push_back(screen); }
  void FailCursorReads(int code, std::string text, int count = UntilCleared);
  void ClearCursorFailure();
  // Every read so far, failed ones included.
  int CursorReads() const { return cursorReads_; }

  // System colours: DefaultSysColor unless set here.
  void SetSysColor(int index, Colour rgb) { sysColors_[index] = rgb; }

  // The scale the system asks windows made from now on to take.
  void SetSystemScale(Scale scale) { systemScale_ = scale; }

  // The main window, while one exists. Moving it is what a user's drag
  // does: its outer top-left to a screen pixel, which need not be the first
  // of a logical pixel's block.
  bool HasMainWindow() const { return window_ != nullptr; }
  void MoveMainWindow(ScreenPoint outerTopLeft);
  // The outer rectangle as the program reads it, and on the screen.
  Rect MainWindowRect() const;
  ScreenRect MainWindowScreenRect() const;
  Scale MainWindowScale() const;

  const std::string& ApplicationTitle() const { return applicationTitle_; }
  // Every title the window was given, the caption it was created with first.
  const std::vector<std::string>& WindowTitles() const { return windowTitles_; }
  // One entry for every copy to the window, in order.
  const std::vector<CopiedFrame>& Frames() const { return frames_; }
  const std::vector<ErrorBoxRecord>& ErrorBoxes() const { return errorBoxes_; }

  // Whether LendPixels lends (it does until told otherwise).
  void SetLendsPixels(bool lends) { lendsPixels_ = lends; }
  // The next LendPixels raises PlatformError(code, text), as a window system
  // that runs out of shared memory would.
  void FailNextLending(int code, std::string text) {
    lendFailure_ = PlatformError(code, std::move(text));
  }
  // Every storage lent so far, in the order they were lent.
  std::vector<LentPixels> Lent() const;

  // Backend
  void SetApplicationTitle(std::string_view title) override;
  std::unique_ptr<NativeWindow> CreateMainWindow(const WindowDescription& description) override;
  int StartTimer(int intervalMs) override;
  void StopTimer(int id) override;
  // An empty queue counts as Close, so a loop driven by a test always ends.
  // After FailWaits every wait raises PlatformError(code, text), as a lost
  // display does.
  Event WaitEvent() override;
  void FailWaits(int code, std::string text);
  std::optional<Event> PollEvent() override;
  // The logical pixel the pointer's screen pixel lies in, at the main
  // window's scale (the system's while there is no window).
  Point CursorPos() override;
  SystemTime Now() override { return now_; }
  Colour SysColor(int index) override;
  void ShowErrorBox(std::string_view title, std::string_view text) override;
  std::unique_ptr<PixelStorage> LendPixels(std::int32_t width, std::int32_t height) override;

 private:
  class Window;
  friend class Window;
  class Storage;
  struct StorageRecord;

  struct CursorFailure {
    int code;
    std::string text;
    int readsLeft;  // UntilCleared: no limit
  };

  // The main window's scale, or the system's while there is none.
  Scale CurrentScale() const;

  LoopQueue queue_;
  std::map<int, int> timers_;  // id -> interval
  int nextTimerId_ = 1;

  SystemTime now_{0, 0, 0, 0};
  ScreenPoint cursor_{0, 0};
  std::deque<ScreenPoint> queuedCursor_;
  std::optional<CursorFailure> cursorFailure_;
  std::optional<PlatformError> waitFailure_;
  int cursorReads_ = 0;
  std::map<int, Colour> sysColors_;
  Scale systemScale_;
  ScaleRequest requestedScale_;

  Window* window_ = nullptr;
  std::string applicationTitle_;
  std::vector<std::string> windowTitles_;
  std::vector<CopiedFrame> frames_;
  std::vector<ErrorBoxRecord> errorBoxes_;
  bool lendsPixels_ = true;
  PixelLender lender_;
  std::optional<PlatformError> lendFailure_;
  // Shared with each storage, which may outlive the backend.
  std::vector<std::shared_ptr<StorageRecord>> lent_;
};

// Makes a new MemoryBackend the application's backend, with the scale the
// user asks its windows to take, and returns it. It lives as long as the
// application object or any form made over it.
MemoryBackend& UseMemoryBackend(ScaleRequest requestedScale = std::nullopt);

}  // namespace platform
