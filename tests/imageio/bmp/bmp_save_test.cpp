// Writing BMP files: 8-bit, 24-bit and as-is round trips, the file layout, and failed saves.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/imageio/bmp/bmp_test_support.h"

namespace {

// Forty colours over a 14x6 pattern means 84 pixels, at least twice the colour count, so every
// colour appears and the save must append the 37 that the three-entry palette lacks.
TEST(BmpSave, EightBitRoundTripGrowsThePalette) {
  ScratchFolder folder;
  const std::vector<uint32_t> colours = DistinctColours(40);
  const Picture picture = PatternPicture(14, 6, colours);
  uint32_t* pixels = nullptr;
  HBITMAP working = MakeWorking(picture, 3780, &pixels);
  // The palette knows three colours; the other 37 are appended by the save.
  RgbQuad palette[256] = {};
  // Each entry is filled from the low byte up (blue, then green, then red) out of the 0xRRGGBB
  // colour, with the fourth byte zero.
  for (int i = 0; i < 3; ++i) palette[i] = RgbQuad{uint8_t(colours[i]), uint8_t(colours[i] >> 8), uint8_t(colours[i] >> 16), 0};
  int32_t count = 3;
  std::string error;
  ASSERT_TRUE(SaveBmp8(folder.file("p.bmp"), working, count, palette, 3780, error)) << error;
  DeleteBitmap(working);
  EXPECT_EQ(count, 40);

  const std::vector<uint8_t> file = ReadBytes(folder.file("p.bmp"));
  // These are standard BMP header offsets: 28 is the bit count, 46 the colours used, 10 the pixel
  // data offset and 2 the file size. 14 + 40 + 4 * 40 = 214, so exactly 40 table entries sit
  // between the headers and the pixels.
  EXPECT_EQ(Le16(file, 28), 8);
  EXPECT_EQ(Le32(file, 46), 40u);                  // colours used
  EXPECT_EQ(Le32(file, 10), 14u + 40 + 4 * 40);    // pixel offset right after the table
  EXPECT_EQ(Le32(file, 2), file.size());

  LoadedBmp bmp;
  Load(folder.file("p.bmp"), bmp);
  ASSERT_TRUE(bmp.ok) << bmp.error;
  EXPECT_EQ(MaxDifference(picture, bmp.pixels, bmp.width, bmp.height), 0);
  EXPECT_EQ(bmp.colourCount, 40);
  EXPECT_EQ(bmp.resolution, 3780);
  // Entries 3 to 39 of `palette` started as zero, so this match shows the save also wrote the
  // appended colours back into the caller's array.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(Rgb(bmp.palette[i]), Rgb(palette[i])) << i;
}

// Five pixels of three bytes make 15 bytes a row, padded to 16. Three rows follow the 54-byte
// headers.
TEST(BmpSave, TwentyFourBitRowsArePaddedWithZeros) {
  ScratchFolder folder;
  const Picture picture = PatternPicture(5, 3, DistinctColours(7));
  uint32_t* pixels = nullptr;
  HBITMAP working = MakeWorking(picture, 2834, &pixels);
  pixels[0] |= 0xAB000000;  // the fourth byte is not written in a 24-bit file
  std::string error;
  ASSERT_TRUE(SaveBmp24(folder.file("p.bmp"), working, 11811, error)) << error;
  DeleteBitmap(working);

  const std::vector<uint8_t> file = ReadBytes(folder.file("p.bmp"));
  ASSERT_EQ(file.size(), 54u + 16 * 3);
  EXPECT_EQ(Le32(file, 34), 16u * 3);  // image size
  // Offset 38 is the horizontal resolution. It holds the 11811 passed to the save, not the 2834
  // the bitmap was made with.
  EXPECT_EQ(Le32(file, 38), 11811u);
  // Byte 15 of each 16-byte row is the padding byte.
  for (int row = 0; row < 3; ++row) EXPECT_EQ(file[54 + 16 * row + 15], 0) << row;

  LoadedBmp bmp;
  Load(folder.file("p.bmp"), bmp);
  ASSERT_TRUE(bmp.ok) << bmp.error;
  EXPECT_EQ(MaxDifference(picture, bmp.pixels, bmp.width, bmp.height), 0);
  // -1 reports a file with no palette.
  EXPECT_EQ(bmp.colourCount, -1);
  EXPECT_EQ(bmp.resolution, 11811);
}

TEST(BmpSave, AsIsKeepsEveryByteAndTheResolution) {
  ScratchFolder folder;
  const Picture picture = PatternPicture(6, 4, DistinctColours(9));
  uint32_t* pixels = nullptr;
  HBITMAP working = MakeWorking(picture, 5000, &pixels);
  // Gives each of the 24 pixels its index as the fourth byte, so the comparison below can show
  // that all four bytes survive.
  for (int i = 0; i < 24; ++i) pixels[i] |= uint32_t(i) << 24;
  std::string error;
  // -1 keeps the resolution the bitmap carries.
  ASSERT_TRUE(SaveBmpAsIs(folder.file("p.bmp"), working, -1, error)) << error;

  LoadedBmp bmp;
  Load(folder.file("p.bmp"), bmp);
  ASSERT_TRUE(bmp.ok) << bmp.error;
  EXPECT_EQ(bmp.resolution, 5000);
  ASSERT_EQ(bmp.width * bmp.height, 24);
  // Both buffers are bottom-up words, so they can be compared index by index.
  for (int i = 0; i < 24; ++i) EXPECT_EQ(bmp.pixels[i], pixels[i]) << i;
  // Deleted only after the comparison, because `pixels` points into this bitmap.
  DeleteBitmap(working);
}

TEST(BmpSave, FailedSaveLeavesNoTraceAndKeepsTheOldFile) {
  ScratchFolder folder;
  const std::string target = folder.file("old.bmp");
  WriteBytes(target, {'o', 'l', 'd'});
  std::string error;
  // A null bitmap fails, the error names the target, and the old three bytes stay in place.
  EXPECT_FALSE(SaveBmpAsIs(target, nullptr, 2834, error));
  EXPECT_NE(error.find("old.bmp"), std::string::npos) << error;
  EXPECT_EQ(ReadBytes(target), (std::vector<uint8_t>{'o', 'l', 'd'}));

  const Picture picture = PatternPicture(2, 2, DistinctColours(2));
  uint32_t* pixels = nullptr;
  HBITMAP working = MakeWorking(picture, 2834, &pixels);
  error.clear();
  // A folder that does not exist makes the create step fail.
  EXPECT_FALSE(SaveBmp24(folder.file("no/such/folder/p.bmp"), working, 2834, error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
  // A successful save over the old file leaves only the target, no temporary file.
  ASSERT_TRUE(SaveBmp24(target, working, 2834, error)) << error;
  DeleteBitmap(working);
  // Counts everything left in the scratch folder.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(target).parent_path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
  // Two pixels of three bytes make 6 bytes a row, padded to 8. Two rows follow the 54 header
  // bytes.
  EXPECT_EQ(ReadBytes(target).size(), 54u + 8 * 2);
}

}  // namespace
