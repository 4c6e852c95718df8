// Creating working and indexed images: header fields, strides, colour tables and refusals.
#include <gtest/gtest.h>

#include <climits>

#include "dib_test_util.h"

// Five 4-byte pixels make a 20-byte stride, which needs no padding. firstColour starts at 1 to
// show the query writes 0 for an image without a colour table.
TEST(CreateBitmaps, WorkingImageHeaderAndStride) {
  uint32_t* pixels = nullptr;
  OwnedBitmap bitmap(CreateWorkingBitmap(5, 3, 3780, &pixels));
  ASSERT_TRUE(bitmap);
  ASSERT_NE(pixels, nullptr);
  BitmapInfoHeader header;
  uint32_t firstColour = 1;
  ASSERT_TRUE(QueryBitmapHeader(bitmap.get(), header, firstColour));
  EXPECT_EQ(header.size, 40u);
  EXPECT_EQ(header.width, 5);
  EXPECT_EQ(header.height, 3);
  EXPECT_EQ(header.planes, 1);
  EXPECT_EQ(header.bitCount, 32);
  EXPECT_EQ(header.compression, BiRgb);
  EXPECT_EQ(header.xPelsPerMeter, 3780);
  EXPECT_EQ(header.yPelsPerMeter, 3780);
  EXPECT_EQ(header.clrUsed, 0u);
  EXPECT_EQ(header.clrImportant, 0u);
  EXPECT_EQ(firstColour, 0u);
  BitmapObject object;
  ASSERT_TRUE(GetBitmapObject(bitmap.get(), object));
  EXPECT_EQ(object.widthBytes, 20);
}

// Width 5 rounds up to an 8-byte stride. info.colours is pre-filled with 0xAB bytes so the checks
// show that entries 3 to 255 are zeroed, not left as they were. clrUsed and clrImportant both
// equal the count given.
TEST(CreateBitmaps, IndexedImageCarriesGivenColoursAndPaddedRows) {
  const RgbQuad colours[3] = {Quad(Bgr(1, 2, 3)), Quad(Bgr(4, 5, 6)), Quad(Bgr(7, 8, 9))};
  uint8_t* pixels = nullptr;
  IndexedInfo info;
  for (RgbQuad& colour : info.colours) colour = Quad(0xABABABAB);
  OwnedBitmap bitmap(CreateIndexedBitmap(5, 2, 2834, colours, 3, &pixels, &info));
  ASSERT_TRUE(bitmap);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(info.header.bitCount, 8);
  EXPECT_EQ(info.header.width, 5);
  EXPECT_EQ(info.header.height, 2);
  EXPECT_EQ(info.header.clrUsed, 3u);
  EXPECT_EQ(info.header.clrImportant, 3u);
  EXPECT_EQ(info.header.xPelsPerMeter, 2834);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Word(info.colours[i]), Word(colours[i]));
  for (int i = 3; i < 256; ++i) EXPECT_EQ(Word(info.colours[i]), 0u) << i;

  BitmapObject object;
  ASSERT_TRUE(GetBitmapObject(bitmap.get(), object));
  EXPECT_EQ(object.widthBytes, 8);
  RgbQuad table[3];
  // Returns the number of entries it read, here all three.
  ASSERT_EQ(GetDibColourTable(bitmap.get(), 0, 3, table), 3);
  EXPECT_EQ(Word(table[2]), Bgr(7, 8, 9));
}

// Replacing the table with one red entry changes entry 0, which the query reports as firstColour.
// A zero count and a null handle are refused.
TEST(CreateBitmaps, SetIndexedColoursReplacesTheTable) {
  const RgbQuad grey[2] = {Quad(Bgr(0, 0, 0)), Quad(Bgr(9, 9, 9))};
  OwnedBitmap bitmap(CreateIndexedBitmap(2, 2, 0, grey, 2, nullptr, nullptr));
  ASSERT_TRUE(bitmap);
  const RgbQuad red = Quad(Bgr(0, 0, 255));
  EXPECT_TRUE(SetIndexedColours(bitmap.get(), &red, 1));
  BitmapInfoHeader header;
  uint32_t firstColour = 0;
  ASSERT_TRUE(QueryBitmapHeader(bitmap.get(), header, firstColour));
  EXPECT_EQ(firstColour, Bgr(0, 0, 255));
  EXPECT_FALSE(SetIndexedColours(bitmap.get(), &red, 0));
  EXPECT_FALSE(SetIndexedColours(nullptr, &red, 1));
}

// Zero and negative sides, and sizes whose pixel count or byte size overflows, such as 2^20 x 2^20
// = 2^40 pixels. Both output pointers start as 1, so the checks prove a refusal resets them to
// null.
TEST(CreateBitmaps, RefusesBadSizesWithNullHandle) {
  struct Case {
    int32_t width, height;
  };
  const Case cases[] = {{0, 1},       {1, 0},       {-3, 4},        {4, -3},
                        {INT32_MAX, 1}, {1 << 20, 1 << 20}, {INT32_MAX, INT32_MAX}};
  for (const Case& c : cases) {
    uint32_t* working = reinterpret_cast<uint32_t*>(1);
    EXPECT_EQ(CreateWorkingBitmap(c.width, c.height, 0, &working), nullptr)
        << c.width << "x" << c.height;
    EXPECT_EQ(working, nullptr);
    uint8_t* indexed = reinterpret_cast<uint8_t*>(1);
    EXPECT_EQ(CreateIndexedBitmap(c.width, c.height, 0, nullptr, 0, &indexed, nullptr), nullptr)
        << c.width << "x" << c.height;
    EXPECT_EQ(indexed, nullptr);
  }
}

// 257 exceeds the 256 entries an 8-bit table holds.
TEST(CreateBitmaps, RefusesMoreThan256Colours) {
  RgbQuad colours[257] = {};
  uint8_t* pixels = nullptr;
  EXPECT_EQ(CreateIndexedBitmap(2, 2, 0, colours, 257, &pixels, nullptr), nullptr);
  EXPECT_EQ(pixels, nullptr);
}

TEST(CreateBitmaps, QueryFailsForNullHandle) {
  BitmapInfoHeader header;
  uint32_t firstColour = 0;
  EXPECT_FALSE(QueryBitmapHeader(nullptr, header, firstColour));
}
