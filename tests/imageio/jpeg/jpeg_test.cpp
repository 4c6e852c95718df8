// JPEG reading and writing: round trips, densities, grey, CMYK and YCCK files, bad files.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "imageio/dib/dib_toolkit.h"
#include "imageio/jpeg/jpeg_file.h"
#include "tests/imageio/bmp/raster_fixtures.h"

namespace {

// Flat 16 x 16 blocks, which JPEG keeps within a few levels even with subsampled colour.
Picture BlockPicture(int32_t width, int32_t height) {
  // Block (bx, by) takes colour (bx + 3·by) mod 8. Horizontal neighbours differ by one step and
  // vertical neighbours by three. For example, block (0, 1) gets 0xF0E0A0 while block (0, 0) gets
  // 0xC02020, so no two touching blocks share a colour.
  const std::vector<uint32_t> colours = {0xC02020, 0x20A040, 0x3050D0, 0xF0E0A0,
                                         0x101010, 0xFAFAFA, 0x808000, 0x40C0C0};
  Picture picture{width, height, std::vector<uint32_t>(size_t(width) * height)};
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Picture rows are stored top row first, x fastest.
      picture.rgb[size_t(y) * width + x] = colours[(x / 16 + 3 * (y / 16)) % colours.size()];
    }
  }
  return picture;
}

// Largest channel difference inside the blocks, away from their edges, where subsampled colour
// is smoothed across the edge by design.
int BlockCentreDifference(const Picture& picture, const uint32_t* working, int32_t width,
                          int32_t height) {
  // -1 marks a missing pixel buffer or a size that differs from the picture.
  if (!working || width != picture.width || height != picture.height) return -1;
  Picture centres{0, 0, {}};
  std::vector<uint32_t> loaded;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Only pixels 4 to 11 within each 16-pixel block on both axes are kept: the central 8 × 8 of
      // every block.
      if (x % 16 < 4 || x % 16 > 11 || y % 16 < 4 || y % 16 > 11) continue;
      centres.rgb.push_back(picture.at(x, y));
      // Working images store rows bottom-up, so picture row y is memory row height − 1 − y. With
      // height 40, row 0 is memory row 39.
      loaded.push_back(working[size_t(height - 1 - y) * width + x]);
    }
  }
  // The samples are packed into a one-row picture so MaxDifference can compare them position by
  // position.
  centres.width = int32_t(loaded.size());
  centres.height = 1;
  return MaxDifference(centres, loaded.data(), centres.width, 1);
}

std::vector<uint8_t> PackedRgb(const Picture& picture) {
  std::vector<uint8_t> rgb;
  // Each 0xRRGGBB value becomes three bytes in R, G, B order, rows top first, as WriteJpegFile
  // receives them.
  for (uint32_t c : picture.rgb) rgb.insert(rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
  return rgb;
}

// Copying is deleted because the destructor deletes the bitmap, and two copies would delete it
// twice. The -7 starting values let the tests see which outputs a failed load left untouched.
struct LoadedJpeg {
  LoadedJpeg() = default;
  LoadedJpeg(const LoadedJpeg&) = delete;
  LoadedJpeg& operator=(const LoadedJpeg&) = delete;
  ~LoadedJpeg() { DeleteBitmap(bitmap); }
  bool ok = false;
  HBITMAP bitmap = nullptr;
  uint32_t* pixels = nullptr;
  int32_t width = -7, height = -7, resolution = -7, colourCount = -7;
  std::string error;
};

void Load(const std::string& path, LoadedJpeg& out) {
  out.ok = LoadJpegImage(path, out.bitmap, out.pixels, out.width, out.height, out.resolution,
                         out.colourCount, out.error);
}

// Writes the picture as a colour JPEG at quality 100.
void WritePicture(const std::string& path, const Picture& picture, int32_t resolution = 2834) {
  std::string error;
  const std::vector<uint8_t> rgb = PackedRgb(picture);
  // The true argument asks for a colour file; JpegGrey passes false and then finds one component
  // in the frame.
  ASSERT_TRUE(WriteJpegFile(path, rgb.data(), picture.width, picture.height, true, 100,
                            resolution, error))
      << error;
}

// Offset of the first start-of-frame marker.
size_t FrameOffset(const std::vector<uint8_t>& file) {
  // The scan starts at 2, past the start-of-image marker. It matches the baseline (C0) and
  // progressive (C2) frame markers. Returning 0 can never be confused with a real offset.
  for (size_t i = 2; i + 1 < file.size(); ++i) {
    if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2)) return i;
  }
  return 0;
}

