#include "platform/x11/x11_backend.h"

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

// Box text as the box shows it: UTF-8, lines ended by a bare line feed.
std::string DisplayText(std::string_view cp932) { return WithLineFeeds(Cp932ToUtf8(cp932)); }

}  // namespace

X11Backend::State::State(ScaleRequest requested)
    : connection(std::make_shared<X11Connection>()),
      shared(std::make_shared<X11SharedState>(connection)),
      loop(connection, shared, stops),
      requestedScale(requested) {}

void X11Backend::State::ForgetReadings() const {
  if (shared->mainWindow != nullptr) shared->mainWindow->PointerAndPlace().Forget();
}

X11Backend::X11Backend(ScaleRequest requested) : state_(std::make_unique<State>(requested)) {}

X11Backend::~X11Backend() = default;

void X11Backend::SetApplicationTitle(std::string_view title) {
  state_->shared->applicationTitle = Cp932ToUtf8(title);
  if (state_->shared->mainWindow != nullptr) {
    state_->shared->mainWindow->SetTaskBarName(state_->shared->applicationTitle);
  }
}

std::unique_ptr<NativeWindow> X11Backend::CreateMainWindow(const WindowDescription& description) {
  return std::make_unique<X11Window>(
      state_->shared, description,
      ChooseWindowScale(*state_->connection, state_->loop, description, state_->requestedScale));
}

int X11Backend::StartTimer(int intervalMs) {
  return state_->loop.StartTimer(std::chrono::milliseconds(intervalMs));
}

void X11Backend::StopTimer(int id) { state_->loop.StopTimer(id); }

Event X11Backend::WaitEvent() {
  state_->ForgetReadings();
  return state_->loop.WaitEvent();
}

std::optional<Event> X11Backend::PollEvent() {
  state_->ForgetReadings();
  return state_->loop.PollEvent();
}

Point X11Backend::CursorPos() {
  if (state_->shared->mainWindow == nullptr) {
    throw PlatformError(ErrorNotReady, "There is no window to read the pointer through");
  }
  return state_->shared->mainWindow->PointerAndPlace().Read();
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
  const X11ErrorBoxContext context{*state.connection, state.loop, state.shared->mainWindow};
  if (ShowX11ErrorBox(context, shownTitle, shownText)) return;
  std::cerr << shownTitle << ": " << shownText << std::endl;
}

std::unique_ptr<PixelStorage> X11Backend::LendPixels(std::int32_t width, std::int32_t height) {
  // A window shown above scale 1 enlarges every copy: lent pixels would
  // only be copied once more.
  const X11Window* window = state_->shared->mainWindow;
  if (window != nullptr && window->GetScale().Factor != 1) return nullptr;
  if (!state_->connection->ShowsPictureBytesAsTheyAre() || width <= 0 || height <= 0 ||
      width > MaxBitmapSide || height > MaxBitmapSide ||
      std::int64_t{width} * height > MaxBitmapPixels) {
    return nullptr;
  }
  std::shared_ptr<X11SharedImage> image = X11SharedImage::Create(
      state_->connection, std::size_t{4} * static_cast<std::size_t>(width) * height);
  if (!image) return nullptr;
  return std::make_unique<X11LentPixels>(std::move(image), width, height);
}

}  // namespace platform
