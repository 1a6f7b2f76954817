#include "platform/memory/memory_backend.h"

#include <algorithm>
#include <utility>

#include "platform/core/application.h"
#include "platform/core/bgrx_image.h"

namespace platform {

Colour CopiedFrame::ColourAt(std::int32_t x, std::int32_t y) const {
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                          static_cast<std::size_t>(x)) *
                         4;
  return RGB(Pixels.at(at + 2), Pixels.at(at + 1), Pixels.at(at));
}

// What the backend knows of a storage it lent; the storage keeps it up to
// date and may outlive the backend.
struct MemoryBackend::StorageRecord {
  LentPixels Seen;
  Storage* Owner = nullptr;  // nullptr once released
  // The pixels as they were shown, while they count as being read.
  std::vector<std::uint8_t> ShownBytes;

  // The read in progress ends: counts it if the pixels changed during it.
  void EndRead(const std::vector<std::uint8_t>& now) {
    if (!Seen.BeingRead) return;
    if (now != ShownBytes) ++Seen.WritesWhileRead;
    Seen.BeingRead = false;
    ShownBytes.clear();
  }
};

class MemoryBackend::Storage final : public PixelStorage {
 public:
  Storage(const PixelLender& lender, std::int32_t width, std::int32_t height,
          std::shared_ptr<StorageRecord> record)
      : bytes_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0),
        record_(std::move(record)) {
    MarkLent(lender, bytes_.data(), width, height);
    record_->Owner = this;
    record_->Seen = LentPixels{.Storage = this,
                               .Data = bytes_.data(),
                               .Width = width,
                               .Height = height};
  }
  ~Storage() override {
    record_->EndRead(bytes_);
    record_->Seen.Released = true;
    record_->Owner = nullptr;
  }

  std::uint8_t* Data() override { return bytes_.data(); }
  void AwaitWritable() override {
    ++record_->Seen.Awaits;
    record_->EndRead(bytes_);
  }

  // A copy to the window: the window system reads these pixels from now on.
  void StartRead() const {
    record_->EndRead(bytes_);  // a read not awaited ends at the next one
    ++record_->Seen.Shown;
    record_->Seen.BeingRead = true;
    record_->ShownBytes = bytes_;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::shared_ptr<StorageRecord> record_;
};

class MemoryBackend::Window final : public NativeWindow {
 public:
  Window(MemoryBackend& backend, const WindowDescription& description, Scale scale)
      : backend_(&backend),
        scale_(scale),
        client_{std::max(description.ClientWidth, 0), std::max(description.ClientHeight, 0)},
        screenTopLeft_(ToScreen(LogicalPoint{description.Left, description.Top}, scale)),
        shown_(ToDeviceLength(client_.Width, scale), ToDeviceLength(client_.Height, scale),
               description.Color) {
    backend_->windowTitles_.push_back(description.Caption);
  }

  ~Window() override {
    if (backend_ != nullptr) backend_->window_ = nullptr;
  }

  // Called when the backend goes first, so that the window touches nothing after.
  void Detach() { backend_ = nullptr; }

  Rect OuterRect() override { return ToLogical(ScreenOuterRect(), scale_); }

  ScreenRect ScreenOuterRect() const {
    const DeviceSize outer = ToDevice(
        LogicalSize{client_.Width + FrameLeft + FrameRight, client_.Height + FrameTop + FrameBottom},
        scale_);
    return ScreenRect{screenTopLeft_.X, screenTopLeft_.Y, screenTopLeft_.X + outer.Width,
                      screenTopLeft_.Y + outer.Height};
  }

  void SetTitle(std::string_view cp932) override {
    if (backend_ != nullptr) backend_->windowTitles_.emplace_back(cp932);
  }

  void CopyToClient(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    const BitmapHandle& source, std::int32_t sourceX,
                    std::int32_t sourceY) override {
    CopyAtScale(BgrxView{shown_.Data(), shown_.Width(), shown_.Height()}, scale_, x, y, width,
                height, source, sourceX, sourceY);
    if (backend_ == nullptr) return;
    const Storage* lent = OwnStorage<Storage>(source.Storage, backend_->lender_);
    if (lent != nullptr) lent->StartRead();
    backend_->frames_.push_back(
        CopiedFrame{shown_.Width(), shown_.Height(), shown_.Bytes(), lent});
  }

  void MoveTo(ScreenPoint outerTopLeft) { screenTopLeft_ = outerTopLeft; }
  Scale GetScale() const { return scale_; }

 private:
  MemoryBackend* backend_;
  Scale scale_;
  LogicalSize client_;
  ScreenPoint screenTopLeft_;
  BgrxImage shown_;  // the client area in device pixels
};

MemoryBackend::MemoryBackend(ScaleRequest requested) : requestedScale_(requested) {}

MemoryBackend::~MemoryBackend() {
  if (window_ != nullptr) window_->Detach();
}

void MemoryBackend::PostPaint() { queue_.Push(Event{.What = Event::Kind::Paint}); }

void MemoryBackend::PostMouseDown(DevicePoint client, MouseButton button, ShiftState shift) {
  queue_.Push(Event{.What = Event::Kind::MouseDown,
                    .Button = button,
                    .Shift = shift,
                    .Position = ToLogical(client, CurrentScale())});
}

