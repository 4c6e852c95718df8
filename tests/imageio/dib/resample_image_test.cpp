// Nearest-neighbour resampling of the working image: source positions, clamping and failures.
#include <gtest/gtest.h>

#include <vector>

#include "dib_test_util.h"

namespace {

struct Document {
  HBITMAP bitmap = nullptr;
  uint32_t* pixels = nullptr;
  int32_t width = 0, height = 0, resolution = 3780;
  ~Document() { DeleteBitmap(bitmap); }
  bool Resample(int32_t newWidth, int32_t newHeight) {
    return ResampleImage(bitmap, pixels, width, height, resolution, newWidth, newHeight);
  }
};

void Load(Document& doc, int32_t width, int32_t height, const std::vector<uint32_t>& rows) {
  doc.bitmap = MakeWorking(width, height, rows.data(), &doc.pixels).release();
  doc.width = width;
  doc.height = height;
}

}  // namespace

// Every source pixel holds its own index, so each output value names the source pixel it came
// from.
TEST(ResampleImage, PicksNearestSourceAndClampsToLastColumnAndRow) {
  struct Case {
    int32_t width, height, newWidth, newHeight;
    std::vector<uint32_t> expected;  // source pixel numbers, bottom row first
  };
  // The second case applies the first case's mapping to rows; with one pixel per row, the expected
  // list reads bottom row to top. The last case keeps the size and must reproduce the source
  // unchanged.
  const Case cases[] = {
      {3, 1, 6, 1, {0, 1, 1, 2, 2, 2}},  // trunc(x/2 + 0.5) = 0 1 1 2 2 3, 3 clamped to 2
      {1, 3, 1, 6, {0, 1, 1, 2, 2, 2}},
      {4, 2, 2, 1, {0, 2}},              // halving: columns 0 and trunc(1*2 + 0.5) = 2
      {2, 2, 2, 2, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    // Numbering is in memory order, so with bottom-up rows, index 0 is the bottom-left pixel.
    std::vector<uint32_t> rows(size_t(c.width) * size_t(c.height));
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = uint32_t(i);
    Document doc;
    Load(doc, c.width, c.height, rows);
    ASSERT_TRUE(doc.Resample(c.newWidth, c.newHeight)) << c.width << "x" << c.height;
    EXPECT_EQ(doc.width, c.newWidth);
    EXPECT_EQ(doc.height, c.newHeight);
    EXPECT_EQ(doc.resolution, 3780);
    // Each expected list holds newWidth × newHeight values, so this copies exactly the whole
    // resampled image.
    const std::vector<uint32_t> got(doc.pixels, doc.pixels + c.expected.size());
    EXPECT_EQ(got, c.expected) << c.width << "x" << c.height << " -> " << c.newWidth << "x"
                               << c.newHeight;
    BitmapObject object;
    // The bitmap's own bits pointer must match doc.pixels, which shows the pixel pointer handed
    // back points into the bitmap the document now holds.
    ASSERT_TRUE(GetBitmapObject(doc.bitmap, object));
    EXPECT_EQ(object.bits, doc.pixels);
    BitmapInfoHeader header;
    uint32_t firstColour = 0;
    ASSERT_TRUE(QueryBitmapHeader(doc.bitmap, header, firstColour));
    EXPECT_EQ(header.xPelsPerMeter, 3780);
  }
}

TEST(ResampleImage, FailuresLeaveTheDocumentUnchanged) {
  struct Case {
    const char* what;
    int32_t newWidth, newHeight;
    int32_t claimedWidth;  // what the caller says the old width is
  };
  // Each row makes ResampleImage return false. The last row asks for INT32_MAX × INT32_MAX, a
  // pixel count far beyond 32 bits.
  const Case cases[] = {
      {"zero new width", 0, 2, 2},
      {"negative new height", 2, -1, 2},
      {"zero old width", 2, 2, 0},
      {"width not the bitmap's", 2, 2, 3},
      {"new size too large", INT32_MAX, INT32_MAX, 2},
  };
  for (const Case& c : cases) {
    Document doc;
    Load(doc, 2, 2, {1, 2, 3, 4});
    // Overwriting the width after Load lets a case misstate the old width while the bitmap stays 2
    // × 2. A claimedWidth of 2 keeps it true.
    doc.width = c.claimedWidth;
    HBITMAP before = doc.bitmap;
    uint32_t* pixels = doc.pixels;
    EXPECT_FALSE(doc.Resample(c.newWidth, c.newHeight)) << c.what;
    // On failure, every output is compared with its value before the call, including a misstated
    // width.
    EXPECT_EQ(doc.bitmap, before) << c.what;
    EXPECT_EQ(doc.pixels, pixels) << c.what;
    EXPECT_EQ(doc.width, c.claimedWidth) << c.what;
    EXPECT_EQ(doc.height, 2) << c.what;
  }
  // This document never loads a bitmap, so only the missing bitmap can cause this failure, since
  // both sizes are valid.
  Document empty;
  empty.width = empty.height = 2;
  EXPECT_FALSE(empty.Resample(4, 4));
}
