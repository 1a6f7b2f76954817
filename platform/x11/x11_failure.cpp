#include "platform/x11/x11_failure.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>

namespace platform {

namespace {

std::atomic<int> failureStream{STDERR_FILENO};

int SurviveXlibError(Display*, XErrorEvent*) { return 0; }

// The core protocol's errors, by code, named as Xlib and every X tool name
// them (the protocol's Colormap error is BadColor).
constexpr std::array<const char*, 18> ErrorNames = {
    "error 0",     "BadRequest", "BadValue",    "BadWindow",  "BadPixmap",   "BadAtom",
    "BadCursor",   "BadFont",    "BadMatch",    "BadDrawable", "BadAccess",  "BadAlloc",
    "BadColor",    "BadGC",      "BadIDChoice", "BadName",    "BadLength",   "BadImplementation"};

// The core requests the backend sends, by major opcode.
const char* CoreRequestName(std::uint8_t major) {
  switch (major) {
    case 1: return "CreateWindow";
    case 2: return "ChangeWindowAttributes";
    case 3: return "GetWindowAttributes";
    case 4: return "DestroyWindow";
    case 8: return "MapWindow";
    case 9: return "MapSubwindows";
    case 12: return "ConfigureWindow";
    case 18: return "ChangeProperty";
    case 20: return "GetProperty";
    case 25: return "SendEvent";
    case 38: return "QueryPointer";
    case 40: return "TranslateCoordinates";
    case 42: return "SetInputFocus";
    case 43: return "GetInputFocus";
    case 55: return "CreateGC";
    case 56: return "ChangeGC";
    case 60: return "FreeGC";
    case 70: return "PolyFillRectangle";
    case 71: return "PolyFillArc";
    case 72: return "PutImage";
    case 78: return "CreateColormap";
    case 79: return "FreeColormap";
    case 84: return "AllocColor";
    case 101: return "GetKeyboardMapping";
    default: return nullptr;
  }
}

}  // namespace

std::string DescribeX11Error(const X11ErrorReport& error) {
  std::string request;
  if (const char* name = CoreRequestName(error.MajorCode)) {
    request = std::string("a ") + name + " request";
  } else {
    // An extension's request: its major code is the extension's, the minor
    // code the request's.
    request = "extension request " + std::to_string(error.MajorCode) + "." +
              std::to_string(error.MinorCode);
  }
  const std::string code = error.ErrorCode < ErrorNames.size()
                               ? ErrorNames[error.ErrorCode]
                               : "error " + std::to_string(error.ErrorCode);
  std::array<char, 16> value{};
  std::snprintf(value.data(), value.size(), "0x%x", error.ResourceValue);
  return "the X server refused " + request + " (" + code + ", value " + value.data() + ")";
}

void EndOnX11Failure(std::string_view what) {
  // One write: the line stays whole beside other output.
  std::array<char, 256> line{};
  const int length = std::snprintf(line.data(), line.size(), "kibra: %.*s\n",
                                   static_cast<int>(what.size()), what.data());
  std::size_t bytes = length < 0 ? 0 : static_cast<std::size_t>(length);
  if (bytes >= line.size()) {
    bytes = line.size() - 1;
    line[bytes - 1] = '\n';  // cut short, still one line
  }
  const ssize_t written = write(FailureStream(), line.data(), bytes);
  static_cast<void>(written);  // nothing more can be done if even this fails
  _exit(1);
}

int FailureStream() { return failureStream.load(); }

void SetFailureStream(int descriptor) { failureStream = descriptor; }

XlibErrorsSurvived::XlibErrorsSurvived(_XDisplay* display)
    : display_(display),
      previous_(reinterpret_cast<void (*)()>(XSetErrorHandler(&SurviveXlibError))) {}

XlibErrorsSurvived::~XlibErrorsSurvived() {
  XSync(display_, False);
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
}

}  // namespace platform
