// Every blend path of the build gives the same bytes as the scalar reference:
// exhaustively for one lane's inputs, and through BlendRect on random
// rectangles over random surfaces.

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "surface/ABitmap.h"
#include "surface/blend_row.h"

namespace {

std::vector<BlendPath> FastPaths() {
  std::vector<BlendPath> paths;
  for (const BlendPath path : AvailableBlendPaths()) {
    if (path != BlendPath::Reference) paths.push_back(path);
  }
  return paths;
}

class BlendPathTest : public testing::TestWithParam<BlendPath> {};

// 256 pixels whose bytes run through all 256 values in each of the four
// lanes, blended with every colour byte and every alpha: every (old, new,
// alpha) triple of every lane. The colour's four bytes differ, so a lane
// mixed up with another shows.
TEST_P(BlendPathTest, MatchesTheReferenceForEveryByteAndAlpha) {
  const blend::RowBlender blendRow = blend::BlenderFor(GetParam());
  std::vector<std::uint8_t> start(4 * 256);
  for (int i = 0; i < 256; ++i) {
    for (int lane = 0; lane < 4; ++lane)
      start[4 * i + lane] = static_cast<std::uint8_t>(i + 67 * lane);
  }
  std::vector<std::uint8_t> fast(start.size()), reference(start.size());
  int mismatches = 0;
  for (int colour = 0; colour < 256 && mismatches == 0; ++colour) {
    for (int alpha = 0; alpha < 256; ++alpha) {
      const auto c = [&](int lane) { return static_cast<std::uint8_t>(colour + 101 * lane); };
      const blend::Weights weights =
          blend::MakeWeights(c(0), c(1), c(2), c(3), static_cast<std::uint8_t>(alpha));
      fast = start;
      reference = start;
      blendRow(fast.data(), 256, weights);
      blend::BlendRowReference(reference.data(), 256, weights);
      if (fast != reference && ++mismatches <= 3) {
        ADD_FAILURE() << "colour byte " << colour << ", alpha " << alpha;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Runs of every length from 1 to 41 pixels at every start within a row leave
// the pixels around them alone and blend those in them as the reference does.
TEST_P(BlendPathTest, MatchesTheReferenceForEveryRunLength) {
  const blend::RowBlender blendRow = blend::BlenderFor(GetParam());
  std::mt19937 random(20240611);
  constexpr int RowPixels = 48;
  std::vector<std::uint8_t> start(4 * RowPixels);
  for (auto& byte : start) byte = static_cast<std::uint8_t>(random());
  const blend::Weights weights = blend::MakeWeights(0, 255, 255, 0, 200);
  for (int count = 1; count <= 41; ++count) {
    for (int first = 0; first + count <= RowPixels; ++first) {
      std::vector<std::uint8_t> fast = start, reference = start;
      blendRow(fast.data() + 4 * first, count, weights);
      blend::BlendRowReference(reference.data() + 4 * first, count, weights);
      ASSERT_EQ(fast, reference) << count << " pixels from pixel " << first;
    }
  }
}

// Random surfaces, rectangles, colours and opacities, with now and then an
// extreme coordinate: the surface after BlendRectVia equals the surface
// after the reference, byte for byte.
TEST_P(BlendPathTest, BlendRectMatchesTheReferenceOnRandomCases) {
  std::mt19937 random(0x6B696272);
  const auto between = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const auto coordinate = [&]() -> std::int32_t {
    switch (between(0, 15)) {
      case 0:
        return INT_MIN;
      case 1:
        return INT_MAX;
      case 2:
        return between(INT_MIN, INT_MAX);
      default:
        return between(-12, 24);
    }
  };
  TABitmap fast, reference;
  for (int trial = 0; trial < 20000; ++trial) {
    reference.SetWidth(between(0, 13));
    reference.SetHeight(between(0, 7));
    for (int y = 0; y < reference.Height(); ++y) {
      for (int i = 0; i < 4 * reference.Width(); ++i)
        reference.ScanLine(y)[i] = static_cast<std::uint8_t>(random());
    }
    fast.Assign(reference);
    const std::int32_t X = coordinate(), Y = coordinate(), W = coordinate(), H = coordinate();
    // A plain colour with random bits 24-30, which must be ignored.
    const platform::Colour colour = static_cast<platform::Colour>(random() & 0x7FFFFFFF);
    const auto alpha = static_cast<std::uint8_t>(between(0, 255));
    ASSERT_TRUE(UseBlendPath(GetParam()));
    fast.BlendRect(X, Y, W, H, colour, alpha);
    ASSERT_TRUE(UseBlendPath(BlendPath::Reference));
    reference.BlendRect(X, Y, W, H, colour, alpha);
    UseBlendPath(AvailableBlendPaths().back());
    const platform::BitmapHandle a = fast.Handle(), b = reference.Handle();
    const std::size_t bytes = static_cast<std::size_t>(a.Stride) * a.Height;
    ASSERT_TRUE(bytes == 0 || std::equal(a.Pixels, a.Pixels + bytes, b.Pixels))
        << "trial " << trial << ": " << reference.Width() << " x " << reference.Height()
        << " surface, X " << X << " Y " << Y << " W " << W << " H " << H << ", colour " << colour
        << ", alpha " << int{alpha};
  }
}

INSTANTIATE_TEST_SUITE_P(FastPaths, BlendPathTest, testing::ValuesIn(FastPaths()),
                         [](const testing::TestParamInfo<BlendPath>& info) {
                           return BlendPathName(info.param);
                         });

TEST(BlendPaths, TheFastestPathIsUsedByDefault) {
  const std::vector<BlendPath> paths = AvailableBlendPaths();
  EXPECT_EQ(ActiveBlendPath(), paths.back());
#if defined(__x86_64__)
  EXPECT_EQ(ActiveBlendPath(), BlendPath::Sse2);
#endif
  EXPECT_FALSE(UseBlendPath(static_cast<BlendPath>(99)));
  EXPECT_EQ(ActiveBlendPath(), paths.back());
}

}  // namespace

// Every 2 x 2 square on and around a small surface, through the entry the
// program uses (which takes a shortcut for squares wholly inside), against
// the reference: plain colours with stray high bits, and a system colour.
TEST(BlendRectSquares, MatchTheReferenceEverywhere) {
  std::mt19937 random(2026);
  TABitmap fast, reference;
  reference.SetWidth(7);
  reference.SetHeight(5);
  for (std::int32_t Y = -3; Y <= 6; ++Y) {
    for (std::int32_t X = -3; X <= 8; ++X) {
      for (const platform::Colour colour :
           {platform::RGB(0, 255, 255), static_cast<platform::Colour>(0x7A123456),
            platform::clWindowText}) {
        for (int y = 0; y < reference.Height(); ++y) {
          for (int i = 0; i < 4 * reference.Width(); ++i)
            reference.ScanLine(y)[i] = static_cast<std::uint8_t>(random());
        }
        fast.Assign(reference);
        const auto alpha = static_cast<std::uint8_t>(random());
        fast.BlendRect(X, Y, 2, 2, colour, alpha);
        ASSERT_TRUE(UseBlendPath(BlendPath::Reference));
        reference.BlendRect(X, Y, 2, 2, colour, alpha);
        UseBlendPath(AvailableBlendPaths().back());
        const platform::BitmapHandle a = fast.Handle(), b = reference.Handle();
        ASSERT_TRUE(std::equal(a.Pixels, a.Pixels + a.Stride * a.Height, b.Pixels))
            << "square at " << X << "," << Y << ", colour " << colour << ", alpha " << int{alpha};
      }
    }
  }
}
