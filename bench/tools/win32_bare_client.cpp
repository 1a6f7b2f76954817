// A bare Win32 program that does, ten times a second, only the window
// system's part of one of kibra.exe's ticks, as plainly as USER and GDI
// allow. It is the yardstick bench/wine_cpu.sh holds kibra.exe against
// under Wine, as kibra_bare_client is for the X11 build.
//
// kibra.exe's tick, at the window system: its 100 ms timer's WM_TIMER
// through GetMessageW and DispatchMessageW; the pointer read twice
// (GetCursorPos) against the window's corner read twice (GetWindowRect);
// the title, Shift-JIS text, turned into UTF-16 with code page 932 and set
// with SetWindowTextW; the frame copied into the window's picture and that
// picture copied to the client area (GetDC, BitBlt SRCCOPY, ReleaseDC).
// This program does the same calls, less the copy into a picture of its
// own: its one 540 x 400 32-bit DIB section goes straight to the client
// area. The title has kibra's format and length in code page 932, with the
// tick count in the place of the generation, so both are counted the same
// way off the window's X title. It is converted with code page 932 and set
// with SetWindowTextW, as kibra.exe does, rather than with SetWindowTextA,
// whose conversion follows the prefix's ANSI code page (not 932 in a
// prefix made under an English locale) and would set another title.
//
// Its window has kibra.exe's frame (a dialog frame, a caption and the
// system menu, no sizing border) and place (outer top-left 209, 113), and
// the program's DPI awareness is the system's default. WM_PAINT puts the
// picture again, as kibra.exe repaints an exposure.
//
//   kibra_win32_bare_client.exe     runs until its window is closed

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int Width = 540;
constexpr int Height = 400;
constexpr UINT IntervalMs = 100;
constexpr UINT_PTR TickTimer = 1;
constexpr UINT CodePage932 = 932;

// The picture put every tick and the ticks counted, the window's own
// (GWLP_USERDATA).
struct Client {
  HDC dc = nullptr;
  HBITMAP dib = nullptr;
  HGDIOBJ previous = nullptr;
  std::uint8_t* bits = nullptr;
  long tick = 0;
};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "kibra_win32_bare_client: %s failed (error %lu)\n", what,
               static_cast<unsigned long>(GetLastError()));
  std::exit(1);
}

// kibra's title in code page 932 ("[Vornet] ver 1.1     [スコア:Np]
// プレイ時間：G:R時間"), its numbers changing every tick.
std::string Title(long count) {
  char text[160];
  std::snprintf(text, sizeof text,
                "[Vornet] ver 1.1     [\x83\x58\x83\x52\x83\x41:%dp]        "
                "\x83\x76\x83\x8C\x83\x43\x8E\x9E\x8A\xD4\x81\x46%ld:%d\x8E\x9E\x8A\xD4",
                3000 + static_cast<int>(count % 100), count, static_cast<int>(count % 60));
  return text;
}

void SetTitle(HWND window, const std::string& cp932) {
  const int length = static_cast<int>(cp932.size());
  std::wstring wide(cp932.size(), L'\0');
  const int units = MultiByteToWideChar(CodePage932, MB_ERR_INVALID_CHARS, cp932.data(), length,
                                        wide.data(), length);
  if (units <= 0) Fail("MultiByteToWideChar");
  wide.resize(static_cast<std::size_t>(units));
  if (!SetWindowTextW(window, wide.c_str())) Fail("SetWindowTextW");
}

void Put(const Client& client, HDC target) {
  if (!BitBlt(target, 0, 0, Width, Height, client.dc, 0, 0, SRCCOPY)) Fail("BitBlt");
}

void Tick(Client& client, HWND window) {
  const long tick = ++client.tick;
  POINT first;
  POINT second;
  RECT corner;
  RECT again;
  if (!GetCursorPos(&first) || !GetCursorPos(&second)) Fail("GetCursorPos");
  if (!GetWindowRect(window, &corner) || !GetWindowRect(window, &again)) Fail("GetWindowRect");
  SetTitle(window, Title(tick));
  // GDI may still be reading the picture for the last BitBlt.
  GdiFlush();
  client.bits[(tick * 4) % (4L * Width * Height)] ^= 0x7F;
  HDC dc = GetDC(window);
  if (dc == nullptr) Fail("GetDC");
  Put(client, dc);
  ReleaseDC(window, dc);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* client = reinterpret_cast<Client*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (client == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_TIMER:
      if (wParam == TickTimer) Tick(*client, window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (dc != nullptr) Put(*client, dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the picture covers the whole client area
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

void MakePicture(Client& picture) {
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = Width;
  format.bmiHeader.biHeight = -Height;  // negative: row 0 at the top
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  picture.dib = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (picture.dib == nullptr || bits == nullptr) Fail("CreateDIBSection");
  picture.bits = static_cast<std::uint8_t*>(bits);
  picture.dc = CreateCompatibleDC(nullptr);
  if (picture.dc == nullptr) Fail("CreateCompatibleDC");
  picture.previous = SelectObject(picture.dc, picture.dib);
  // A grey first picture, told from a black background.
  std::memset(picture.bits, 0x40, std::size_t{4} * Width * Height);
}

void FreePicture(Client& picture) {
  SelectObject(picture.dc, picture.previous);
  DeleteDC(picture.dc);
  DeleteObject(picture.dib);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  Client client;
  MakePicture(client);
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  description.lpfnWndProc = Procedure;
  description.hInstance = instance;
  description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  description.lpszClassName = L"KibraBareClient";
  if (RegisterClassExW(&description) == 0) Fail("RegisterClassExW");

  constexpr DWORD style = WS_CAPTION | WS_SYSMENU;
  constexpr DWORD extendedStyle = WS_EX_DLGMODALFRAME;
  RECT outer{0, 0, Width, Height};
  if (!AdjustWindowRectEx(&outer, style, FALSE, extendedStyle)) Fail("AdjustWindowRectEx");
  const std::wstring first = L"Form1";
  HWND window = CreateWindowExW(extendedStyle, description.lpszClassName, first.c_str(), style, 209,
                                113, outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                nullptr, instance, &client);
  if (window == nullptr) Fail("CreateWindowExW");
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  if (SetTimer(window, TickTimer, IntervalMs, nullptr) == 0) Fail("SetTimer");

  MSG message;
  BOOL got;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
    if (got == -1) Fail("GetMessageW");
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  KillTimer(window, TickTimer);
  FreePicture(client);
  return static_cast<int>(message.wParam);
}
