// Bitmap files: any bytes handed to TABitmap::LoadFromStream, then blended
// into. A refused file must raise PlatformError and leave the surface as it
// was; an accepted one must end in 32 bits within the size limits, leave the
// stream right after its pixel data, hold the same pixels as the in-memory
// decoder gives for the same bytes, and take a blend over its whole area and
// at its far corner. No single allocation may exceed 64 MiB, the size of
// the largest image in 32 bits.
//
// Run-length data lets a few bytes stand for an image of up to 2^24 pixels,
// which takes a quarter of a second to load under the sanitizers. Headers
// that claim more than LoadedPixels pixels are therefore only checked
// against the limits, not loaded, so that such inputs do not hold the run
// back; the unit tests load the largest image and measure its allocations.

#include <sanitizer/allocator_interface.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/bitmap/bitmap.h"
#include "platform/bitmap/bmp/bmp_reader.h"
#include "platform/core/error.h"
#include "surface/ABitmap.h"

namespace {

constexpr std::size_t LargestAllocation = std::size_t{64} << 20;
constexpr std::int64_t LoadedPixels = std::int64_t{1} << 16;

void RefuseLargeAllocations(const volatile void*, std::size_t size) {
  if (size <= LargestAllocation) return;
  std::fprintf(stderr, "an allocation of %zu bytes, above 64 MiB\n", size);
  std::abort();
}

struct Snapshot {
  std::int32_t Width, Height;
  platform::PixelFormat Format;
  std::vector<std::uint8_t> Pixels;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot Take(const platform::TBitmap& bitmap) {
  const platform::BitmapHandle handle = bitmap.Handle();
  const std::size_t bytes = static_cast<std::size_t>(handle.Stride) * handle.Height;
  return {bitmap.Width(), bitmap.Height(), bitmap.GetPixelFormat(),
          handle.Pixels == nullptr ? std::vector<std::uint8_t>{}
                                   : std::vector<std::uint8_t>(handle.Pixels, handle.Pixels + bytes)};
}

// The blue, green and red bytes of decoded pixel i, whatever its format.
std::uint32_t DecodedRgb(const platform::DecodedImage& image, std::size_t i) {
  switch (image.Format) {
    case platform::PixelFormat::pf8bit:
    {
      const auto rgb = static_cast<platform::Colour>(image.Palette[image.Pixels[i]]);
      return (std::uint32_t{platform::RedOf(rgb)} << 16) |
             (std::uint32_t{platform::GreenOf(rgb)} << 8) | platform::BlueOf(rgb);
    }
    case platform::PixelFormat::pf24bit:
      return (std::uint32_t{image.Pixels[3 * i + 2]} << 16) |
             (std::uint32_t{image.Pixels[3 * i + 1]} << 8) | image.Pixels[3 * i];
    case platform::PixelFormat::pf32bit:
      break;
  }
  return (std::uint32_t{image.Pixels[4 * i + 2]} << 16) |
         (std::uint32_t{image.Pixels[4 * i + 1]} << 8) | image.Pixels[4 * i];
}

std::uint32_t SurfaceRgb(const TABitmap& surface, std::int32_t x, std::int32_t y) {
  const std::uint8_t* pixel = surface.ScanLine(y) + 4 * x;
  return (std::uint32_t{pixel[2]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[0];
}

// True when the headers pass and claim more pixels than a run should load;
// then checks what they claim against the limits.
bool ClaimsALargeImage(std::span<const std::uint8_t> file) {
  platform::BmpLayout layout;
  try {
    layout = platform::ParseBmpHeaders(file);
  } catch (const platform::PlatformError&) {
    return false;
  }
  const std::int64_t pixels = std::int64_t{layout.Width} * layout.Height;
  FUZZ_CHECK(layout.Width >= 1 && layout.Height >= 1 && layout.Width <= platform::MaxBitmapSide &&
                 layout.Height <= platform::MaxBitmapSide && pixels <= platform::MaxBitmapPixels,
             "the headers passed for a %d x %d image", layout.Width, layout.Height);
  return pixels > LoadedPixels;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  __sanitizer_install_malloc_and_free_hooks(RefuseLargeAllocations, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  if (ClaimsALargeImage(file)) return 0;

  // The surface starts with an image of its own, which a refusal must keep.
  TABitmap surface;
  surface.SetWidth(3);
  surface.SetHeight(2);
  surface.Canvas().Brush.Color = platform::RGB(1, 2, 3);
  surface.Canvas().FillRect({0, 0, 2, 2});
  const Snapshot before = Take(surface);

  std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
  std::string refusal;
  try {
    surface.LoadFromStream(stream);
  } catch (const platform::PlatformError& error) {
    refusal = error.what();
    FUZZ_CHECK(error.Code() == platform::ErrorInvalidData, "refused with %s",
               refusal.c_str());
    FUZZ_CHECK(Take(surface) == before, "a refused file changed the surface: %s", refusal.c_str());
  }

  // The in-memory decoder must judge the same bytes alike.
  std::optional<platform::DecodedImage> decoded;
  try {
    decoded = platform::DecodeBmp(file);
  } catch (const platform::PlatformError& error) {
    FUZZ_CHECK(refusal == error.what(), "the stream gave \"%s\", memory \"%s\"", refusal.c_str(),
               error.what());
  }
  if (!decoded) return 0;
  FUZZ_CHECK(refusal.empty(), "refused from the stream only: %s", refusal.c_str());

  const std::int32_t width = surface.Width(), height = surface.Height();
  FUZZ_CHECK(surface.GetPixelFormat() == platform::PixelFormat::pf32bit, "not 32 bits");
  FUZZ_CHECK(width >= 1 && height >= 1 && width <= platform::MaxBitmapSide &&
                 height <= platform::MaxBitmapSide &&
                 std::int64_t{width} * height <= platform::MaxBitmapPixels,
             "accepted a %d x %d image", width, height);
  FUZZ_CHECK(width == decoded->Width && height == decoded->Height, "sizes differ");
  const std::size_t fileBytes = platform::ParseBmpHeaders(file).FileBytes();
  FUZZ_CHECK(static_cast<std::size_t>(stream.tellg()) == fileBytes,
             "the stream was left at %lld, the image ends at %zu",
             static_cast<long long>(stream.tellg()), fileBytes);
  const std::uint8_t* pixels = surface.PixelData();
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
    const std::uint8_t* pixel = pixels + 4 * i;
    const std::uint32_t rgb =
        (std::uint32_t{pixel[2]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[0];
    FUZZ_CHECK(rgb == DecodedRgb(*decoded, i) && pixel[3] == 0,
               "pixel %zu is %06x, decoded %06x", i, rgb, DecodedRgb(*decoded, i));
  }

  // Half-strength white over everything and beyond, then a corner square.
  const std::uint32_t corner = SurfaceRgb(surface, width - 1, height - 1);
  surface.BlendRect(-1, -1, width + 2, height + 2, platform::RGB(255, 255, 255), 128);
  surface.BlendRect(width - 1, height - 1, 2, 2, platform::RGB(0, 0, 0), 0);
  const auto half = [](std::uint32_t byte) { return (byte * 128u + 255u * 128u) >> 8; };
  const std::uint32_t expected = half(corner >> 16) << 16 | half((corner >> 8) & 0xFF) << 8 |
                                 half(corner & 0xFF);
  FUZZ_CHECK(SurfaceRgb(surface, width - 1, height - 1) == expected,
             "the corner pixel blended to %06x, not %06x", SurfaceRgb(surface, width - 1, height - 1),
             expected);
  return 0;
}
