// BMP files written by ImageMagick in every header generation it offers load with the pixels of
// the picture they were made from.
#include <gtest/gtest.h>

#include "tests/imageio/bmp/bmp_test_support.h"

namespace {

// One ImageMagick conversion, together with the header size, bit count and compression its output
// must declare.
struct MagickCase {
  const char* name;
  std::vector<uint32_t> colours;
  std::vector<std::string> options;
  std::string format;  // ImageMagick's coder prefix
  uint32_t headerSize;
  uint16_t bitCount;
  uint32_t compression;
};

// Colours with channels of 0 or 255 only, which 5- and 6-bit channels hold exactly.
const std::vector<uint32_t> Primaries = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x000000,
                                         0xFFFFFF};

// Each indexed depth gets a colour count that fits it: 2 colours at 1 bit, 12 at 4 bits and 40 at
// 8 bits. The 16-bit case uses Primaries so its 5- and 6-bit channels lose nothing.
std::vector<MagickCase> Cases() {
  const std::vector<std::string> palette = {"-type", "palette", "-compress", "None"};
  const std::vector<std::string> trueColour = {"-type", "truecolor"};
  return {
      {"bmp3_1bit", DistinctColours(2), palette, "BMP3", 40, 1, 0},
      {"bmp3_4bit", DistinctColours(12), palette, "BMP3", 40, 4, 0},
      {"bmp3_8bit", DistinctColours(40), palette, "BMP3", 40, 8, 0},
      {"bmp3_rle8", DistinctColours(40), {"-type", "palette", "-compress", "RLE"}, "BMP3", 40, 8, 1},
      {"bmp3_24bit", DistinctColours(40), trueColour, "BMP3", 40, 24, 0},
      {"os2_8bit", DistinctColours(40), palette, "BMP2", 12, 8, 0},
      {"os2_24bit", DistinctColours(40), trueColour, "BMP2", 12, 24, 0},
      {"v5_8bit", DistinctColours(40), palette, "BMP", 124, 8, 0},
      {"v5_24bit", DistinctColours(40), trueColour, "BMP", 124, 24, 0},
      {"v5_32bit_bitfields", DistinctColours(40), {"-type", "truecoloralpha"}, "BMP", 124, 32, 3},
      {"v5_16bit_rgb565", Primaries, {"-type", "truecolor", "-define", "bmp:subtype=RGB565"}, "BMP",
       124, 16, 3},
  };
}

// Makes failure messages show the case name instead of the struct's bytes.
void PrintTo(const MagickCase& c, std::ostream* out) { *out << c.name; }

class BmpFromImageMagick : public testing::TestWithParam<MagickCase> {};

TEST_P(BmpFromImageMagick, LoadsThePicture) {
  const MagickCase& c = GetParam();
  ScratchFolder folder;
  // Odd sizes so that every row needs padding.
  const Picture picture = PatternPicture(13, 7, c.colours);
  WritePpm(folder.file("in.ppm"), picture);
  // A nonzero result from the conversion stops the case before anything is loaded.
  ASSERT_EQ(ConvertTo(folder.file("in.ppm"), c.options, c.format, folder.file("out.bmp")), 0);

  const std::vector<uint8_t> file = ReadBytes(folder.file("out.bmp"));
  ASSERT_GE(file.size(), 30u);
  // The info header starts at offset 14, so the header size field is at 14. The bit count sits at
  // 24 in the core header (14 + 4 + 2 + 2 + 2) and at 28 in the others (14 + 4 + 4 + 4 + 2).
  ASSERT_EQ(Le32(file, 14), c.headerSize);
  ASSERT_EQ(Le16(file, c.headerSize == 12 ? 24 : 28), c.bitCount);
  if (c.headerSize > 12) {
    // The core header has no compression field, which is why only the larger headers check offset
    // 30.
    ASSERT_EQ(Le32(file, 30), c.compression);
  }

  LoadedBmp bmp;
  Load(folder.file("out.bmp"), bmp);
  ASSERT_TRUE(bmp.ok) << bmp.error;
  // A difference of 0 means every pixel matches exactly, including in the 16-bit RGB565 case.
  EXPECT_EQ(MaxDifference(picture, bmp.pixels, bmp.width, bmp.height), 0);
  // Indexed files must expose a palette that contains every source colour, in any order.
  if (c.bitCount <= 8) {
    ASSERT_GT(bmp.colourCount, 0);
    for (uint32_t colour : c.colours) {
      bool found = false;
      for (int i = 0; i < bmp.colourCount; ++i) found = found || Rgb(bmp.palette[i]) == colour;
      EXPECT_TRUE(found) << std::hex << colour;
    }
  } else {
    // True-colour files report a colour count of -1.
    EXPECT_EQ(bmp.colourCount, -1);
  }
}

// The name generator makes each instance's name the case name.
INSTANTIATE_TEST_SUITE_P(Variants, BmpFromImageMagick, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
