#include "platform/core/form.h"

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/services.h"
#include "platform/core/session.h"

namespace platform {

Form::Form(const WindowDescription& description)
    : description_(description), caption_(description.Caption) {
  // The session is reached through GetBackend's check, so a form made
  // before Initialize fails with the same error as any other platform call.
  ApplicationObject& application = Application();
  application.GetBackend();
  session_ = application.session_;
  // The program has one window: a second while the first lives is refused
  // here, for every backend alike.
  if (session_->formWithWindow != nullptr) {
    throw PlatformError(ErrorAlreadyExists, "A main window already exists");
  }
  // Backends see plain RGB: a system colour is resolved once, here.
  WindowDescription shown = description_;
  shown.Color = ResolveColour(description_.Color);
  window_ = session_->backend->CreateMainWindow(shown);
  session_->formWithWindow = this;
}

Form::~Form() {
  if (session_->mainForm == this) session_->mainForm = nullptr;
  if (session_->formWithWindow == this) session_->formWithWindow = nullptr;
}

std::int32_t Form::Left() const { return window_->OuterRect().Left; }
std::int32_t Form::Top() const { return window_->OuterRect().Top; }

std::int32_t Form::Width() const {
  const Rect outer = window_->OuterRect();
  return outer.Right - outer.Left;
}

std::int32_t Form::Height() const {
  const Rect outer = window_->OuterRect();
  return outer.Bottom - outer.Top;
}

void Form::SetCaption(std::string_view cp932) {
  caption_ = cp932;
  window_->SetTitle(caption_);
}

TTimer::TTimer(Form& owner) : owner_(owner) { owner_.timers_.push_back(this); }

TTimer::~TTimer() {
  Disarm();
  std::erase(owner_.timers_, this);
}

void TTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  Rearm();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Rearm();
}

void TTimer::Activate() {
  active_ = true;
  Rearm();
}

void TTimer::Rearm() {
  Disarm();
  if (active_ && enabled_ && interval_ > 0) {
    backendId_ = owner_.session_->backend->StartTimer(interval_);
  }
}

void TTimer::Disarm() {
  if (backendId_ == 0) return;
  owner_.session_->backend->StopTimer(backendId_);
  backendId_ = 0;
}

}  // namespace platform
