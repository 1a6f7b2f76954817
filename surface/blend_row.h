#pragma once
// The blend of one colour into a run of 32-bit pixels, in every form the
// surface can use. Each byte of a pixel becomes
//     (old * InvA + new * A) >> 8,   A = Alpha (0 to 255), InvA = 256 - A,
// where new is the matching byte of the blend colour. In 16-bit unsigned lanes
// this is exact: the sum is at most 255 * 256 = 65280, so nothing overflows.
//
// BlendRowReference is the judge: one byte at a time, written as plainly as
// the formula. Every other path must give the same bytes for every input;
// the tests run each one against it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "surface/blend_paths.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define KIBRA_BLEND_SSE2 1
#endif

namespace blend {

// The blend colour and its weights, set up once for a rectangle.
struct Weights {
  std::array<std::uint8_t, 4> Colour;  // pixel order: blue, green, red, fourth
  std::uint16_t A;  // 0 to 255
  std::uint16_t InvA;  // 256 - A: 1 to 256
};

inline Weights MakeWeights(std::uint8_t blue, std::uint8_t green, std::uint8_t red,
                           std::uint8_t fourth, std::uint8_t alpha) {
  return Weights{{blue, green, red, fourth}, alpha, static_cast<std::uint16_t>(256 - alpha)};
}

// Blends `count` pixels starting at `row`; count is at least 1.
using RowBlender = void (*)(std::uint8_t* row, std::int32_t count, const Weights& weights);

inline void BlendRowReference(std::uint8_t* row, std::int32_t count, const Weights& weights) {
  for (std::int32_t i = 0; i < 4 * count; ++i) {
    const unsigned old = row[i];
    const unsigned colour = weights.Colour[i % 4];
    row[i] = static_cast<std::uint8_t>((old * weights.InvA + colour * weights.A) >> 8);
  }
}

// Portable packed path: the four bytes of a pixel spread into the four 16-bit
// lanes of a 64-bit integer, blended by one multiply and one add.
inline std::uint64_t SpreadToLanes(std::uint32_t bytes) {
  return (std::uint64_t{bytes & 0xFFu}) | (std::uint64_t{(bytes >> 8) & 0xFFu} << 16) |
         (std::uint64_t{(bytes >> 16) & 0xFFu} << 32) | (std::uint64_t{bytes >> 24} << 48);
}

inline std::uint32_t GatherFromLanes(std::uint64_t lanes) {
  return static_cast<std::uint32_t>((lanes & 0xFFu) | ((lanes >> 8) & 0xFF00u) |
                                    ((lanes >> 16) & 0xFF0000u) | ((lanes >> 24) & 0xFF000000u));
}

inline void BlendRowPortable(std::uint8_t* row, std::int32_t count, const Weights& weights) {
  std::uint32_t colour;
  std::memcpy(&colour, weights.Colour.data(), 4);  // same byte order as the pixels
  const std::uint64_t colourTerm = SpreadToLanes(colour) * weights.A;
  for (std::int32_t i = 0; i < count; ++i, row += 4) {
    std::uint32_t pixel;
    std::memcpy(&pixel, row, 4);
    const std::uint64_t lanes = SpreadToLanes(pixel) * weights.InvA + colourTerm;
    pixel = GatherFromLanes((lanes >> 8) & 0x00FF00FF00FF00FFu);
    std::memcpy(row, &pixel, 4);
  }
}

#if KIBRA_BLEND_SSE2
// SSE2: each pixel's four bytes widen to four 16-bit lanes; two pixels share
// one 128-bit register, so a 2-pixel run is a single load, multiply, add,
// shift, pack and store. Runs of 4 use two registers, an odd last pixel one
// half register; the arithmetic per lane is the same in every case.
inline void BlendRowSse2(std::uint8_t* row, std::int32_t count, const Weights& weights) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i invA = _mm_set1_epi16(static_cast<short>(weights.InvA));
  std::uint32_t colour;
  std::memcpy(&colour, weights.Colour.data(), 4);
  const __m128i colourLanes = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
  const __m128i colourTerm =
      _mm_mullo_epi16(colourLanes, _mm_set1_epi16(static_cast<short>(weights.A)));
  const auto blend = [&](__m128i lanes) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lanes, invA), colourTerm), 8);
  };

  for (; count >= 4; count -= 4, row += 16) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
    const __m128i low = blend(_mm_unpacklo_epi8(pixels, zero));
    const __m128i high = blend(_mm_unpackhi_epi8(pixels, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row), _mm_packus_epi16(low, high));
  }
  if (count >= 2) {
    const __m128i pixels = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row));
    const __m128i blended = blend(_mm_unpacklo_epi8(pixels, zero));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(row), _mm_packus_epi16(blended, blended));
    count -= 2;
    row += 8;
  }
  if (count == 1) {
    std::uint32_t pixel;
    std::memcpy(&pixel, row, 4);
    const __m128i blended =
        blend(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(pixel)), zero));
    pixel = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(blended, blended)));
    std::memcpy(row, &pixel, 4);
  }
}
#endif

#if KIBRA_BLEND_SSE2
// A 2 x 2 square, the shape of every cell: its two rows of two pixels widen
// into two registers and go back in one pack, with the same arithmetic per
// byte as every other path. The colour is blue, green, red; the fourth byte
// blends towards 0.
[[gnu::always_inline]] inline void BlendSquareSse2(std::uint8_t* top, std::size_t stride,
                                                   std::uint8_t blue, std::uint8_t green,
                                                   std::uint8_t red, std::uint8_t alpha) {
  const __m128i zero = _mm_setzero_si128();
  // The colour's lanes do not depend on alpha, so for a fixed colour they
  // fold to a constant; one multiply then weights them.
  const __m128i colourLanes = _mm_set_epi16(0, red, green, blue, 0, red, green, blue);
  const __m128i colourTerm = _mm_mullo_epi16(colourLanes, _mm_set1_epi16(alpha));
  const __m128i invA = _mm_set1_epi16(static_cast<short>(256 - alpha));
  std::uint8_t* bottom = top + stride;
  const __m128i upper = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)), zero);
  const __m128i lower =
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom)), zero);
  const __m128i blendedUpper = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(upper, invA), colourTerm), 8);
  const __m128i blendedLower = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lower, invA), colourTerm), 8);
  const __m128i packed = _mm_packus_epi16(blendedUpper, blendedLower);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(top), packed);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(bottom), _mm_unpackhi_epi64(packed, packed));
}
#endif

// The blender of a path this build has; the reference one for any other.
constexpr RowBlender BlenderFor(BlendPath path) {
  switch (path) {
#if KIBRA_BLEND_SSE2
    case BlendPath::Sse2:
      return BlendRowSse2;
#endif
    case BlendPath::Portable:
      return BlendRowPortable;
    default:
      return BlendRowReference;
  }
}

}  // namespace blend
