#include "surface/ABitmap.h"

#include <algorithm>

#include "platform/core/geometry.h"
#include "platform/core/services.h"

TABitmap::TABitmap() { Force32Bit(); }

TABitmap::~TABitmap() = default;

void TABitmap::Assign(const platform::TBitmap& source) {
  ReplaceWith([&](TABitmap& result) { result.platform::TBitmap::Assign(source); });
}

void TABitmap::LoadFromFile(const std::string& fileName) {
  ReplaceWith([&](TABitmap& result) { result.platform::TBitmap::LoadFromFile(fileName); });
}

void TABitmap::LoadFromStream(std::istream& stream) {
  ReplaceWith([&](TABitmap& result) { result.platform::TBitmap::LoadFromStream(stream); });
}

// The inherited operation, then Force32Bit, on a surface of its own; the
// result is taken over only once both have succeeded, so a failure of
// either leaves this surface exactly as it was. On a surface the inherited
// operation delivers 32 bits straight away, so Force32Bit finds nothing
// left to do and no image is ever held in two formats.
template <class InheritedOperation>
void TABitmap::ReplaceWith(InheritedOperation&& inherited) {
  TABitmap result;
  inherited(result);
  result.Force32Bit();
  TakeOver(result);
}

bool TABitmap::DeliversIn32Bits() const { return true; }

void TABitmap::Force32Bit() { SetPixelFormat(platform::PixelFormat::pf32bit); }

bool TABitmap::HasPixels() const { return Width() > 0; }

void SplitColor(platform::Colour Colour, std::uint8_t& B, std::uint8_t& G, std::uint8_t& R) {
  const platform::Colour rgb = platform::ResolveColour(Colour);
  R = platform::RedOf(rgb);
  G = platform::GreenOf(rgb);
  B = platform::BlueOf(rgb);
}

bool ClipToSurface(std::int32_t& W, std::int32_t& H, std::int32_t& X, std::int32_t& Y,
                   std::int32_t SurfW, std::int32_t SurfH) {
  // For a rectangle on the surface this is the plain clip: a negative X is
  // cut back to 0 and W shortened by as much, then W is cut to end at the
  // surface's edge. Its far edges may lie beyond the int32 range, which the
  // 64-bit intersection takes in its stride.
  const platform::WideRect clipped =
      platform::Intersect(platform::SpanOf(X, Y, W, H), platform::BoundsOf(SurfW, SurfH));
  if (clipped.Empty()) return false;
  X = static_cast<std::int32_t>(clipped.Left);
  Y = static_cast<std::int32_t>(clipped.Top);
  W = static_cast<std::int32_t>(clipped.Width());
  H = static_cast<std::int32_t>(clipped.Height());
  return true;
}

template <blend::RowBlender BlendRow>
void TABitmap::BlendClipped(std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H,
                            platform::Colour Colour, std::uint8_t Alpha) {
  // The format check only matters if someone set another format through the
  // base class: the rows are then not 4 bytes a pixel, so nothing is drawn.
  if (!HasPixels() || GetPixelFormat() != platform::PixelFormat::pf32bit) return;
  std::uint8_t B, G, R;
  SplitColor(Colour, B, G, R);
  const blend::Weights weights = blend::MakeWeights(B, G, R, 0, Alpha);
  if (!ClipToSurface(W, H, X, Y, Width(), Height())) return;

  // After the clip every row from Y to Y + H - 1 exists, so the row
  // addresses come straight from the base and the stride (4 bytes a pixel).
  const std::size_t stride = 4 * static_cast<std::size_t>(Width());
  std::uint8_t* row =
      PixelData() + static_cast<std::size_t>(Y) * stride + 4 * static_cast<std::size_t>(X);
  for (std::int32_t r = 0; r < H; ++r, row += stride) BlendRow(row, W, weights);
}

void TABitmap::BlendThrough(BlendPath path, std::int32_t X, std::int32_t Y, std::int32_t W,
                            std::int32_t H, platform::Colour Colour, std::uint8_t Alpha) {
  switch (path) {
#if KIBRA_BLEND_SSE2
    case BlendPath::Sse2:
      BlendClipped<blend::BlendRowSse2>(X, Y, W, H, Colour, Alpha);
      return;
#endif
    case BlendPath::Portable:
      BlendClipped<blend::BlendRowPortable>(X, Y, W, H, Colour, Alpha);
      return;
    default:
      BlendClipped<blend::BlendRowReference>(X, Y, W, H, Colour, Alpha);
      return;
  }
}
