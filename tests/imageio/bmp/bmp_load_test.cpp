// Loading BMP files: every header generation, depth and coding, and refusal of bad files.
#include <gtest/gtest.h>

#include "tests/imageio/bmp/bmp_builder.h"
#include "tests/imageio/bmp/bmp_test_support.h"

namespace {

constexpr uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF;

// Writes the bytes to in.bmp, overwriting the previous test file at the same path, then loads it
// into out. The returned pointer is just out.
LoadedBmp* LoadBytes(const ScratchFolder& folder, const std::vector<uint8_t>& bytes,
                     LoadedBmp& out) {
  const std::string path = folder.file("in.bmp");
  WriteBytes(path, bytes);
  Load(path, out);
  return &out;
}

// 24-bit pixel rows: 0xRRGGBB values to blue, green, red bytes with row padding.
std::vector<uint8_t> Rows24(const std::vector<std::vector<uint32_t>>& rows) {
  std::vector<uint8_t> out;
  for (const auto& row : rows) {
    for (uint32_t c : row) out.insert(out.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    // Pads each row to a multiple of 4 bytes. Two pixels take 6 bytes and get 2 padding bytes, one
    // pixel takes 3 bytes and gets 1, and four pixels take 12 bytes and get none.
    out.resize(out.size() + (4 - row.size() * 3 % 4) % 4, 0);
  }
  return out;
}

TEST(BmpLoad, RowOrderFollowsTheSignOfTheHeight) {
  ScratchFolder folder;
  const auto rows = Rows24({{Red, Green}, {Blue, White}});
  for (const int32_t height : {2, -2}) {
    SCOPED_TRACE(height);
    LoadedBmp bmp;
    LoadBytes(folder, BuildBmp({.width = 2, .height = height, .pixels = rows}), bmp);
    ASSERT_TRUE(bmp.ok) << bmp.error;
    // The loaded height is positive for both signs.
    ASSERT_EQ(bmp.height, 2);
    // Bottom-up files store the bottom row first; top-down files the top row.
    const bool topDown = height < 0;
    EXPECT_EQ(bmp.rgb(0, 0), topDown ? Red : Blue);
    EXPECT_EQ(bmp.rgb(1, 1), topDown ? White : Green);
  }
}

TEST(BmpLoad, PixelOffsetIsHonoured) {
  ScratchFolder folder;
  // A gap after the colour table; the pixels start where the file header says.
  LoadedBmp bmp;
  // The file holds 2 table entries, then 10 gap bytes. The pixel bytes 1, 0 pick Blue then Red,
  // and the two zeros pad the row.
  LoadBytes(folder,
            BuildBmp({.width = 2, .height = 1, .bitCount = 8, .colourUsed = 2,
                      .table = {Red, Blue}, .gap = 10, .pixels = {1, 0, 0, 0}}),
            bmp);
  ASSERT_TRUE(bmp.ok) << bmp.error;
  EXPECT_EQ(bmp.rgb(0, 0), Blue);
  EXPECT_EQ(bmp.rgb(1, 0), Red);
  EXPECT_EQ(bmp.colourCount, 2);
}

TEST(BmpLoad, Os2CoreHeaderWithShortColourTable) {
  ScratchFolder folder;
  // 4 bits per pixel allow 16 entries but the file holds only 2 (3 bytes each) before the pixels.
  LoadedBmp bmp;
  // The high nibble is the first pixel: 0x10 gives index 1 (Red) and then 0 (Green), and the
  // second 0x10 gives Red for pixel 2, with its low nibble unused.
  LoadBytes(folder,
            BuildBmp({.headerSize = 12, .width = 3, .height = 1, .bitCount = 4,
                      .table = {Green, Red}, .pixels = {0x10, 0x10, 0, 0}}),
            bmp);
  ASSERT_TRUE(bmp.ok) << bmp.error;
  EXPECT_EQ(bmp.colourCount, 2);
  EXPECT_EQ(bmp.rgb(0, 0), Red);
  EXPECT_EQ(bmp.rgb(1, 0), Green);
  EXPECT_EQ(bmp.rgb(2, 0), Red);
  EXPECT_EQ(Rgb(bmp.palette[1]), Red);
  // The core header has no resolution field, so 0 is reported.
  EXPECT_EQ(bmp.resolution, 0);
}

struct MaskCase {
  const char* name;
  uint32_t headerSize;
  uint16_t bitCount;
  uint32_t compression;
  std::vector<uint32_t> masks;
  std::vector<uint8_t> pixel;  // one pixel plus row padding
  // The expected word includes the top byte, so whether alpha or the fourth byte is kept is
  // checked as well.
  uint32_t expected;           // the whole working-image word
};

void PrintTo(const MaskCase& c, std::ostream* out) { *out << c.name; }

class BmpMasks : public testing::TestWithParam<MaskCase> {};

TEST_P(BmpMasks, DecodesTheChannels) {
  const MaskCase& c = GetParam();
  ScratchFolder folder;
  LoadedBmp bmp;
  LoadBytes(folder,
            BuildBmp({.headerSize = c.headerSize, .width = 1, .height = 1, .bitCount = c.bitCount,
                      .compression = c.compression, .masks = c.masks, .pixels = c.pixel}),
            bmp);
  ASSERT_TRUE(bmp.ok) << bmp.error;
  EXPECT_EQ(bmp.word(0, 0), c.expected) << std::hex << bmp.word(0, 0);
}

// Worked cases: the default 5-5-5 word 0x7C00 has full red, giving 0xFF0000. The word 0x0200 has
// green 16 of 31, which becomes 0x84. The 56-byte header's word 0x10203080 splits by its masks
// into red 0x10, green 0x20, blue 0x30 and alpha 0x80, and alpha becomes the top byte. In the
// 16-bit case the alpha field is set but the top byte stays 0.
INSTANTIATE_TEST_SUITE_P(
    Depths, BmpMasks,
    testing::Values(
        MaskCase{"rgb555_default", 40, 16, 0, {}, {0x00, 0x7C, 0, 0}, 0xFF0000},
        MaskCase{"rgb555_half_green", 40, 16, 0, {}, {0x00, 0x02, 0, 0}, 0x008400},
        MaskCase{"rgb565_masks_after_header", 40, 16, 3, {0xF800, 0x07E0, 0x001F},
                 {0xE0, 0x07, 0, 0}, 0x00FF00},
        MaskCase{"rgba_masks_in_56_byte_header", 56, 32, 3,
                 {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}, {0x80, 0x30, 0x20, 0x10},
                 0x80102030},
        MaskCase{"bgrx_keeps_fourth_byte", 40, 32, 0, {}, {0x33, 0x22, 0x11, 0x7F}, 0x7F112233},
        MaskCase{"alpha_bitfields_after_header", 40, 32, 6,
                 {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, {1, 2, 3, 4}, 0x04030201},
        MaskCase{"sixteen_bits_alpha_dropped", 124, 16, 3, {0x0F00, 0x00F0, 0x000F, 0xF000},
                 {0x0F, 0xF0, 0, 0}, 0x0000FF}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows are stored bottom-up, so the first coded row is y 2. The absolute run of three is padded by
// one zero byte to an even length, and 0, 0 ends a row. The delta 0, 2, 1, 0 moves one pixel
// right, then 1, 3 places Blue, and 0, 1 ends the bitmap.
TEST(BmpLoad, RunLength8WithEscapes) {
  ScratchFolder folder;
  // Row 0: a run of four; row 1: an absolute run of three; row 2: a delta then one pixel.
  const std::vector<uint8_t> data = {4, 1, 0, 0,  0, 3, 2, 1, 2, 0, 0, 0,
                                     0, 2, 1, 0,  1, 3, 0, 1};
  LoadedBmp bmp;
  LoadBytes(folder,
            BuildBmp({.width = 4, .height = 3, .bitCount = 8, .compression = 1, .colourUsed = 4,
                      .table = {0x808080, Red, Green, Blue}, .pixels = data}),
            bmp);
  ASSERT_TRUE(bmp.ok) << bmp.error;
  // Pixels skipped by the delta or the end of a row hold 0, not the colour of table entry 0.
  const uint32_t expected[3][4] = {{0, Blue, 0, 0}, {Green, Red, Green, 0}, {Red, Red, Red, Red}};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(bmp.rgb(x, y), expected[y][x]) << x << "," << y;
  }
}

TEST(BmpLoad, RunLength4WithOddAbsoluteRun) {
  ScratchFolder folder;
  // 2, 0x12 gives indices 1 and 2. The absolute run of three reads the nibbles 3, 4 and 5 from two
  // bytes, and 0, 1 ends the bitmap, so pixel x uses table entry x + 1.
  const std::vector<uint8_t> data = {2, 0x12, 0, 3, 0x34, 0x50, 0, 1};
  std::vector<uint32_t> table = {0, 0x010101, 0x020202, 0x030303, 0x040404, 0x050505};
  LoadedBmp bmp;
  LoadBytes(folder,
            BuildBmp({.width = 5, .height = 1, .bitCount = 4, .compression = 2,
                      .colourUsed = 6, .table = table, .pixels = data}),
            bmp);
  ASSERT_TRUE(bmp.ok) << bmp.error;
  for (int x = 0; x < 5; ++x) EXPECT_EQ(bmp.rgb(x, 0), table[x + 1]) << x;
}

TEST(BmpLoad, OptionalColourTableOfTrueColourFile) {
  ScratchFolder folder;
  std::vector<uint32_t> table(256);
  // Entries are written as 4 bytes, and for high i the product passes 24 bits (255 gives
  // 0x010100FD), so the check below masks to 0xFFFFFF.
  for (uint32_t i = 0; i < 256; ++i) table[i] = i * 0x010203;
  for (const uint32_t used : {256u, 0u}) {
    SCOPED_TRACE(used);
    LoadedBmp bmp;
    LoadBytes(folder,
              BuildBmp({.colourUsed = used, .resolution = 3780,
                        .table = used ? table : std::vector<uint32_t>{},
                        .pixels = Rows24({{Red}})}),
              bmp);
    ASSERT_TRUE(bmp.ok) << bmp.error;
    EXPECT_EQ(bmp.rgb(0, 0), Red);
    EXPECT_EQ(bmp.resolution, 3780);
    // A true-colour file reports its optional table of 256 entries when it has one, and -1
    // otherwise.
    EXPECT_EQ(bmp.colourCount, used ? 256 : -1);
    if (used) {
      EXPECT_EQ(Rgb(bmp.palette[255]), table[255] & 0xFFFFFF);
    }
  }
}

TEST(BmpLoad, ReplacesThePreviousImageOnlyOnSuccess) {
  ScratchFolder folder;
  LoadedBmp bmp;
  LoadBytes(folder, BuildBmp({.width = 1, .height = 1, .pixels = Rows24({{Red}})}), bmp);
  ASSERT_TRUE(bmp.ok);
  HBITMAP first = bmp.bitmap;
  // Five bytes that start like a BMP but end inside the file header make the load fail.
  LoadBytes(folder, {'B', 'M', 1, 2, 3}, bmp);
  EXPECT_FALSE(bmp.ok);
  // The failed load keeps the previous bitmap handle and its pixels.
  EXPECT_EQ(bmp.bitmap, first);
  EXPECT_EQ(bmp.rgb(0, 0), Red);
  // A second successful load deletes the first image (ASan reports a leak otherwise).
  LoadBytes(folder, BuildBmp({.width = 2, .height = 1, .pixels = Rows24({{Blue, Green}})}), bmp);
  ASSERT_TRUE(bmp.ok);
  EXPECT_EQ(bmp.width, 2);
  EXPECT_EQ(bmp.rgb(1, 0), Green);
}

struct BadCase {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* reason;
};

// Cuts the file to size; a larger size would extend it with zero bytes.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

std::vector<BadCase> BadFiles() {
  // The colour_table_past_end case declares 256 four-byte entries, 1024 bytes, but the file is cut
  // 100 bytes into the table.
  std::vector<uint32_t> table256(256, Green);
  return {
      {"png_named_bmp", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13}, "PNG"},
      {"empty", {}, "not a BMP file"},
      {"header_cut", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0}, "ends inside"},
      {"unknown_header_size", BuildBmp({.headerSize = 200, .pixels = Rows24({{Red}})}),
       "header size 200"},
      {"colour_table_past_end",
       Cut(BuildBmp({.bitCount = 8, .colourUsed = 256, .table = table256, .pixels = {0, 0, 0, 0}}),
           14 + 40 + 100),
       "colour table runs past the end"},
      {"indexed_table_too_long", BuildBmp({.bitCount = 8, .colourUsed = 300, .pixels = {0, 0, 0, 0}}),
       "colour table of 300"},
      {"pixel_offset_past_end", BuildBmp({.pixelOffset = 5000, .pixels = Rows24({{Red}})}),
       "past the end of the file"},
      {"rle_run_past_row",
       BuildBmp({.width = 2, .bitCount = 8, .compression = 1, .pixels = {5, 1, 0, 1}}),
       "passes the end of row 0"},
      {"rle_absolute_past_row",
       BuildBmp({.width = 2, .bitCount = 8, .compression = 1, .pixels = {0, 5, 1, 1, 1, 1, 1, 0, 0, 1}}),
       "passes the end of row 0"},
      {"rle_delta_outside",
       BuildBmp({.width = 2, .bitCount = 8, .compression = 1, .pixels = {0, 2, 5, 0, 0, 1}}),
       "delta moves outside"},
      {"rle4_run_past_padded_row",
       BuildBmp({.width = 3, .bitCount = 4, .compression = 2, .pixels = {9, 0x11, 0, 1}}),
       "passes the end of row 0"},
      {"rle_past_top",
       BuildBmp({.width = 1, .bitCount = 8, .compression = 1, .pixels = {0, 0, 1, 0, 0, 1}}),
       "past the top"},
      {"rle_cut_short",
       BuildBmp({.width = 2, .height = 2, .bitCount = 8, .compression = 1, .pixels = {2, 1}}),
       "ends before the end"},
      {"rle_top_down",
       BuildBmp({.height = -1, .bitCount = 8, .compression = 1, .pixels = {1, 0, 0, 1}}),
       "top-down"},
      {"bit_field_of_zero",
       BuildBmp({.bitCount = 16, .compression = 3, .masks = {0, 0x3E0, 0x1F}, .pixels = {0, 0, 0, 0}}),
       "mask of zero"},
      {"bit_field_wider_than_pixel",
       BuildBmp({.bitCount = 16, .compression = 3, .masks = {0x10000, 0x3E0, 0x1F},
                 .pixels = {0, 0, 0, 0}}),
       "wider than a 16-bit pixel"},
      {"masks_cut_off", Cut(BuildBmp({.bitCount = 16, .compression = 3, .masks = {1, 2, 3}}), 14 + 40 + 6),
       "inside the bit-field masks"},
      {"huge_dimensions", BuildBmp({.width = 100000, .height = 100000}), "larger than the limit"},
      {"overflowing_dimensions", BuildBmp({.width = INT32_MAX, .height = INT32_MIN + 1}),
       "larger than the limit"},
      {"claims_a_gigabyte_in_60_bytes", Cut(BuildBmp({.width = 16000, .height = 16000}), 60),
       "pixel data is truncated"},
      {"pixels_cut_off", BuildBmp({.width = 4, .height = 4, .pixels = std::vector<uint8_t>(20)}),
       "pixel data is truncated"},
      {"zero_width", BuildBmp({.width = 0, .pixels = {0, 0, 0, 0}}), "invalid image size"},
      {"two_bits_per_pixel", BuildBmp({.bitCount = 2, .pixels = {0, 0, 0, 0}}), "2 bits per pixel"},
      {"embedded_jpeg", BuildBmp({.bitCount = 0, .compression = 4, .pixels = {0xFF, 0xD8}}),
       "JPEG stream"},
  };
}

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

class BmpBadInput : public testing::TestWithParam<BadCase> {};

// Each case must fail with a message that contains its reason and the file name. The outputs must
// stay untouched: a null bitmap and -7 in width, colourCount and resolution.
TEST_P(BmpBadInput, FailsWithTheReasonAndChangesNothing) {
  ScratchFolder folder;
  // Comparing the open file count before and after catches a file left open on any failure path.
  const int filesBefore = OpenFileCount();
  LoadedBmp bmp;
  LoadBytes(folder, GetParam().bytes, bmp);
  EXPECT_FALSE(bmp.ok);
  EXPECT_NE(bmp.error.find(GetParam().reason), std::string::npos) << bmp.error;
  EXPECT_NE(bmp.error.find("in.bmp"), std::string::npos) << bmp.error;
  EXPECT_EQ(bmp.bitmap, nullptr);
  EXPECT_EQ(bmp.width, -7);
  EXPECT_EQ(bmp.colourCount, -7);
  EXPECT_EQ(bmp.resolution, -7);
  EXPECT_EQ(OpenFileCount(), filesBefore);
}

INSTANTIATE_TEST_SUITE_P(Files, BmpBadInput, testing::ValuesIn(BadFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BmpLoad, MissingFileSaysSo) {
  LoadedBmp bmp;
  Load("/nonexistent/picture.bmp", bmp);
  EXPECT_FALSE(bmp.ok);
  // The message is the path, then "cannot open:", then the system's description of the error.
  EXPECT_EQ(bmp.error, "/nonexistent/picture.bmp: cannot open: No such file or directory");
}

// The size is width times the magnitude of height: 1999 x 2000 is 3998000. Files cut to 60 bytes
// still give it, since only the headers are read. INT32_MAX squared gives UINT32_MAX, and a file
// that is not a BMP or stops inside the headers gives 0.
TEST(BmpProbe, ReadsTheSizeFromTheHeadersAlone) {
  ScratchFolder folder;
  const std::string path = folder.file("probe.bmp");
  struct Case {
    std::vector<uint8_t> bytes;
    uint32_t expected;
  };
  const Case cases[] = {
      {Cut(BuildBmp({.width = 2000, .height = 2000}), 60), 4000000},
      {Cut(BuildBmp({.width = 1999, .height = -2000}), 60), 3998000},
      {BuildBmp({.headerSize = 12, .width = 300, .height = 200}), 60000},
      {BuildBmp({.width = INT32_MAX, .height = INT32_MAX}), UINT32_MAX},
      {{0x89, 'P', 'N', 'G', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0}, 0},
      {{'B', 'M', 0, 0}, 0},
  };
  for (const Case& c : cases) {
    WriteBytes(path, c.bytes);
    EXPECT_EQ(ProbeBmpSize(path), c.expected);
  }
  // A missing file also gives 0.
  EXPECT_EQ(ProbeBmpSize(folder.file("missing.bmp")), 0u);
}

}  // namespace
