#include "tests/reliability/soak/soak_backend.h"

#include "platform/core/bgrx_image.h"

namespace soak {

namespace {
constexpr std::int32_t FrameLeft = 3, FrameTop = 27, FrameRight = 3, FrameBottom = 3;
}  // namespace

class SoakBackend::Window final : public platform::NativeWindow {
 public:
  Window(SoakBackend& backend, const platform::WindowDescription& description)
      : backend_(backend),
        client_(description.ClientWidth, description.ClientHeight, platform::clBlack) {
    backend_.windowTopLeft_ = {description.Left, description.Top};
  }

  platform::Rect OuterRect() override {
    const platform::Point at = backend_.windowTopLeft_;
    return {at.X, at.Y, at.X + client_.Width() + FrameLeft + FrameRight,
            at.Y + client_.Height() + FrameTop + FrameBottom};
  }
  void SetTitle(std::string_view cp932) override { backend_.lastTitle_.assign(cp932); }
  void CopyToClient(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    const platform::BitmapHandle& source, std::int32_t sourceX,
                    std::int32_t sourceY) override {
    client_.CopyFrom(x, y, width, height, source, sourceX, sourceY);
  }

 private:
  SoakBackend& backend_;
  platform::BgrxImage client_;
};

std::unique_ptr<platform::NativeWindow> SoakBackend::CreateMainWindow(
    const platform::WindowDescription& description) {
  return std::make_unique<Window>(*this, description);
}

int SoakBackend::StartTimer(int) {
  timerId_ = 1;
  return timerId_;
}

void SoakBackend::StopTimer(int id) {
  if (id == timerId_) timerId_ = 0;
}

platform::Event SoakBackend::WaitEvent() {
  if (std::optional<platform::Event> event = PollEvent()) return *event;
  return platform::Event{.What = platform::Event::Kind::Close};
}

std::optional<platform::Event> SoakBackend::PollEvent() {
  if (!tickWaiting_) return std::nullopt;
  tickWaiting_ = false;
  return platform::Event{.What = platform::Event::Kind::Timer, .TimerId = timerId_};
}

platform::Point SoakBackend::CursorPos() {
  // Two coprime periods sweep the pointer over the whole window and a margin
  // of 100 pixels beyond each edge, one step per reading.
  ++pointerStep_;
  const std::int32_t x = static_cast<std::int32_t>(pointerStep_ % 743) - 100;
  const std::int32_t y = static_cast<std::int32_t>((pointerStep_ * 7) % 631) - 100;
  return {windowTopLeft_.X + x, windowTopLeft_.Y + y};
}

}  // namespace soak
