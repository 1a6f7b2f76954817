#include "platform/x11/x11_window_scale.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "platform/core/fitting_scale.h"
#include "platform/core/system_scale.h"
#include "platform/x11/x11_window.h"
#include "platform/x11/x11_work_area.h"

namespace platform {

namespace {

// How long the window manager may take to tell the frame; a manager that
// says it answers and does not costs this much at start-up, at a scale
// above 1 only.
constexpr std::chrono::milliseconds FrameAnswerTimeout{500};

}  // namespace

Scale ChooseWindowScale(X11EventLoop& loop, X11Connection& connection,
                        const WindowDescription& description) {
  const char* resources = XResourceManagerString(connection.Xlib());
  const std::string_view text = resources != nullptr ? resources : std::string_view{};
  const Scale chosen =
      ChooseScale(description.RequestedScale, X11SystemScale(std::getenv("GDK_SCALE"), text));
  if (description.RequestedScale || chosen.Factor == MinScaleFactor) return chosen;

  const X11Desktop desktop = ReadX11Desktop(connection);
  FrameThickness frame;
  if (desktop.TellsFrames) {
    X11WindowManagerHints hints = MainWindowHints(connection.Atoms(), description, chosen);
    hints.Icon = false;  // the frame does not depend on it
    frame = AskX11Frame(loop, connection, hints, FrameAnswerTimeout);
  }
  const WindowToFit window{.Corner = LogicalPoint{description.Left, description.Top},
                           .Client = LogicalSize{description.ClientWidth, description.ClientHeight},
                           .Frame = frame};
  return FittingScale(chosen, window, desktop.WorkArea);
}

}  // namespace platform