// Number of colour components the file's frame header declares (0 without a frame).
int ComponentCount(const std::string& path) {
  const std::vector<uint8_t> file = ReadBytes(path);
  const size_t frame = FrameOffset(file);
  // After the marker come two length bytes, one precision byte, two height bytes and two width
  // bytes. The component count is therefore byte 9 of the frame.
  return frame > 0 && frame + 9 < file.size() ? file[frame + 9] : 0;
}

TEST(JpegImage, SaveThenLoadKeepsThePictureAndResolution) {
  ScratchFolder folder;
  const Picture picture = BlockPicture(48, 40);
  uint32_t* pixels = nullptr;
  HBITMAP working = MakeWorking(picture, 3780, &pixels);
  std::string error;
  ASSERT_TRUE(SaveJpegImage(folder.file("p.jpg"), working, 3780, error)) << error;
  // The working image is freed once saved; the load below reads only the file.
  DeleteBitmap(working);

  LoadedJpeg jpeg;
  Load(folder.file("p.jpg"), jpeg);
  ASSERT_TRUE(jpeg.ok) << jpeg.error;
  EXPECT_LE(BlockCentreDifference(picture, jpeg.pixels, jpeg.width, jpeg.height), 4);
  EXPECT_EQ(jpeg.colourCount, -1);
  // 3780 pixels per metre is written as 96 dots per inch, which reads back as 3779.
  EXPECT_EQ(jpeg.resolution, 3779);
  // Every loaded pixel must keep its top byte zero.
  for (int i = 0; i < 48 * 40; ++i) ASSERT_EQ(jpeg.pixels[i] >> 24, 0u) << i;
}

TEST(JpegWrite, DensityInDotsPerInch) {
  ScratchFolder folder;
  const struct {
    int32_t resolution;
    uint16_t density;
  } cases[] = {{2834, 72}, {11811, 300}, {0, 72}, {3780, 96}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resolution);
    WritePicture(folder.file("d.jpg"), BlockPicture(8, 8), c.resolution);
    const std::vector<uint8_t> file = ReadBytes(folder.file("d.jpg"));
    ASSERT_GE(file.size(), 18u);
    // The JFIF segment follows FF D8 FF E0 and its two length bytes, so its identifier sits at
    // bytes 6 to 9. The units byte is 13, and the X and Y densities are at 14–15 and 16–17, high
    // byte first.
    ASSERT_EQ(std::string(file.begin() + 6, file.begin() + 10), "JFIF");
    EXPECT_EQ(file[13], 1);  // dots per inch
    EXPECT_EQ(file[14] << 8 | file[15], c.density);
    EXPECT_EQ(file[16] << 8 | file[17], c.density);
  }
}

TEST(JpegRead, ResolutionFromTheDensity) {
  ScratchFolder folder;
  WritePicture(folder.file("base.jpg"), BlockPicture(8, 8));
  const std::vector<uint8_t> base = ReadBytes(folder.file("base.jpg"));
  const struct {
    uint8_t unit;
    uint16_t density;
    int32_t read;    // what the reader reports
    int32_t loaded;  // what the working image gets
  } cases[] = {
      {1, 72, 2834, 2834},   {1, 0, 11808, 11808}, {1, 300, 11808, 11808},
      {1, 5, 197, 2834},     {0, 1, 39, 2834},     {2, 118, 11800, 11800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.unit) << " " << c.density);
    // Each case patches the unit and both densities of the same base file in place.
    std::vector<uint8_t> file = base;
    file[13] = c.unit;
    file[14] = file[16] = uint8_t(c.density >> 8);
    file[15] = file[17] = uint8_t(c.density);
    WriteBytes(folder.file("d.jpg"), file);
    int32_t width = 0, height = 0, resolution = 0;
    std::vector<uint8_t> rgb;
    std::string error;
    ASSERT_TRUE(ReadJpegFile(folder.file("d.jpg"), width, height, resolution, true, rgb, error))
        << error;
    EXPECT_EQ(resolution, c.read);
    EXPECT_EQ(width, 8);
    EXPECT_TRUE(rgb.empty());  // size only
    LoadedJpeg jpeg;
    Load(folder.file("d.jpg"), jpeg);
    ASSERT_TRUE(jpeg.ok) << jpeg.error;
    // The working image does not always take the reader's value: the reported 197 and 39 load as
    // 2834, while 2834 and above load unchanged.
    EXPECT_EQ(jpeg.resolution, c.loaded);
  }
}

