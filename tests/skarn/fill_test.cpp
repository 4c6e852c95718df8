// The fill tool's region fill (dtfR).
#include <gtest/gtest.h>

#include "skarn/skarn.h"
#include "pictures.h"

namespace {

struct FillResult {
  bool ok;
  SkarnRect changed;
  std::vector<uint32_t> pixels;
};

FillResult fill(const Picture& picture, int32_t x, int32_t screenY, RgbQuad colour) {
  Bitmap bitmap = makeBitmap(picture);
  // The rectangle starts at -1 so that a call that never writes it fails the comparisons below.
  FillResult result{false, {-1, -1, -1, -1}, {}};
  // Storage row 0 is the bottom row, so the screen row is flipped; e.g. height 4, width 5, x=2,
  // screenY=2 gives (4-1-2)*5+2=7.
  const int32_t index = (picture.height - 1 - screenY) * picture.width + x;
  result.ok = dtfR(bitmap.get(), index, colour, &result.changed);
  result.pixels = bitmapPixels(bitmap, picture);
  return result;
}

// Field order is blue, green, red, reserved, so this quad packs to RedPixel.
constexpr RgbQuad Red{0, 0, 255, 0};
constexpr uint32_t RedPixel = 0xFF0000;

// Rows top first; '*' marks the pixels expected to turn red. Rectangles are in columns and
// storage rows (row 0 at the bottom).
TEST(RegionFill, FillsTheClickedRegionAndReportsItsRectangle) {
  // The changed rectangle is inclusive; in "inner region" the filled pixels are columns 1 to 2 in
  // storage row 2 and columns 2 to 3 in storage row 1, giving {1, 1, 3, 2}.
  const struct Case {
    const char* name;
    std::vector<std::string> rows;
    int32_t x, y;  // clicked pixel, y counted from the top
    std::vector<std::string> filled;
    SkarnRect changed;
  } cases[] = {
      {"inner region", {"aaaaa", "abbaa", "aabba", "aaaaa"}, 2, 2,
       {".....", ".**..", "..**.", "....."}, {1, 1, 3, 2}},
      {"region touching the border", {"aab", "abb", "aaa"}, 2, 0, {"..*", ".**", "..."}, {1, 1, 2, 2}},
      {"thin diagonal line through a crossing", {"baaa", "abaa", "aaba", "aaab"}, 0, 0,
       {"*...", ".*..", "..*.", "...*"}, {0, 0, 3, 3}},
      {"background around a diagonal line", {"baaa", "abaa", "aaba", "aaab"}, 3, 0,
       {".***", "..**", "...*", "...."}, {1, 1, 3, 3}},
      {"whole picture", {"aa", "aa"}, 1, 1, {"**", "**"}, {0, 0, 1, 1}},
  };
  // In the two diagonal cases the 'b' pixels, which touch only at corners, fill as one line, while
  // the 'a' pixels above the line stay apart from those below it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture picture = pictureFromRows(c.name, c.rows);
    const FillResult result = fill(picture, c.x, c.y, Red);
    EXPECT_TRUE(result.ok);
    for (int32_t y = 0; y < picture.height; ++y) {
      for (int32_t x = 0; x < picture.width; ++x) {
        const size_t i = static_cast<size_t>(y) * picture.width + x;
        // The expected rows are written top first, so storage row y reads row height-1-y.
        const bool filled = c.filled[picture.height - 1 - y][x] == '*';
        EXPECT_EQ(result.pixels[i], filled ? RedPixel : picture.pixels[i]) << "pixel " << x << ", " << y;
      }
    }
    EXPECT_EQ(result.changed.left, c.changed.left);
    EXPECT_EQ(result.changed.bottom, c.changed.bottom);
    EXPECT_EQ(result.changed.right, c.changed.right);
    EXPECT_EQ(result.changed.top, c.changed.top);
  }
}

TEST(RegionFill, PixelAlreadyOfTheColourChangesNothing) {
  Picture picture = pictureFromRows("", {"ab", "bb"});
  // The bottom-left pixel is already red with a fourth byte of 0x7F; the fill compares only the
  // colour, finds nothing to do and reports an all-zero rectangle.
  picture.pixels[0] = RedPixel | 0x7F000000;
  const FillResult result = fill(picture, 0, 1, Red);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.pixels, picture.pixels);
  EXPECT_EQ(result.changed.left, 0);
  EXPECT_EQ(result.changed.right, 0);
  EXPECT_EQ(result.changed.bottom, 0);
  EXPECT_EQ(result.changed.top, 0);
}

TEST(RegionFill, KeepsTheFourthByte) {
  Picture picture = pictureFromRows("", {"aa"});
  // Both pixels are 'a' and fill together; each keeps its own fourth byte while its colour
  // changes.
  picture.pixels[1] |= 0x5A000000;
  const FillResult result = fill(picture, 0, 0, Red);
  EXPECT_EQ(result.pixels[0], RedPixel);
  EXPECT_EQ(result.pixels[1], RedPixel | 0x5A000000);
}

TEST(RegionFill, RefusesBadInput) {
  const Picture picture = pictureFromRows("", {"ab", "ba"});
  Bitmap bitmap = makeBitmap(picture);
  SkarnRect changed{};
  // The picture has 4 pixels, so -1 and 4 lie just outside it, and the two integer limits test the
  // extremes.
  for (int32_t index : {-1, 4, INT32_MAX, INT32_MIN}) {
    EXPECT_FALSE(dtfR(bitmap.get(), index, Red, &changed)) << index;
  }
  EXPECT_FALSE(dtfR(bitmap.get(), 0, Red, nullptr));
  EXPECT_FALSE(dtfR(nullptr, 0, Red, &changed));
  Bitmap indexed = makeBitmap(2, 2, 8);
  EXPECT_FALSE(dtfR(indexed.get(), 0, Red, &changed));
  // None of the refused calls may have written to the bitmap.
  EXPECT_EQ(bitmapPixels(bitmap, picture), picture.pixels);
}

}  // namespace
