// Shaping filter stages on small fixtures: smoothing against a direct window sum, erosion,
// the edge kernels and growing.
#include "halden/shaping_stages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/halden/images.h"

namespace {

using halden::Grid;
using halden_test::Image;
using halden_test::rgb;

// The smoothing written the slow way: every mean from its full window, borders by clamping.
uint32_t directMean(const Image& image, int32_t x, int32_t y) {
  const int32_t cx = std::clamp(x, 3, image.width - 4), cy = std::clamp(y, 3, image.height - 4);
  uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int32_t vertical = 0;
    for (int32_t wy = cy - 3; wy <= cy + 3; ++wy) {
      int32_t horizontal = 0;
      for (int32_t wx = cx - 3; wx <= cx + 3; ++wx) {
        horizontal += (image.at(wx, wy) >> shift) & 0xFF;
      }
      vertical += horizontal / 7;
    }
    result |= static_cast<uint32_t>(vertical / 7) << shift;
  }
  return result;
}

TEST(ShapingStages, SmoothingMatchesTheDirectWindowMean) {
  for (auto [width, height] : {std::pair{7, 7}, {13, 11}, {8, 20}}) {
    const Image image = halden_test::photoLike(width, height, 5);
    std::vector<uint32_t> smoothed(image.pixels.size());
    halden::ProgressReport silent(false, "");
    ASSERT_TRUE(halden::smoothImage(image.pixels, Grid{width, height}, smoothed, silent, 1));
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        ASSERT_EQ(smoothed[y * width + x] & 0xFFFFFF, directMean(image, x, y))
            << width << " x " << height << " at " << x << "," << y;
      }
    }
  }
}

std::vector<uint8_t> flags(const std::vector<std::string>& rows) {
  std::vector<uint8_t> out;
  for (const std::string& row : rows) {
    for (char c : row) out.push_back(c == '1');
  }
  return out;
}

TEST(ShapingStages, ErosionSpreadsOneStepFromInteriorPixelsOnly) {
  std::vector<uint8_t> stable = flags({"111111",  //
                                       "111111",  //
                                       "011101",  // left border pixel and one interior pixel
                                       "111111",  //
                                       "111111"});
  halden::erodeStableAreas(Grid{6, 5}, stable, 1);
  EXPECT_EQ(stable, flags({"111111",  //
                           "111000",  //
                           "011000",  //
                           "111000",  //
                           "111111"}));
}

// A red step of 10 between columns 3 and 4: the horizontal kernel's outer columns weigh
// 2+3+4+3+2 = 14, both sides together 14 + 9 = 23.
TEST(ShapingStages, EdgeStrengthFromTheFiveByFiveKernels) {
  const Grid grid{8, 6};
  std::vector<uint32_t> working(grid.count(), rgb(50, 80, 80));
  for (int32_t y = 0; y < grid.height; ++y) {
    std::fill_n(working.begin() + y * grid.width + 4, 4, rgb(60, 80, 80));
  }
  std::vector<uint8_t> stable(grid.count(), 0);
  stable[0 * 8 + 3] = 1;  // a stable pixel on the edge still has strength 0
  std::vector<int32_t> edges(grid.count());
  halden::computeEdgeMap(working, stable, grid, edges, 1);
  const std::vector<int32_t> expectedRow{0, 0, 140, 230, 230, 140, 0, 0};
  for (int32_t y = 1; y < grid.height; ++y) {
    EXPECT_EQ(std::vector<int32_t>(edges.begin() + y * 8, edges.begin() + y * 8 + 8), expectedRow)
        << "row " << y;
  }
  EXPECT_EQ(edges[3], 0);
  EXPECT_EQ(edges[4], 230) << "the top row repeats outwards";
}

// The centre of a 3 x 3 patch becomes stable when its squared distance to the others is
// below 100, i.e. its truncated distance below 10.
TEST(ShapingStages, GrowingNeedsAWholeNearBlock) {
  struct Case {
    uint32_t centre;
    uint8_t expected;
  };
  const uint32_t around = rgb(100, 100, 100);
  for (const Case& c : {Case{rgb(109, 104, 101), 1},  // 81 + 16 + 1 = 98
                        Case{rgb(106, 108, 100), 0},  // 36 + 64 = 100
                        Case{around, 1}}) {
    std::vector<uint32_t> working(9, around);
    working[4] = c.centre;
    std::vector<uint8_t> stable(9, 0);
    halden::growStableAreas(working, Grid{3, 3}, stable, 1);
    EXPECT_EQ(stable[4], c.expected) << std::hex << c.centre;
  }
}

TEST(ShapingStages, GrowingLeavesAPixelMatchingOnlyDiagonallyAlone) {
  // Centre matches the corner pixels but not the edge pixels, so no 2 x 2 block matches.
  const uint32_t near = rgb(100, 100, 100), far = rgb(200, 100, 100);
  std::vector<uint32_t> working{near, far, near, far, near, far, near, far, near};
  std::vector<uint8_t> stable(9, 0);
  halden::growStableAreas(working, Grid{3, 3}, stable, 1);
  EXPECT_EQ(stable[4], 0);
}

}  // namespace
