// The title bar the Wayland window draws itself, drawn again for each tick's
// title: the bar's picture with the title in the error box's font, then put
// into a buffer at scales 1 and 2, with the font's glyphs kept once drawn
// (as the program draws it) and each loaded from FreeType anew; and the copy of a 540 x 400 frame into
// a buffer with each pixel's fourth byte set, beside the same copy with it
// cleared.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/bgrx_image.h"
#include "platform/wayland/wayland_box_font.h"
#include "platform/wayland/wayland_drawing.h"
#include "platform/wayland/wayland_title_bar_picture.h"

namespace {

using namespace platform;

constexpr int Width = 540;
// A tick's title, as the program writes it.
const std::string Title =
    "[Vornet] ver 1.1     [\xE3\x82\xB9\xE3\x82\xB3\xE3\x82\xA2:27259p]        "
    "\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4\xE6\x99\x82\xE9\x96\x93\xEF\xBC\x9A" "1:1"
    "\xE6\x99\x82\xE9\x96\x93";

void TitleBarDrawn(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const bool kept = state.range(1) != 0;
  const std::unique_ptr<WaylandBoxFont> font =
      kept ? WaylandBoxFont::ForText(Title) : WaylandBoxFont::ForText(Title, 0);
  if (!font) {
    state.SkipWithError("fontconfig offers no font");
    return;
  }
  std::vector<std::uint8_t> buffer(std::size_t(Width) * scale * title_bar::Height * scale * 4);
  // Kept from title to title, as the bar keeps it.
  BgrxImage picture(Width, title_bar::Height, title_bar::Face);
  for (auto _ : state) {
    title_bar::Draw(BgrxView{picture.Data(), picture.Width(), picture.Height()}, Title,
                    font.get());
    CopyEnlarged(picture, BgrxView{buffer.data(), Width * scale, title_bar::Height * scale},
                 scale);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetLabel(kept ? "glyphs kept" : "glyphs from FreeType");
}
BENCHMARK(TitleBarDrawn)
    ->ArgsProduct({{1, 2}, {1, 0}})
    ->ArgNames({"scale", "kept"})
    ->Unit(benchmark::kMicrosecond);

void FrameCopied(benchmark::State& state) {
  const bool opaque = state.range(0) != 0;
  std::vector<std::uint8_t> frame(std::size_t(Width) * 400 * 4, 0x37);
  const BitmapHandle source{frame.data(), Width, 400, Width * 4, PixelFormat::pf32bit, nullptr};
  std::vector<std::uint8_t> buffer(frame.size());
  const BgrxView view{buffer.data(), Width, 400, opaque ? OpaqueX : std::uint8_t{0}};
  for (auto _ : state) {
    CopyAtScale(view, Scale{1}, 0, 0, Width, 400, source, 0, 0);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetLabel(opaque ? "fourth byte set" : "fourth byte cleared");
}
BENCHMARK(FrameCopied)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
