// Colour mapping through cr: whole entries copied, the cell-corner approximation with its tie
// rule, the top cell of the cube, and count 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "halden/halden.h"
#include "tests/halden/images.h"

namespace {

using halden_test::photoLike;
using halden_test::rgb;

bool map(std::vector<uint32_t>& pixels, const std::vector<uint32_t>& palette, int32_t count) {
  return cr(pixels.data(), static_cast<int32_t>(pixels.size()), palette.data(), count);
}

TEST(ColourMapping, OneEntryPaletteColoursEverythingWithTheWholeEntry) {
  std::vector<uint32_t> pixels = photoLike(20, 10).pixels;
  const std::vector<uint32_t> palette{0xAB123456};
  ASSERT_TRUE(map(pixels, palette, 1));
  EXPECT_EQ(pixels, std::vector<uint32_t>(200, 0xAB123456));
}

TEST(ColourMapping, CountZeroLeavesTheImageAlone) {
  std::vector<uint32_t> pixels = photoLike(20, 10).pixels;
  const std::vector<uint32_t> original = pixels;
  ASSERT_TRUE(map(pixels, {rgb(1, 2, 3)}, 0));
  EXPECT_EQ(pixels, original);
}

TEST(ColourMapping, UsesOnlyTheFirstCountEntries) {
  std::vector<uint32_t> pixels{rgb(250, 250, 250), rgb(5, 5, 5)};
  ASSERT_TRUE(map(pixels, {rgb(0, 0, 0), rgb(128, 128, 128), rgb(255, 255, 255)}, 2));
  EXPECT_EQ(pixels, (std::vector<uint32_t>{rgb(128, 128, 128), rgb(0, 0, 0)}));
}

// Entry 2 sits in the middle of cell (0, 0, 0) but no corner of the cell is nearest to it; the
// pixel on it is equally near entries 0 and 1 and takes the higher position.
TEST(ColourMapping, PixelOnAnEntryNoCornerChoseGoesToTheHighestNearestCandidate) {
  const std::vector<uint32_t> palette{rgb(0, 0, 0), rgb(16, 16, 16), rgb(8, 8, 8)};
  std::vector<uint32_t> pixels{rgb(8, 8, 8)};
  ASSERT_TRUE(map(pixels, palette, 3));
  EXPECT_EQ(pixels[0], rgb(16, 16, 16));
}

TEST(ColourMapping, WhiteFallsInTheTopCell) {
  const std::vector<uint32_t> palette{rgb(240, 240, 240), rgb(255, 255, 255)};
  std::vector<uint32_t> pixels{rgb(255, 255, 255), rgb(241, 241, 241), rgb(255, 255, 255)};
  ASSERT_TRUE(map(pixels, palette, 2));
  EXPECT_EQ(pixels, (std::vector<uint32_t>{palette[1], palette[0], palette[1]}));
}

TEST(ColourMapping, EqualColoursWithDifferentSpareBytesMapAlike) {
  const std::vector<uint32_t> palette{rgb(0, 0, 0), rgb(200, 200, 200)};
  std::vector<uint32_t> pixels{rgb(190, 190, 190), rgb(190, 190, 190) | 0x01000000,
                               rgb(20, 20, 20) | 0x01000000, rgb(20, 20, 20)};
  ASSERT_TRUE(map(pixels, palette, 2));
  EXPECT_EQ(pixels, (std::vector<uint32_t>{palette[1], palette[1], palette[0], palette[0]}));
}

// Runs of equal pixels and remembered results are shortcuts only: every pixel maps as it would
// on its own, whatever came before it. 16384 distinct colours overflow any small memory of
// results, and mapping them in reverse order changes what is remembered at each pixel.
TEST(ColourMapping, EveryPixelMapsAsItWouldAlone) {
  std::vector<uint32_t> original(128 * 128);
  for (uint32_t i = 0; i < original.size(); ++i) {
    original[i] = rgb(i % 128 * 2, i / 128 * 2, (i * 37) % 256);
  }
  std::vector<uint32_t> palette;
  for (uint32_t i = 0; i < 12; ++i) palette.push_back(rgb(i * 21, 255 - i * 19, (i * 97) % 256));
  const auto count = static_cast<int32_t>(palette.size());

  std::vector<uint32_t> forward = original;
  ASSERT_TRUE(map(forward, palette, count));
  std::vector<uint32_t> backward(original.rbegin(), original.rend());
  ASSERT_TRUE(map(backward, palette, count));
  ASSERT_TRUE(std::equal(forward.begin(), forward.end(), backward.rbegin()));
  for (size_t i = 0; i < original.size(); i += 97) {
    uint32_t alone = original[i];
    ASSERT_TRUE(cr(&alone, 1, palette.data(), count));
    ASSERT_EQ(forward[i], alone) << "pixel " << i;
  }
}

// A cell searched thousands of times gets a table of its winners: pixels mapped after the
// table exists must come out as the same colours mapped alone (before any table).
TEST(ColourMapping, BusyCellMapsAsItsPixelsWouldAlone) {
  // Cell (1, 1, 1) lies between levels 16 and 32: its low corner is nearest to black, its high
  // corner to grey 40, so every colour inside is searched among both.
  const std::vector<uint32_t> palette{rgb(0, 0, 0), rgb(40, 40, 40)};
  std::vector<uint32_t> original;
  for (int round = 0; round < 3; ++round) {
    for (uint32_t offset = 0; offset < 4096; ++offset) {
      original.push_back(rgb(16 + (offset >> 8), 16 + ((offset >> 4) & 15), 16 + (offset & 15)));
    }
  }
  std::vector<uint32_t> mapped = original;
  ASSERT_TRUE(map(mapped, palette, 2));
  // Every 31st pixel: 31 is prime to 4096, so the sample meets every part of the cell in each
  // round, before and after the table exists, at a few hundred single-pixel calls.
  for (size_t i = 0; i < original.size(); i += 31) {
    uint32_t alone = original[i];
    ASSERT_TRUE(cr(&alone, 1, palette.data(), 2));
    ASSERT_EQ(mapped[i], alone) << "pixel " << i;
  }
  EXPECT_NE(std::count(mapped.begin(), mapped.end(), palette[0]), 0);
  EXPECT_NE(std::count(mapped.begin(), mapped.end(), palette[1]), 0);
}

}  // namespace
