// Palette building through pk and pkh: flat images, the background first, the minimum weight,
// merging of near colours, the progressive order and the 255-colour cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "halden/halden.h"
#include "tests/halden/images.h"

namespace {

using halden_test::Image;
using halden_test::rgb;

std::vector<uint32_t> palette(const Image& image, int32_t mergeDistance) {
  std::vector<uint32_t> colours(256, 0xDEADBEEF);
  const uint8_t count =
      pk(colours.data(), mergeDistance, image.pixels.data(), image.width, image.height, 0);
  colours.resize(count);
  return colours;
}

TEST(PaletteBuilding, SingleColourImageGivesThatColour) {
  const Image image(37, 22, rgb(12, 200, 99) | 0x7F000000);
  EXPECT_EQ(palette(image, 30), std::vector<uint32_t>{rgb(12, 200, 99)});
}

TEST(PaletteBuilding, ColourOwningTheBorderComesFirstEvenWhenLighter) {
  const uint32_t frame = rgb(250, 250, 240), centre = rgb(30, 30, 160);
  Image image(40, 40, frame);
  image.fill(4, 4, 36, 36, centre);  // 1024 pixels against the frame's 576
  EXPECT_EQ(palette(image, 30), (std::vector<uint32_t>{frame, centre}));
}

// 400 x 400 pixels: a colour needs 36 pixels; a patch of 2 blocks has 32, one of 3 blocks 48.
TEST(PaletteBuilding, ColourBelowTheMinimumWeightIsLeftOut) {
  const uint32_t ground = rgb(200, 200, 200), patch = rgb(200, 0, 0);
  for (int32_t blocks : {2, 3}) {
    Image image(400, 400, ground);
    image.fill(200, 200, 200 + 4 * blocks, 204, patch);
    const std::vector<uint32_t> colours = palette(image, 30);
    const bool hasPatch = std::count(colours.begin(), colours.end(), patch) == 1;
    EXPECT_EQ(hasPatch, blocks == 3) << blocks << " blocks";
    EXPECT_EQ(colours.front(), ground);
  }
}

TEST(PaletteBuilding, ColoursCloserThanTheMergeDistanceBecomeTheirWeightedMean) {
  // Distance 25 (3 x 5 red + 2 x 5 blue): above 0.7 x the merge distance, so the block rows
  // keep them apart and only the final merge, strictly below the merge distance, joins them.
  const uint32_t large = rgb(100, 100, 100), small = rgb(105, 100, 105);
  Image image(64, 64, large);
  image.fill(48, 0, 64, 64, small);
  EXPECT_EQ(palette(image, 25), (std::vector<uint32_t>{large, small}));
  // (100 x 3072 + 105 x 1024) / 4096 = 101.25, rounded to 101.
  EXPECT_EQ(palette(image, 26), std::vector<uint32_t>{rgb(101, 100, 101)});
}

// White ground (border, heaviest), red, dark red (close to red), blue, heaviest to lightest
// after the ground. Cut to three colours the dark red goes first: it moves to the end.
TEST(PaletteBuilding, ProgressiveOrderPutsTheFirstColourToGoLast) {
  const uint32_t white = rgb(255, 255, 255), red = rgb(220, 20, 20), darkRed = rgb(180, 20, 20),
                 blue = rgb(20, 20, 220);
  Image image(64, 64, white);
  image.fill(8, 8, 56, 24, red);       // 768 pixels
  image.fill(8, 24, 56, 36, darkRed);  // 576 pixels
  image.fill(8, 40, 40, 56, blue);     // 512 pixels
  const std::vector<uint32_t> byWeight{white, red, darkRed, blue};
  const std::vector<uint32_t> progressive{white, red, blue, darkRed};

  EXPECT_EQ(palette(image, 30), progressive);
  HBITMAP section = halden_test::sectionOf(image);
  ASSERT_NE(section, nullptr);
  for (auto [order, expected] : {std::pair{0, byWeight}, {1, progressive}}) {
    std::vector<uint32_t> colours(256);
    colours.resize(pkh(colours.data(), 30, section, order));
    EXPECT_EQ(colours, expected) << "order " << order;
  }
  DeleteBitmap(section);
}

// One distinct colour per block: 300 clusters above the minimum weight of 1 pixel.
TEST(PaletteBuilding, PaletteIsCappedAt255Colours) {
  Image image(80, 60);
  std::set<uint32_t> inImage;
  for (int32_t block = 0; block < 300; ++block) {
    const uint32_t colour = rgb(block % 20 * 12, block / 20 * 16, (block * 7) % 256);
    image.fill(block % 20 * 4, block / 20 * 4, block % 20 * 4 + 4, block / 20 * 4 + 4, colour);
    inImage.insert(colour);
  }
  const std::vector<uint32_t> colours = palette(image, 0);
  ASSERT_EQ(colours.size(), 255u);
  EXPECT_EQ(std::set<uint32_t>(colours.begin(), colours.end()).size(), 255u);
  for (uint32_t colour : colours) EXPECT_TRUE(inImage.count(colour)) << std::hex << colour;
}

TEST(PaletteBuilding, NoClusterHeavyEnoughGivesNoColours) {
  Image image(400, 400);  // minimum weight 36, every block (16 pixels) its own colour
  for (int32_t block = 0; block < 100 * 100; ++block) {
    const int32_t x = block % 100 * 4, y = block / 100 * 4;
    image.fill(x, y, x + 4, y + 4, rgb(block % 100 * 2, block / 100 * 2, 0));
  }
  std::vector<uint32_t> colours(256, 0xDEADBEEF);
  EXPECT_EQ(pk(colours.data(), 0, image.pixels.data(), image.width, image.height, 0), 0);
  EXPECT_EQ(colours, std::vector<uint32_t>(256, 0xDEADBEEF)) << "palette untouched";
}

}  // namespace
