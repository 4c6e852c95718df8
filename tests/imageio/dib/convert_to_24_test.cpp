// The 24-bit intermediate: three bytes per pixel, zeroed row padding, copied header fields.
#include <gtest/gtest.h>

#include "dib_test_util.h"

// The 0xFF fourth bytes must vanish. The source from MakeWorking carries 2834, which the header
// must copy, and a 24-bit image carries no colour table, so clrUsed is 0.
TEST(ConvertTo24, CopiesBlueGreenRedAndZeroesPadding) {
  // Width 3: 9 bytes of pixels, 3 padding bytes per row.
  const uint32_t rows[] = {Bgr(1, 2, 3, 0xFF), Bgr(4, 5, 6, 0xFF), Bgr(7, 8, 9, 0xFF),
                           Bgr(10, 11, 12, 0xFF), Bgr(13, 14, 15, 0xFF), Bgr(16, 17, 18, 0xFF)};
  OwnedBitmap working = MakeWorking(3, 2, rows);
  // The conversion returns a new bitmap, owned and deleted separately from the source.
  OwnedBitmap converted(ConvertTo24(working.get()));
  ASSERT_TRUE(converted);
  BitmapObject object;
  ASSERT_TRUE(GetBitmapObject(converted.get(), object));
  ASSERT_EQ(object.widthBytes, 12);
  const uint8_t expected[24] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  0, 0, 0,
                                10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
  const auto* bytes = static_cast<const uint8_t*>(object.bits);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;

  BitmapInfoHeader header;
  uint32_t firstColour = 0;
  ASSERT_TRUE(QueryBitmapHeader(converted.get(), header, firstColour));
  EXPECT_EQ(header.bitCount, 24);
  EXPECT_EQ(header.width, 3);
  EXPECT_EQ(header.height, 2);
  EXPECT_EQ(header.xPelsPerMeter, 2834);
  EXPECT_EQ(header.clrUsed, 0u);
}

// A null handle and an 8-bit source both yield a null handle.
TEST(ConvertTo24, RefusesSourcesThatAreNot32Bit) {
  EXPECT_EQ(ConvertTo24(nullptr), nullptr);
  OwnedBitmap indexed(CreateIndexedBitmap(4, 4, 0, nullptr, 0, nullptr, nullptr));
  ASSERT_TRUE(indexed);
  EXPECT_EQ(ConvertTo24(indexed.get()), nullptr);
}
