// The put of a frame onto the window: the 540 x 400 client area from the
// 546 x 430 back buffer, pixel for pixel at scale 1 and enlarged to blocks of
// S x S at scales 2 and 3, beside a plain fill of the same device pixels
// (what writing them costs at the least).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/bgrx_image.h"

namespace {

constexpr std::int32_t SourceWidth = 546, SourceHeight = 430;
constexpr std::int32_t ClientWidth = 540, ClientHeight = 400;

// A back buffer of made-up colours, with its fourth byte set, as a blend leaves it.
std::vector<std::uint8_t> BackBufferPixels() {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(SourceWidth) * SourceHeight * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 131 + 7);
  return pixels;
}

platform::BitmapHandle HandleOf(const std::vector<std::uint8_t>& pixels) {
  return platform::BitmapHandle{pixels.data(), SourceWidth, SourceHeight, SourceWidth * 4,
                                platform::PixelFormat::pf32bit, nullptr};
}

void SetBytes(benchmark::State& state, std::int32_t factor) {
  state.SetBytesProcessed(state.iterations() * std::int64_t{ClientWidth} * ClientHeight * factor *
                          factor * 4);
}

void BM_CopyAtScaleOne(benchmark::State& state) {
  const std::vector<std::uint8_t> source = BackBufferPixels();
  std::vector<std::uint8_t> device(static_cast<std::size_t>(ClientWidth) * ClientHeight * 4);
  const platform::BgrxView view{device.data(), ClientWidth, ClientHeight};
  for (auto _ : state) {
    platform::CopyIntoBgrx(view, 0, 0, SourceWidth, SourceHeight, HandleOf(source), 0, 0);
    benchmark::DoNotOptimize(device.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state, 1);
}
BENCHMARK(BM_CopyAtScaleOne);

void BM_Enlarge(benchmark::State& state) {
  const platform::Scale scale{static_cast<std::int32_t>(state.range(0))};
  const std::vector<std::uint8_t> source = BackBufferPixels();
  const std::int32_t width = ClientWidth * scale.Factor, height = ClientHeight * scale.Factor;
  std::vector<std::uint8_t> device(static_cast<std::size_t>(width) * height * 4);
  const platform::BgrxView view{device.data(), width, height};
  for (auto _ : state) {
    platform::EnlargeIntoBgrx(view, scale, 0, 0, SourceWidth, SourceHeight, HandleOf(source), 0, 0);
    benchmark::DoNotOptimize(device.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state, scale.Factor);
}
BENCHMARK(BM_Enlarge)->Arg(2)->Arg(3);

void BM_FillDevicePixels(benchmark::State& state) {
  const auto factor = static_cast<std::int32_t>(state.range(0));
  std::vector<std::uint8_t> device(static_cast<std::size_t>(ClientWidth) * ClientHeight * factor *
                                   factor * 4);
  for (auto _ : state) {
    std::memset(device.data(), static_cast<int>(state.iterations() & 0xFF), device.size());
    benchmark::DoNotOptimize(device.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state, factor);
}
BENCHMARK(BM_FillDevicePixels)->Arg(1)->Arg(2)->Arg(3);

}  // namespace
