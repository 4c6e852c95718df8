// Splitting the work across threads never changes a result: each export's core run with one,
// two and three workers on a photo-like image gives the same bytes.
#include <gtest/gtest.h>

#include <vector>

#include "halden/mapping.h"
#include "halden/palette.h"
#include "halden/shaping.h"
#include "tests/halden/images.h"

namespace {

using halden_test::Image;

TEST(HaldenThreads, ResultsDoNotDependOnTheWorkerCount) {
  const Image original = halden_test::photoLike(67, 53, 11);
  std::vector<std::vector<uint32_t>> shaped, palettes, mapped;
  for (int workers : {1, 2, 3}) {
    halden::ProgressReport silent(false, "");
    Image image = original;
    ASSERT_TRUE(
        halden::shapeImage(image.pixels.data(), image.width, image.height, 600, silent, workers));
    shaped.push_back(image.pixels);

    std::vector<uint32_t> palette(256);
    palette.resize(halden::buildPalette(palette.data(), 40, image.pixels.data(), image.width,
                                        image.height, true, silent, workers));
    ASSERT_GT(palette.size(), 2u);
    palettes.push_back(palette);

    halden::mapColours(image.pixels.data(), static_cast<int64_t>(image.pixels.size()),
                       palette.data(), static_cast<int32_t>(palette.size()), workers);
    mapped.push_back(image.pixels);
  }
  for (size_t i = 1; i < shaped.size(); ++i) {
    EXPECT_EQ(shaped[i], shaped[0]) << "shaping, run " << i;
    EXPECT_EQ(palettes[i], palettes[0]) << "palette, run " << i;
    EXPECT_EQ(mapped[i], mapped[0]) << "mapping, run " << i;
  }
}

}  // namespace
