#pragma once
// A top-level window configured by a WindowDescription, with its events bound
// to handlers of the subclass, and the timer component a form can own.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/backend.h"

namespace platform {

class TTimer;
struct Session;

class Form {
 public:
  // Creates the native window from the description through the application's
  // backend; raises PlatformError when the application has none. The
  // creation handler is run by the application object, once, after the
  // constructor and before any other event.
  explicit Form(const WindowDescription& description);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  virtual ~Form();

  // Outer geometry on the screen, frame and title bar included, read from
  // the platform at the moment of the call.
  std::int32_t Left() const;
  std::int32_t Top() const;
  std::int32_t Width() const;
  std::int32_t Height() const;
  std::int32_t ClientWidth() const { return description_.ClientWidth; }
  std::int32_t ClientHeight() const { return description_.ClientHeight; }
  const WindowDescription& Description() const { return description_; }

  // The title as narrow code-page-932 text; SetCaption hands every value to
  // the window, byte for byte.
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view cp932);

  bool KeyPreview = false;

  // The window that BitBlt copies into.
  NativeWindow& Handle() const { return *window_; }

  std::function<void()> OnCreate;
  std::function<void()> OnPaint;
  std::function<void(MouseButton, ShiftState, std::int32_t X, std::int32_t Y)> OnMouseDown;
  std::function<void(char& Key)> OnKeyPress;

  const std::vector<TTimer*>& Timers() const { return timers_; }

 private:
  friend class TTimer;
  friend class ApplicationObject;
  // Declared first so that the backend outlives the window.
  std::shared_ptr<Session> session_;
  WindowDescription description_;
  std::string caption_;
  std::unique_ptr<NativeWindow> window_;
  std::vector<TTimer*> timers_;
};

// A periodic timer owned by a form. Its ticks arrive through the message
// loop, never while another handler runs. It starts once the owner's
// creation handler has returned, and runs while it is enabled with an
// interval above 0; changing either re-arms it. It must not outlive its
// owner.
class TTimer {
 public:
  explicit TTimer(Form& owner);
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;
  ~TTimer();

  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  std::function<void()> OnTimer;

  // Used by the application object: arm the timer with the backend, and the
  // backend's id for it (0 while it is not armed).
  void Activate();
  int BackendId() const { return backendId_; }

 private:
  void Rearm();
  void Disarm();
  Form& owner_;
  int interval_ = 1000;
  bool enabled_ = true;
  bool active_ = false;
  int backendId_ = 0;
};

}  // namespace platform