TEST(JpegGrey, LoadsWithEqualChannels) {
  ScratchFolder folder;
  const Picture picture = BlockPicture(32, 32);
  const std::vector<uint8_t> rgb = PackedRgb(picture);
  std::string error;
  // false asks for a grey file, which the frame check below expects to have one component.
  ASSERT_TRUE(WriteJpegFile(folder.file("ours.jpg"), rgb.data(), 32, 32, false, 100, 2834, error))
      << error;
  WritePpm(folder.file("in.ppm"), picture);
  // A second grey file comes from the external converter, so the loader is also tested on a grey
  // file this program did not write.
  ASSERT_EQ(Convert({folder.file("in.ppm"), "-colorspace", "Gray", folder.file("magick.jpg")}), 0);
  for (const char* name : {"ours.jpg", "magick.jpg"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ComponentCount(folder.file(name)), 1);
    LoadedJpeg jpeg;
    Load(folder.file(name), jpeg);
    ASSERT_TRUE(jpeg.ok) << jpeg.error;
    for (int i = 0; i < 32 * 32; ++i) {
      const uint32_t p = jpeg.pixels[i];
      // A grey file must load with blue, green and red equal in every pixel.
      ASSERT_EQ(p & 0xFF, (p >> 8) & 0xFF) << i;
      ASSERT_EQ(p & 0xFF, (p >> 16) & 0xFF) << i;
    }
  }
  // Our grey is trunc(0.299 red + 0.587 green + 0.114 blue): 0xC02020 gives 79.
  LoadedJpeg jpeg;
  Load(folder.file("ours.jpg"), jpeg);
  // Index 31 × 32 is the start of memory row 31, which bottom-up is picture row 0, column 0,
  // colour 0xC02020. 0.299·192 + 0.587·32 + 0.114·32 ≈ 79.8, truncated to 79.
  EXPECT_NEAR(int(jpeg.pixels[size_t(31) * 32] & 0xFF), 79, 2);
}

