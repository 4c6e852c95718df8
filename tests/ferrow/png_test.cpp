// Ferrow: PNG files of every colour type load, transparency lands on white, paletted saves
// reload with the same pixels, and bad files fail with a reason.
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include "ferrow/ferrow.h"
#include "imageio/dib/dib_toolkit.h"
#include "tests/imageio/bmp/raster_fixtures.h"

namespace {

// Owns the bitmap the loader makes; it cannot be copied, so DeleteBitmap runs once per loaded
// bitmap.
struct LoadedPng {
  LoadedPng() = default;
  LoadedPng(const LoadedPng&) = delete;
  LoadedPng& operator=(const LoadedPng&) = delete;
  ~LoadedPng() { DeleteBitmap(bitmap); }
  // Rows are stored bottom row first, so row y counted from the top is found at height - 1 - y.
  uint32_t rgb(int32_t x, int32_t y) const {
    return static_cast<const uint32_t*>(pixels)[size_t(height - 1 - y) * width + x];
  }
  bool ok = false;
  HBITMAP bitmap = nullptr;
  void* pixels = nullptr;
  // Width and height start at -7, not 0, so a loader that leaves them unset fails any size check.
  int32_t width = -7, height = -7, count = 0;
  std::string error;
};

// count goes in and comes back out: 0 asks for a full load, -1 only for the size; the error text
// is read right after the call.
void Load(const std::string& path, LoadedPng& out, int32_t count = 0) {
  out.count = count;
  out.ok = png_loadPngFile(&out.bitmap, &out.width, &out.height, &out.pixels, path.c_str(),
                           &out.count);
  out.error = ferrow_lastError();
}

// Reads a big-endian 32-bit value; at() throws on a short file instead of reading past its end.
uint32_t Be32(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t(bytes.at(at)) << 24 | uint32_t(bytes.at(at + 1)) << 16 |
         uint32_t(bytes.at(at + 2)) << 8 | bytes.at(at + 3);
}

// Length of the named chunk's data, or -1 when the file has none.
int64_t ChunkLength(const std::vector<uint8_t>& file, const char* type) {
  // Chunks start after the 8-byte signature; each takes 4 length + 4 type + data + 4 CRC bytes, so
  // IHDR at 8 with length 13 puts the next chunk at 8 + 12 + 13 = 33. The first chunk with the
  // type wins.
  for (size_t at = 8; at + 8 <= file.size();) {
    const uint32_t length = Be32(file, at);
    if (std::string(file.begin() + long(at) + 4, file.begin() + long(at) + 8) == type) return length;
    at += 12 + size_t(length);
  }
  return -1;
}

struct ColourTypeCase {
  const char* name;
  std::vector<uint32_t> colours;
  // Every option but the last is passed as a converter argument; the last is the coder prefix of
  // the output name.
  std::vector<std::string> options;  // the last one names the coder
  uint8_t colourType;
  uint8_t bitDepth;
  uint8_t interlace;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const ColourTypeCase& c, std::ostream* out) { *out << c.name; }

std::vector<ColourTypeCase> ColourTypes() {
  const std::vector<uint32_t> colour = DistinctColours(40);
  const std::vector<uint32_t> grey = {0x000000, 0x404040, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x202020};
  const std::vector<uint32_t> mono = DistinctColours(2);
  // Builds the defines that force a bit depth and colour type, ending with the plain PNG coder.
  const auto greyOf = [](const char* depth, const char* type) {
    return std::vector<std::string>{"-define", std::string("png:bit-depth=") + depth, "-define",
                                    std::string("png:color-type=") + type, "PNG"};
  };
  // The third number is the PNG colour type (0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA);
  // twelve colours still fit a 4-bit palette of 16 entries.
  return {
      {"palette_8bit", colour, {"-type", "palette", "PNG8"}, 3, 8, 0},
      {"palette_4bit", DistinctColours(12), {"-define", "png:bit-depth=4", "PNG8"}, 3, 4, 0},
      {"rgb_8bit", colour, {"PNG24"}, 2, 8, 0},
      {"rgba_8bit", colour, {"PNG32"}, 6, 8, 0},
      {"rgb_16bit", colour, {"-depth", "16", "PNG48"}, 2, 16, 0},
      {"rgba_16bit", colour, {"-depth", "16", "PNG64"}, 6, 16, 0},
      {"grey_1bit", mono, greyOf("1", "0"), 0, 1, 0},
      {"grey_8bit", grey, greyOf("8", "0"), 0, 8, 0},
      {"grey_16bit", grey, greyOf("16", "0"), 0, 16, 0},
      {"grey_alpha_8bit", grey, greyOf("8", "4"), 4, 8, 0},
      {"interlaced_rgb", colour, {"-interlace", "PNG", "PNG24"}, 2, 8, 1},
  };
}

class PngColourTypes : public testing::TestWithParam<ColourTypeCase> {};

TEST_P(PngColourTypes, LoadTheExactPixels) {
  const ColourTypeCase& c = GetParam();
  ScratchFolder folder;
  const Picture picture = PatternPicture(13, 7, c.colours);
  WritePpm(folder.file("in.ppm"), picture);
  ASSERT_EQ(ConvertTo(folder.file("in.ppm"), {c.options.begin(), c.options.end() - 1},
                      c.options.back(), folder.file("out.png")),
            0);
  const std::vector<uint8_t> file = ReadBytes(folder.file("out.png"));
  // IHDR fields follow signature, length, type, width and height (8 + 4 + 4 + 4 + 4 = 24): byte 24
  // is bit depth, 25 colour type and 28 interlace. Checking them ensures the converter really
  // wrote the kind this case covers.
  ASSERT_GE(file.size(), 29u);
  ASSERT_EQ(file[25], c.colourType);
  ASSERT_EQ(file[24], c.bitDepth);
  ASSERT_EQ(file[28], c.interlace);

  LoadedPng png;
  Load(folder.file("out.png"), png);
  ASSERT_TRUE(png.ok) << png.error;
  EXPECT_EQ(png.error, "");
  // A full load reports the pixel count, here 13 * 7 = 91.
  EXPECT_EQ(png.count, 13 * 7);
  EXPECT_EQ(MaxDifference(picture, static_cast<const uint32_t*>(png.pixels), png.width, png.height), 0);
  // The fourth byte of every loaded pixel is 0, even for files with alpha.
  for (int i = 0; i < 13 * 7; ++i) ASSERT_EQ(static_cast<uint32_t*>(png.pixels)[i] >> 24, 0u) << i;
}

INSTANTIATE_TEST_SUITE_P(Files, PngColourTypes, testing::ValuesIn(ColourTypes()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PngLoad, TransparencyIsCompositedOntoWhite) {
  ScratchFolder folder;
  // Opaque red, transparent black, half-transparent blue (red, green, blue, alpha bytes).
  const uint8_t rgba[] = {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 128};
  // The simplified libpng write API needs a zeroed png_image with its version set.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 3;
  image.height = 1;
  image.format = PNG_FORMAT_RGBA;
  ASSERT_TRUE(png_image_write_to_file(&image, folder.file("a.png").c_str(), 0, rgba, 0, nullptr));
  LoadedPng png;
  Load(folder.file("a.png"), png);
  ASSERT_TRUE(png.ok) << png.error;
  EXPECT_EQ(png.rgb(0, 0), 0xFF0000u);
  EXPECT_EQ(png.rgb(1, 0), 0xFFFFFFu);
  // Blue at alpha 128 over white: red and green become 255 * 127 / 255 = 127 (0x7F), and blue
  // stays 255.
  EXPECT_EQ(png.rgb(2, 0), 0x7F7FFFu);

  // A palette whose entry 0 is transparent (tRNS), as logo files often are.
  const Picture picture = PatternPicture(6, 2, {0x000000, 0x00FF00});
  WritePpm(folder.file("in.ppm"), picture);
  // Writing PNG8 with black made transparent stores the transparency in a tRNS chunk, which the
  // next line checks so the palette path is really covered.
  ASSERT_EQ(Convert({folder.file("in.ppm"), "-transparent", "black", "PNG8:" + folder.file("t.png")}), 0);
  ASSERT_GT(ChunkLength(ReadBytes(folder.file("t.png")), "tRNS"), 0);
  LoadedPng logo;
  Load(folder.file("t.png"), logo);
  ASSERT_TRUE(logo.ok) << logo.error;
  // In this pattern pixel 0 is the transparent black, now white, and pixel 2 the green.
  EXPECT_EQ(logo.rgb(0, 0), 0xFFFFFFu);
  EXPECT_EQ(logo.rgb(2, 0), 0x00FF00u);
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// A PNG claiming the given size, with correct checksums and an empty image data chunk.
std::vector<uint8_t> HeaderOnlyPng(uint32_t width, uint32_t height) {
  // The signature, then an IHDR of length 13.
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  PutBe32(file, width);
  PutBe32(file, height);
  // Bit depth 8, colour type 2 (RGB), and 0 for compression, filter and interlace.
  file.insert(file.end(), {8, 2, 0, 0, 0});
  // The CRC covers type and data, 4 + 13 = 17 bytes from offset 12.
  PutBe32(file, uint32_t(crc32(0, file.data() + 12, 17)));
  const size_t idat = file.size();
  // An IDAT of length 0, whose CRC covers only its four type bytes; no IEND follows.
  file.insert(file.end(), {0, 0, 0, 0, 'I', 'D', 'A', 'T'});
  PutBe32(file, uint32_t(crc32(0, file.data() + idat + 4, 4)));
  return file;
}

TEST(PngLoad, SizeProbeMakesNoBitmap) {
  ScratchFolder folder;
  WritePpm(folder.file("in.ppm"), PatternPicture(21, 4, DistinctColours(3)));
  ASSERT_EQ(Convert({folder.file("in.ppm"), "PNG24:" + folder.file("p.png")}), 0);
  LoadedPng png;
  // A count of -1 asks for the size only: no bitmap, and the count comes back as 21 * 4 = 84.
  Load(folder.file("p.png"), png, -1);
  ASSERT_TRUE(png.ok) << png.error;
  EXPECT_EQ(png.bitmap, nullptr);
  EXPECT_EQ(png.width, 21);
  EXPECT_EQ(png.height, 4);
  EXPECT_EQ(png.count, 84);

  // A picture too large to load still reports its size, so the caller can explain the refusal.
  WriteBytes(folder.file("huge.png"), HeaderOnlyPng(20000, 20000));
  LoadedPng huge;
  Load(folder.file("huge.png"), huge, -1);
  ASSERT_TRUE(huge.ok) << huge.error;
  // The probe reads only the header, so even 20000 * 20000 = 400000000 pixels are reported without
  // pixel data.
  EXPECT_EQ(huge.count, 400000000);
}

// A working image whose fourth bytes are not 0, which the save must ignore.
HBITMAP Working(const Picture& picture, uint32_t** pixels) {
  HBITMAP bitmap = MakeWorking(picture, 3780, pixels);
  // Sets the fourth byte of every pixel through the bitmap's own memory, so a save that copied it
  // would show up on reload.
  for (size_t i = 0; i < picture.rgb.size(); ++i) (*pixels)[i] |= 0x5A000000;
  return bitmap;
}

// Always 256 entries with unused ones zero; a colour 0x00RRGGBB becomes blue, green, red,
// reserved.
std::vector<RgbQuad> Quads(const std::vector<uint32_t>& colours) {
  std::vector<RgbQuad> quads(256);
  for (size_t i = 0; i < colours.size(); ++i) {
    quads[i] = RgbQuad{uint8_t(colours[i]), uint8_t(colours[i] >> 8), uint8_t(colours[i] >> 16), 0};
  }
  return quads;
}

TEST(PngSave, PalettedFileAtTrueWidthReloads) {
  ScratchFolder folder;
  // 1 and 256 are the bounds of the accepted palette size, and 3 lies between them.
  for (const int colours : {1, 3, 256}) {
    SCOPED_TRACE(colours);
    const std::vector<uint32_t> palette = DistinctColours(colours);
    // 13 columns: not a multiple of 4, and written as such.
    const Picture picture = PatternPicture(13, 40, palette);
    uint32_t* pixels = nullptr;
    HBITMAP working = Working(picture, &pixels);
    const std::vector<RgbQuad> quads = Quads(palette);
    ASSERT_TRUE(png_savePngFilePaletted(folder.file("p.png").c_str(), working, quads.data(), colours))
        << ferrow_lastError();
    DeleteBitmap(working);

    const std::vector<uint8_t> file = ReadBytes(folder.file("p.png"));
    EXPECT_EQ(Be32(file, 16), 13u);
    EXPECT_EQ(file[24], 8);  // bit depth
    EXPECT_EQ(file[25], 3);  // paletted
    // PLTE holds 3 bytes per entry and no tRNS, since every entry is opaque.
    EXPECT_EQ(ChunkLength(file, "PLTE"), 3 * colours);
    EXPECT_EQ(ChunkLength(file, "tRNS"), -1);
    LoadedPng png;
    Load(folder.file("p.png"), png);
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_EQ(MaxDifference(picture, static_cast<const uint32_t*>(png.pixels), png.width, png.height), 0);
  }
}

TEST(PngSave, ColoursMissingFromThePaletteTakeTheNearestEntry) {
  ScratchFolder folder;
  const Picture picture = PatternPicture(4, 1, {0x202020, 0xE0E0E0});
  uint32_t* pixels = nullptr;
  HBITMAP working = Working(picture, &pixels);
  // 0x202020 is 0x20 from black and 0xDF from white, so it maps to black, and 0xE0E0E0 maps to
  // white.
  const std::vector<RgbQuad> quads = Quads({0x000000, 0xFFFFFF});
  ASSERT_TRUE(png_savePngFilePaletted(folder.file("p.png").c_str(), working, quads.data(), 2));
  DeleteBitmap(working);
  LoadedPng png;
  Load(folder.file("p.png"), png);
  ASSERT_TRUE(png.ok) << png.error;
  EXPECT_EQ(png.rgb(0, 0), 0x000000u);
  EXPECT_EQ(png.rgb(2, 0), 0xFFFFFFu);
}

TEST(PngSave, RefusalsSayWhyAndKeepTheOldFile) {
  ScratchFolder folder;
  const std::string target = folder.file("old.png");
  WriteBytes(target, {'o', 'l', 'd'});
  const Picture picture = PatternPicture(2, 2, DistinctColours(2));
  uint32_t* pixels = nullptr;
  HBITMAP working = Working(picture, &pixels);
  const std::vector<RgbQuad> quads = Quads(DistinctColours(2));
  // 0, -1 and 257 fall outside 1 to 256; each is refused with that range named.
  for (const int32_t count : {0, -1, 257}) {
    EXPECT_FALSE(png_savePngFilePaletted(target.c_str(), working, quads.data(), count));
    EXPECT_NE(std::string(ferrow_lastError()).find("1 to 256 colours"), std::string::npos);
  }
  EXPECT_FALSE(png_savePngFilePaletted(target.c_str(), nullptr, quads.data(), 2));
  EXPECT_NE(std::string(ferrow_lastError()).find("no 32-bit working image"), std::string::npos);
  // None of the refusals so far has touched the existing target.
  EXPECT_EQ(ReadBytes(target), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_FALSE(png_savePngFilePaletted(folder.file("no/folder/p.png").c_str(), working, quads.data(), 2));
  EXPECT_NE(std::string(ferrow_lastError()).find("cannot create"), std::string::npos);
  DeleteBitmap(working);
}

TEST(PngLoad, BadFilesFailWithAReason) {
  ScratchFolder folder;
  WritePpm(folder.file("in.ppm"), PatternPicture(32, 32, DistinctColours(40)));
  ASSERT_EQ(Convert({folder.file("in.ppm"), "PNG24:" + folder.file("good.png")}), 0);
  const std::vector<uint8_t> good = ReadBytes(folder.file("good.png"));
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"cut_in_half", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)), ""},
      {"bmp_named_png", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}, ""},
      {"empty", {}, ""},
      {"huge", HeaderOnlyPng(20000, 20000), "larger than the limit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.file(std::string(c.name) + ".png");
    WriteBytes(path, c.bytes);
    // The count of open files before and after shows that a failed load closes what it opened.
    const int filesBefore = OpenFileCount();
    LoadedPng png;
    Load(path, png);
    EXPECT_FALSE(png.ok);
    EXPECT_EQ(png.bitmap, nullptr);
    // Each error starts with the path and a colon and has text after it; an empty reason in the
    // table matches any message.
    EXPECT_EQ(png.error.rfind(path + ": ", 0), 0u) << png.error;
    EXPECT_GT(png.error.size(), path.size() + 2) << png.error;
    EXPECT_NE(png.error.find(c.reason), std::string::npos) << png.error;
    EXPECT_EQ(OpenFileCount(), filesBefore);
  }
  LoadedPng missing;
  Load(folder.file("missing.png"), missing);
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("cannot open"), std::string::npos) << missing.error;
}

TEST(PngFuzzInputs, LoadOrFailCleanly) {
  const std::vector<std::string> inputs = FuzzInputs("png", "png_reader");
  ASSERT_FALSE(inputs.empty());
  for (const std::string& path : inputs) {
    SCOPED_TRACE(path);
    LoadedPng png;
    Load(path, png);
    // Each fuzz input must either load with no error text or fail with some.
    EXPECT_EQ(png.ok, png.error.empty()) << png.error;
  }
}

}  // namespace