void MemoryBackend::PostChar(char character) {
  queue_.Push(Event{.What = Event::Kind::Char, .Character = character});
}

void MemoryBackend::PostClose() { queue_.Push(Event{.What = Event::Kind::Close}); }

int MemoryBackend::FireTimers() {
  int queued = 0;
  for (const auto& [id, interval] : timers_) {
    if (queue_.Push(Event{.What = Event::Kind::Timer, .TimerId = id})) ++queued;
  }
  return queued;
}

std::vector<RunningTimer> MemoryBackend::RunningTimers() const {
  std::vector<RunningTimer> running;
  for (const auto& [id, interval] : timers_) running.push_back(RunningTimer{id, interval});
  return running;
}

void MemoryBackend::FailCursorReads(int code, std::string text, int count) {
  if (count == 0) {
    cursorFailure_.reset();
    return;
  }
  cursorFailure_ = CursorFailure{code, std::move(text), count};
}

void MemoryBackend::ClearCursorFailure() { cursorFailure_.reset(); }

void MemoryBackend::MoveMainWindow(ScreenPoint outerTopLeft) {
  if (window_ == nullptr) throw PlatformError(ErrorNotReady, "There is no main window to move");
  window_->MoveTo(outerTopLeft);
}

Rect MemoryBackend::MainWindowRect() const {
  if (window_ == nullptr) throw PlatformError(ErrorNotReady, "There is no main window");
  return window_->OuterRect();
}

ScreenRect MemoryBackend::MainWindowScreenRect() const {
  if (window_ == nullptr) throw PlatformError(ErrorNotReady, "There is no main window");
  return window_->ScreenOuterRect();
}

Scale MemoryBackend::MainWindowScale() const {
  if (window_ == nullptr) throw PlatformError(ErrorNotReady, "There is no main window");
  return window_->GetScale();
}

Scale MemoryBackend::CurrentScale() const {
  return window_ != nullptr ? window_->GetScale() : systemScale_;
}

void MemoryBackend::SetApplicationTitle(std::string_view title) { applicationTitle_ = title; }

std::unique_ptr<NativeWindow> MemoryBackend::CreateMainWindow(
    const WindowDescription& description) {
  auto window = std::make_unique<Window>(*this, description,
                                         ChooseScale(requestedScale_, systemScale_));
  window_ = window.get();
  return window;
}

int MemoryBackend::StartTimer(int intervalMs) {
  const int id = nextTimerId_++;
  timers_[id] = intervalMs;
  return id;
}

// A tick already queued stays queued, as on a real display; no timer owns
// its id any more, so the application object drops it.
void MemoryBackend::StopTimer(int id) { timers_.erase(id); }

void MemoryBackend::FailWaits(int code, std::string text) {
  waitFailure_ = PlatformError(code, std::move(text));
}

Event MemoryBackend::WaitEvent() {
  if (waitFailure_) throw *waitFailure_;
  std::optional<Event> event = PollEvent();
  return event ? *event : Event{.What = Event::Kind::Close};
}

std::optional<Event> MemoryBackend::PollEvent() { return queue_.Take(); }

Point MemoryBackend::CursorPos() {
  ++cursorReads_;
  if (cursorFailure_) {
    const PlatformError error(cursorFailure_->code, cursorFailure_->text);
    if (cursorFailure_->readsLeft != UntilCleared && --cursorFailure_->readsLeft <= 0) {
      cursorFailure_.reset();
    }
    throw error;
  }
  ScreenPoint screen = cursor_;
  if (!queuedCursor_.empty()) {
    screen = queuedCursor_.front();
    queuedCursor_.pop_front();
  }
  return ToLogical(screen, CurrentScale());
}

Colour MemoryBackend::SysColor(int index) {
  const auto found = sysColors_.find(index);
  return found != sysColors_.end() ? found->second : DefaultSysColor(index);
}

void MemoryBackend::ShowErrorBox(std::string_view title, std::string_view text) {
  errorBoxes_.push_back(ErrorBoxRecord{std::string(title), std::string(text)});
}

std::unique_ptr<PixelStorage> MemoryBackend::LendPixels(std::int32_t width, std::int32_t height) {
  if (lendFailure_) {
    const PlatformError failure = *lendFailure_;
    lendFailure_.reset();
    throw failure;
  }
  if (!lendsPixels_) return nullptr;
  auto record = std::make_shared<StorageRecord>();
  auto storage = std::make_unique<Storage>(lender_, width, height, record);
  lent_.push_back(std::move(record));
  return storage;
}

std::vector<LentPixels> MemoryBackend::Lent() const {
  std::vector<LentPixels> seen;
  for (const std::shared_ptr<StorageRecord>& record : lent_) seen.push_back(record->Seen);
  return seen;
}

MemoryBackend& UseMemoryBackend(ScaleRequest requestedScale) {
  auto backend = std::make_unique<MemoryBackend>(requestedScale);
  MemoryBackend& memory = *backend;
  Application().Initialize(std::move(backend));
  return memory;
}

}  // namespace platform