// Writes the picture as a four-component YCCK file of inverted inks, as Adobe programs do.
void WriteYcck(const std::string& path, const Picture& picture) {
  // Each pixel is divided by its largest channel k. For 0xC02020, k is 192: red gives 255, and
  // green and blue give (32·255 + 96) / 192 = 43. The stored inks are 255, 43, 43, 192. A pure
  // black pixel has k = 0 and gets 255 for each colour ink.
  std::vector<uint8_t> inks;
  for (uint32_t c : picture.rgb) {
    const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
    const int k = std::max({r, g, b});  // inverted black: 255 is no black ink
    const auto ink = [k](int v) { return uint8_t(k == 0 ? 255 : (v * 255 + k / 2) / k); };
    inks.insert(inks.end(), {ink(r), ink(g), ink(b), uint8_t(k)});
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors;
  // libjpeg's standard error manager ends the process on a fatal error, so this helper has no
  // recovery path.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = JDIMENSION(picture.width);
  cinfo.image_height = JDIMENSION(picture.height);
  cinfo.input_components = 4;
  // jpeg_set_defaults needs in_color_space set first. jpeg_set_colorspace then stores the CMYK
  // input as YCCK, with the Adobe marker libjpeg writes for that space.
  cinfo.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, JCS_YCCK);
  jpeg_set_quality(&cinfo, 100, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Each scanline is width × 4 ink bytes, written top row first.
    JSAMPROW row = inks.data() + size_t(cinfo.next_scanline) * picture.width * 4;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The compressor is destroyed before the file is closed, since libjpeg's stdio destination
  // leaves closing to the caller.
  jpeg_destroy_compress(&cinfo);
  std::fclose(file);
}

TEST(JpegCmyk, PrintFilesConvertToRgb) {
  ScratchFolder folder;
  const Picture picture = BlockPicture(48, 32);
  WritePpm(folder.file("in.ppm"), picture);
  ASSERT_EQ(Convert({folder.file("in.ppm"), "-colorspace", "CMYK", "-quality", "100",
                     folder.file("cmyk.jpg")}),
            0);
  WriteYcck(folder.file("ycck.jpg"), picture);
  for (const char* name : {"cmyk.jpg", "ycck.jpg"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(ComponentCount(folder.file(name)), 4);
    LoadedJpeg jpeg;
    Load(folder.file(name), jpeg);
    ASSERT_TRUE(jpeg.ok) << jpeg.error;
    // Print files are allowed a tolerance of 6 against 4 for RGB, after the round trip through
    // inks.
    EXPECT_LE(BlockCentreDifference(picture, jpeg.pixels, jpeg.width, jpeg.height), 6);
  }
}

struct BadJpeg {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* reason;
};

// GoogleTest prints the case by this name instead of dumping its byte vector.
void PrintTo(const BadJpeg& c, std::ostream* out) { *out << c.name; }

std::vector<BadJpeg> BadFiles() {
  // The cases carry bytes, not paths, so nothing depends on this scratch folder after the function
  // returns.
  ScratchFolder folder;
  WritePicture(folder.file("good.jpg"), BlockPicture(64, 64));
  const std::vector<uint8_t> good = ReadBytes(folder.file("good.jpg"));
  std::vector<uint8_t> half(good.begin(), good.begin() + long(good.size() / 2));
  std::vector<uint8_t> huge = good;
  const size_t frame = FrameOffset(good);
  // In the frame header, the height's high byte is at +5 and the width's at +7. Both become 60000,
  // bytes 234 and 96.
  for (size_t i : {frame + 5, frame + 7}) {
    huge[i] = 60000 >> 8;
    huge[i + 1] = 60000 & 0xFF;
  }
  // Everything before the frame marker is kept: the tables, but no frame and no scan data.
  std::vector<uint8_t> headerOnly(good.begin(), good.begin() + long(frame));
  return {
      {"cut_in_half", half, "Premature end of JPEG file"},
      {"cut_after_tables", headerOnly, "Premature end of JPEG file"},
      {"png_named_jpg", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 0}, "Not a JPEG file"},
      {"empty", {}, "Empty input file"},
      {"garbage_after_start", {0xFF, 0xD8, 0x12, 0x34, 0x56, 0x78, 0x9A}, "JPEG"},
      {"huge_dimensions", huge, "larger than the limit"},
  };
}

class JpegBadInput : public testing::TestWithParam<BadJpeg> {};

TEST_P(JpegBadInput, FailsWithTheLibrarysReason) {
  ScratchFolder folder;
  const std::string path = folder.file("bad.jpg");
  WriteBytes(path, GetParam().bytes);
  // Comparing open-file counts shows the failed load closed its file.
  const int filesBefore = OpenFileCount();
  LoadedJpeg jpeg;
  Load(path, jpeg);
  EXPECT_FALSE(jpeg.ok);
  // rfind(prefix, 0) == 0 means the message begins with the path followed by ": ".
  EXPECT_EQ(jpeg.error.rfind(path + ": ", 0), 0u) << jpeg.error;
  EXPECT_NE(jpeg.error.find(GetParam().reason), std::string::npos) << jpeg.error;
  EXPECT_EQ(jpeg.bitmap, nullptr);
  EXPECT_EQ(jpeg.width, -7);
  EXPECT_EQ(jpeg.resolution, -7);
  EXPECT_EQ(OpenFileCount(), filesBefore);
}

// ValuesIn calls BadFiles when the suite is registered; each case is named by its name field.
INSTANTIATE_TEST_SUITE_P(Files, JpegBadInput, testing::ValuesIn(BadFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegRead, MissingFileSaysSo) {
  int32_t width = 5, height = 5, resolution = 0;
  std::vector<uint8_t> rgb;
  std::string error;
  EXPECT_FALSE(ReadJpegFile("/nonexistent/p.jpg", width, height, resolution, false, rgb, error));
  EXPECT_EQ(error, "/nonexistent/p.jpg: cannot open: No such file or directory");
  // The sizes are zeroed even though the read failed and they started at 5.
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

TEST(JpegWrite, RefusalsLeaveTheTargetAlone) {
  ScratchFolder folder;
  const std::string target = folder.file("old.jpg");
  WriteBytes(target, {'o', 'l', 'd'});
  const std::vector<uint8_t> rgb(3 * 4, 0x80);
  std::string error;
  // Zero width, null pixels and a null bitmap are each refused. The target's old bytes must
  // survive, so none of these calls opened it for writing.
  EXPECT_FALSE(WriteJpegFile(target, rgb.data(), 0, 4, true, 100, 2834, error));
  EXPECT_FALSE(WriteJpegFile(target, nullptr, 2, 2, true, 100, 2834, error));
  EXPECT_FALSE(SaveJpegImage(target, nullptr, 2834, error));
  EXPECT_NE(error.find("no working image"), std::string::npos) << error;
  EXPECT_EQ(ReadBytes(target), (std::vector<uint8_t>{'o', 'l', 'd'}));
  // A target in a folder that does not exist fails with a "cannot create" message.
  EXPECT_FALSE(WriteJpegFile(folder.file("no/folder/p.jpg"), rgb.data(), 2, 2, true, 100, 2834, error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

TEST(JpegFuzzInputs, LoadOrFailCleanly) {
  const std::vector<std::string> inputs = FuzzInputs("jpeg", "jpeg_reader");
  ASSERT_FALSE(inputs.empty());
  for (const std::string& path : inputs) {
    SCOPED_TRACE(path);
    LoadedJpeg jpeg;
    Load(path, jpeg);
    // For every corpus file, success and an empty error must go together: a load either works or
    // gives a reason.
    EXPECT_EQ(jpeg.ok, jpeg.error.empty()) << jpeg.error;
  }
}

}  // namespace
