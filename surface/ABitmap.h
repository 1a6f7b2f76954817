#pragma once
// TABitmap: a bitmap that always keeps 32 bits per pixel (blue, green, red,
// fourth byte; row 0 at the top; 4 * Width() bytes a row) and blends a solid
// colour into a rectangle of its pixels with an 8-bit opacity, clipped to its
// edges. The pixel format is 32 bits after construction and after Assign,
// LoadFromFile and LoadFromStream, and setting the width or height keeps it.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "platform/bitmap/bitmap.h"
#include "platform/core/colour.h"
#include "surface/blend_paths.h"
#include "surface/blend_row.h"

class TABitmap : public platform::TBitmap {
 public:
  TABitmap();  // Create: an empty bitmap, then 32 bits per pixel
  ~TABitmap() override;  // Destroy: only the inherited destructor

  // The inherited operation with the same argument, then Force32Bit, both
  // into a surface of its own that this one takes over once both have
  // succeeded; a failure leaves the surface as it was.
  void Assign(const platform::TBitmap& source) override;
  void LoadFromFile(const std::string& fileName) override;
  void LoadFromStream(std::istream& stream) override;

  void Force32Bit();
  bool HasPixels() const;

  // Blends Colour with opacity Alpha / 256 into the W x H rectangle whose
  // top-left pixel is (X, Y), clipped to the surface; Alpha 0 changes
  // nothing. Any arguments are safe: a rectangle that is empty (W or H zero
  // or negative) or lies off the surface draws nothing, and no pixel outside
  // the surface is ever touched. The fourth byte of each blended pixel is
  // blended towards 0. Allocates nothing, and does not wait for the window
  // system to finish reading lent pixels: call AwaitWritable() once before
  // a frame's first blend.
  void BlendRect(std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H,
                 platform::Colour Colour, std::uint8_t Alpha) {
    const BlendPath path = ActiveBlendPath();
#if KIBRA_BLEND_SSE2
    // Nearly every call is a cell: a 2 x 2 square of a plain colour wholly on
    // the surface, which needs no clip. Inline, so the per-cell cost is the
    // blend itself.
    if (path == BlendPath::Sse2 && W == 2 && H == 2 && Colour >= 0 && X >= 0 && Y >= 0 &&
        X <= Width() - 2 && Y <= Height() - 2 &&
        GetPixelFormat() == platform::PixelFormat::pf32bit) {
      const std::size_t stride = 4 * static_cast<std::size_t>(Width());
      blend::BlendSquareSse2(
          PixelData() + static_cast<std::size_t>(Y) * stride + 4 * static_cast<std::size_t>(X),
          stride, static_cast<std::uint8_t>(Colour >> 16), static_cast<std::uint8_t>(Colour >> 8),
          static_cast<std::uint8_t>(Colour), Alpha);
      return;
    }
#endif
    BlendThrough(path, X, Y, W, H, Colour, Alpha);
  }

 protected:
  bool DeliversIn32Bits() const override;

 private:
  template <class InheritedOperation>
  void ReplaceWith(InheritedOperation&& inherited);
  void BlendThrough(BlendPath path, std::int32_t X, std::int32_t Y, std::int32_t W,
                    std::int32_t H, platform::Colour Colour, std::uint8_t Alpha);
  template <blend::RowBlender BlendRow>
  void BlendClipped(std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H,
                    platform::Colour Colour, std::uint8_t Alpha);
};

// The blue, green and red bytes of a colour value, after a system colour has
// been resolved to its current RGB value; bits 24-31 of a plain value are
// ignored.
void SplitColor(platform::Colour Colour, std::uint8_t& B, std::uint8_t& G, std::uint8_t& R);

// Clips the W x H rectangle at (X, Y) in place to a SurfW x SurfH surface and
// returns true when some of it lies on the surface; otherwise returns false
// and changes nothing. After true: 0 <= X < SurfW, 0 <= Y < SurfH,
// 1 <= W <= SurfW - X and 1 <= H <= SurfH - Y. A zero or negative W or H,
// and a zero or negative surface, give false. The edges X + W and Y + H are
// worked out in 64 bits, so every int32 argument is safe.
bool ClipToSurface(std::int32_t& W, std::int32_t& H, std::int32_t& X, std::int32_t& Y,
                   std::int32_t SurfW, std::int32_t SurfH);
