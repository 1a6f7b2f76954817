#pragma once
// The backend that shows the program in a web page, over Emscripten's C
// API. Nothing here names a browser type, so the program constructs it
// without seeing Emscripten.
//
// How it meets the seam: the main window is a canvas below the page's
// heading (the application title), its title the document's; frames are put
// on the canvas as they are copied; the pointer comes from pointer events
// on the canvas and presses there; characters come from key presses on the
// page, auto-repeat included (space does not scroll the page); ticks keep
// to a fixed grid of the interval, at most one waiting per timer, fired by
// the page's own timeouts; error boxes are alerts.
//
// The browser owns the event loop. Events are dispatched as they come,
// through the handler given to SetEventsReady (the application object's
// ProcessMessages); the first WaitEvent that finds nothing to hand out
// returns control to the browser for good, leaving the program running.

#include <functional>
#include <memory>

#include "platform/core/backend.h"

namespace platform {

class WebPage;

class WebBackend final : public Backend {
 public:
  WebBackend();
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // Runs after every page callback that queued an event; it should take
  // them all through PollEvent.
  void SetEventsReady(std::function<void()> handler);

  void SetApplicationTitle(std::string_view title) override;
  std::unique_ptr<NativeWindow> CreateMainWindow(const WindowDescription& description) override;
  int StartTimer(int intervalMs) override;
  void StopTimer(int id) override;
  // Hands out what is queued; with nothing queued, never returns: the
  // program's stack is unwound and the browser's event loop takes over.
  Event WaitEvent() override;
  std::optional<Event> PollEvent() override;
  // The pointer in the screen coordinates of page_geometry.h.
  Point CursorPos() override;
  SystemTime Now() override;
  Colour SysColor(int index) override;
  void ShowErrorBox(std::string_view title, std::string_view text) override;

 private:
  // Shared with the window, which may outlive the backend.
  std::shared_ptr<WebPage> page_;
};

}  // namespace platform
