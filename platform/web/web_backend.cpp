#include "platform/web/web_backend.h"

#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <cstring>
#include <optional>
#include <string>

#include "platform/core/cp932.h"
#include "platform/core/error.h"
#include "platform/core/host_clock.h"
#include "platform/web/page_geometry.h"
#include "platform/web/page_script.h"
#include "platform/web/web_page.h"
#include "platform/web/web_window.h"

namespace platform {

namespace {

// The character a key press gives the program: printable ASCII as itself,
// and the control characters of Enter, Backspace, Tab and Escape; none for
// other keys or with Ctrl, Alt or Meta held (the browser's shortcuts).
std::optional<char> CharacterOf(const EmscriptenKeyboardEvent& key) {
  if (key.ctrlKey || key.altKey || key.metaKey) return std::nullopt;
  const std::string_view name(key.key);
  if (name.size() == 1 && name[0] >= ' ' && name[0] <= '~') return name[0];
  if (name == "Enter") return '\r';
  if (name == "Backspace") return '\b';
  if (name == "Tab") return '\t';
  if (name == "Escape") return '\x1B';
  return std::nullopt;
}

// Every key press of the page, auto-repeat included. Space would scroll the
// page: its default is prevented, as nothing else's is.
EM_BOOL KeyDown(int, const EmscriptenKeyboardEvent* key, void* page) {
  const std::optional<char> character = CharacterOf(*key);
  if (!character) return EM_FALSE;
  static_cast<WebPage*>(page)->CharacterTyped(*character);
  return *character == ' ' ? EM_TRUE : EM_FALSE;
}

// The text of an alert: the title, then the text with its line breaks as
// the page's.
std::string AlertText(std::string_view title, std::string_view text) {
  return Cp932ToUtf8(title) + "\n\n" + WithLineFeeds(Cp932ToUtf8(text));
}

}  // namespace

WebBackend::WebBackend() : page_(std::make_shared<WebPage>()) {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, page_.get(), EM_TRUE, KeyDown);
}

WebBackend::~WebBackend() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  page_->SetEventsReady(nullptr);
}

void WebBackend::SetEventsReady(std::function<void()> handler) {
  page_->SetEventsReady(std::move(handler));
}

void WebBackend::SetApplicationTitle(std::string_view title) {
  SetPageHeading(Cp932ToUtf8(title).c_str());
}

std::unique_ptr<NativeWindow> WebBackend::CreateMainWindow(const WindowDescription& description) {
  auto window = std::make_unique<WebWindow>(page_, description, description.Color);
  // A window is exposed once when it is shown; the canvas keeps its picture after.
  page_->Post(Event{.What = Event::Kind::Paint});
  return window;
}

int WebBackend::StartTimer(int intervalMs) { return page_->StartTimer(intervalMs); }

void WebBackend::StopTimer(int id) { page_->StopTimer(id); }

Event WebBackend::WaitEvent() {
  if (std::optional<Event> event = page_->Take()) return *event;
  // Nothing on this stack owns anything: it is dropped, not unwound, and the
  // page's callbacks dispatch every event from now on.
  emscripten_unwind_to_js_event_loop();
}

std::optional<Event> WebBackend::PollEvent() { return page_->Take(); }

Point WebBackend::CursorPos() {
  const std::optional<Rect> window = page_->WindowRect();
  if (!window) throw PlatformError(ErrorNotReady, "There is no window to read the pointer through");
  return PageCursorPos(*window, page_->Pointer());
}

SystemTime WebBackend::Now() { return HostUtcTimeOfDay(); }

Colour WebBackend::SysColor(int index) { return DefaultSysColor(index); }

void WebBackend::ShowErrorBox(std::string_view title, std::string_view text) {
  ShowPageAlert(AlertText(title, text).c_str());
}

}  // namespace platform
