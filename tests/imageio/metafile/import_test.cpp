// The importer: variant recognition, picture size and resolution from the frame, the white
// working image, and the reasons given for files that cannot be opened.
#include <gtest/gtest.h>

#include <fstream>

#include "imageio/dib/dib_toolkit.h"
#include "imageio/metafile/metafile_importer.h"
#include "metafile_bytes.h"

namespace {

// Brush colours are given with red in the low byte, while the pixel constants below use 0xRRGGBB
// as RgbImage reports them.
constexpr uint32_t Red = 0x0000FF, Blue = 0xFF0000;
constexpr uint32_t RedPixel = 0xFF0000, BluePixel = 0x0000FF, WhitePixel = 0xFFFFFF;

// A picture whose frame is `width` × `height` hundredths of a millimetre with a red box inside.
Bytes FramedPicture(int32_t width, int32_t height) {
  // The frame runs from (0, 0) to (width, height). The red box spans 5 to 20 in drawing units.
  EmfBuilder emf(0, 0, width, height);
  SolidBrush(emf, 1, Red);
  emf.record(EmrRectangle, {5, 5, 20, 20});
  return emf.finish();
}

struct FrameCase {
  const char* name;
  int32_t frameWidth, frameHeight;
  // The frame is in hundredths of a millimetre. The other three are the expected pixel size and
  // pixels per metre.
  int32_t width, height, resolution;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class FrameSizes : public ::testing::TestWithParam<FrameCase> {};

// Portrait: 20000 hundredths is 200 mm, the longer side, so 1000 pixels. That gives 1000 / 0.2 m =
// 5000 pixels per metre and a width of 100 mm × 5000 = 500. Landscape: 300 mm gives 3333 per metre
// and 10000 × 1000 / 30000 = 333 rows.
TEST_P(FrameSizes, LongerSideIsOneThousandPixels) {
  const FrameCase& c = GetParam();
  MetafileImporter importer;
  std::string error;
  ASSERT_TRUE(importer.LoadMetafile(WriteTemp(std::string(c.name) + ".emf", FramedPicture(c.frameWidth, c.frameHeight)),
                                    error))
      << error;
  int32_t frameWidth = 0, frameHeight = 0;
  importer.FrameSize(frameWidth, frameHeight);
  EXPECT_EQ(frameWidth, c.frameWidth);
  EXPECT_EQ(frameHeight, c.frameHeight);

  int32_t resolution = 0;
  HBITMAP bitmap = importer.RenderMetafile(resolution);
  ASSERT_NE(bitmap, nullptr);
  BitmapInfoHeader header;
  uint32_t firstColour = 0;
  ASSERT_TRUE(QueryBitmapHeader(bitmap, header, firstColour));
  EXPECT_EQ(header.width, c.width);
  EXPECT_EQ(header.height, c.height) << "positive: rows bottom-up";
  EXPECT_EQ(header.bitCount, 32);
  EXPECT_EQ(resolution, c.resolution);
  EXPECT_EQ(header.xPelsPerMeter, c.resolution);
  EXPECT_EQ(header.yPelsPerMeter, c.resolution);
  DeleteBitmap(bitmap);
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameSizes,
                         ::testing::Values(FrameCase{"portrait", 10000, 20000, 500, 1000, 5000},
                                           FrameCase{"square", 5000, 5000, 1000, 1000, 20000},
                                           FrameCase{"landscape", 30000, 10000, 1000, 333, 3333},
                                           FrameCase{"sliver", 1, 100000, 1, 1000, 100000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MetafileImport, FrameCornersMayComeInAnyOrder) {
  // Left and top exceed right and bottom here, yet the frame size must still come out positive.
  EmfBuilder emf(20000, 10000, 0, 0);
  MetafileImporter importer;
  std::string error;
  ASSERT_TRUE(importer.LoadMetafile(WriteTemp("reversed.emf", emf.finish()), error)) << error;
  int32_t width = 0, height = 0;
  importer.FrameSize(width, height);
  EXPECT_EQ(width, 20000);
  EXPECT_EQ(height, 10000);
}

TEST(MetafileImport, EmptyFrameLoadsButDoesNotRender) {
  // The frame is 5000 wide but has zero height.
  const std::string path = WriteTemp("empty_frame.emf", EmfBuilder(0, 0, 5000, 0).finish());
  MetafileImporter importer;
  std::string error;
  ASSERT_TRUE(importer.LoadMetafile(path, error)) << error;
  // The -7 shows RenderMetafile leaves the resolution alone when it renders nothing.
  int32_t resolution = -7;
  EXPECT_EQ(importer.RenderMetafile(resolution), nullptr);
  EXPECT_EQ(resolution, -7);

  HBITMAP bitmap = nullptr;
  uint32_t* pixels = nullptr;
  int32_t width = 0, height = 0;
  EXPECT_FALSE(ImportMetafile(path, bitmap, pixels, width, height, resolution, error));
  EXPECT_NE(error.find("frame is empty"), std::string::npos) << error;
  EXPECT_EQ(bitmap, nullptr);
}

TEST(MetafileImport, RendersOnWhiteWithTheFourthByteZero) {
  HBITMAP bitmap = nullptr;
  uint32_t* pixels = nullptr;
  int32_t width = 0, height = 0, resolution = 0;
  std::string error;
  ASSERT_TRUE(ImportMetafile(WriteTemp("white.emf", FramedPicture(Frame1000, Frame1000)), bitmap, pixels, width,
                             height, resolution, error))
      << error;
  ASSERT_EQ(width, 1000);
  ASSERT_EQ(height, 1000);
  // Bottom-up rows: the red box near the top-left corner lies in the last rows in memory.
  const auto* top = reinterpret_cast<const uint8_t*>(pixels + (height - 1 - 10) * width + 10);
  EXPECT_EQ(top[0], 0);
  EXPECT_EQ(top[1], 0);
  EXPECT_EQ(top[2], 255);
  EXPECT_EQ(top[3], 0);
  // pixels + 999 is the last pixel of memory row 0, the bottom-right corner, which the box does
  // not reach.
  const auto* corner = reinterpret_cast<const uint8_t*>(pixels + 999);
  EXPECT_EQ(corner[0], 255);
  EXPECT_EQ(corner[1], 255);
  EXPECT_EQ(corner[2], 255);
  EXPECT_EQ(corner[3], 0);
  DeleteBitmap(bitmap);
}

// A Windows metafile of 1000 × 500 units with a red box over its left half.
WmfBuilder HalfRedWmf() {
  WmfBuilder wmf;
  wmf.record(MetaSetWindowOrg, {0, 0});
  // Windows metafile records list their parameters in reverse order, so this is 1000 wide by 500
  // high, and the rectangle below runs from (0, 0) to (500, 500).
  wmf.record(MetaSetWindowExt, {500, 1000});
  wmf.raw(MetaCreateBrushIndirect, {0, 0, 0xFF, 0, 0, 0, 0, 0});
  wmf.record(MetaSelectObject, {0});
  wmf.record(MetaRectangle, {500, 500, 0, 0});
  return wmf;
}

TEST(MetafileImport, PlaceableAndPlainWindowsMetafilesRenderAlike) {
  WmfBuilder wmf = HalfRedWmf();
  // The placeable copy adds a header giving 1440 units per inch and a box to (1000, 500). The
  // plain copy has only the window for its size.
  const RgbImage placeable = RenderBytes("placeable.wmf", wmf.finish(1440, 1000, 500));
  const RgbImage plain = RenderBytes("plain.wmf", wmf.finish());
  ASSERT_EQ(placeable.width, 1000);
  ASSERT_EQ(placeable.height, 500);
  EXPECT_EQ(placeable.at(250, 250), RedPixel);
  EXPECT_EQ(placeable.at(750, 250), WhitePixel);
  EXPECT_EQ(plain.width, placeable.width);
  EXPECT_EQ(plain.height, placeable.height);
  // The whole pixel buffers must match, not only the two sampled points.
  EXPECT_TRUE(plain.pixels == placeable.pixels);
}

TEST(MetafileImport, WithoutAWindowThePlaceableBoxGivesTheSize) {
  WmfBuilder wmf;
  wmf.raw(MetaCreateBrushIndirect, {0, 0, 0xFF, 0, 0, 0, 0, 0});
  wmf.record(MetaSelectObject, {0});
  wmf.record(MetaRectangle, {500, 500, 0, 0});
  const RgbImage placeable = RenderBytes("boxed.wmf", wmf.finish(1440, 1000, 500));
  ASSERT_EQ(placeable.width, 1000);
  ASSERT_EQ(placeable.height, 500);
  EXPECT_EQ(placeable.at(250, 250), RedPixel);
  EXPECT_EQ(placeable.at(750, 250), WhitePixel);

  std::string error;
  // Without a window or a placeable box, nothing gives a size, so the import fails with an empty
  // frame.
  EXPECT_TRUE(RenderBytes("unboxed.wmf", wmf.finish(), &error).pixels.empty());
  EXPECT_NE(error.find("frame is empty"), std::string::npos) << error;
}

TEST(MetafileImport, PlaceableHeaderGivesThePhysicalSize) {
  MetafileImporter importer;
  std::string error;
  // 1440 units per inch: 1000 units are 1764 hundredths of a millimetre.
  ASSERT_TRUE(importer.LoadMetafile(WriteTemp("inch.wmf", HalfRedWmf().finish(1440, 1000, 500)), error)) << error;
  int32_t width = 0, height = 0;
  importer.FrameSize(width, height);
  EXPECT_EQ(width, 1764);
  // The height follows the same rule: 500 / 1440 inch × 2540 ≈ 881.9, rounded to 882.
  EXPECT_EQ(height, 882);
}

// Splits an enhanced metafile into "WMFC" comment records of at most `chunk` bytes.
void EmbedEnhanced(WmfBuilder& wmf, const Bytes& emf, size_t chunk, uint32_t declaredTotal) {
  // This is the piece count rounded up. A 250-byte picture in 100-byte chunks gives 3 pieces.
  const size_t pieces = (emf.size() + chunk - 1) / chunk;
  for (size_t at = 0; at < emf.size(); at += chunk) {
    const size_t size = std::min(chunk, emf.size() - at);
    Bytes comment;
    PutU32(comment, 0x43464D57);
    PutU32(comment, 1);
    PutU32(comment, 0x10000);
    PutU16(comment, 0);
    PutU32(comment, 0);
    PutU32(comment, static_cast<uint32_t>(pieces));
    PutU32(comment, static_cast<uint32_t>(size));
    // These are the bytes still to come after this piece: for the 250-byte example, 150, 50 and 0.
    PutU32(comment, static_cast<uint32_t>(emf.size() - at - size));
    PutU32(comment, declaredTotal);
    comment.insert(comment.end(), emf.begin() + static_cast<std::ptrdiff_t>(at),
                   emf.begin() + static_cast<std::ptrdiff_t>(at + size));
    Bytes escape;
    // The escape record holds escape number 0x000F, the payload's byte count, and then the
    // comment.
    PutU16(escape, 0x000F);
    PutU16(escape, static_cast<uint16_t>(comment.size()));
    escape.insert(escape.end(), comment.begin(), comment.end());
    wmf.raw(MetaEscape, escape);
  }
}

TEST(MetafileImport, EmbeddedEnhancedMetafileIsPlayedInsteadOfTheWindowsRecords) {
  EmfBuilder emf(0, 0, Frame1000, Frame1000);
  SolidBrush(emf, 1, Blue);
  emf.record(EmrRectangle, {0, 0, 1000, 1000});
  const Bytes inner = emf.finish();

  WmfBuilder whole = HalfRedWmf();
  EmbedEnhanced(whole, inner, 100, static_cast<uint32_t>(inner.size()));
  const RgbImage played = RenderBytes("wmfc.wmf", whole.finish(1440, 1000, 500));
  ASSERT_EQ(played.width, 1000);
  // The embedded picture's square frame sets the size, replacing the 1000 × 500 placeable box.
  EXPECT_EQ(played.height, 1000) << "the embedded picture's frame";
  EXPECT_EQ(played.at(750, 250), BluePixel);

  // Pieces that do not add up to the declared size leave the Windows records to play.
  WmfBuilder broken = HalfRedWmf();
  // Declaring 4 bytes more than the pieces hold makes their total disagree with the declared size.
  EmbedEnhanced(broken, inner, 100, static_cast<uint32_t>(inner.size() + 4));
  const RgbImage fallback = RenderBytes("wmfc_broken.wmf", broken.finish(1440, 1000, 500));
  ASSERT_EQ(fallback.height, 500);
  EXPECT_EQ(fallback.at(250, 250), RedPixel);
}

struct BadFile {
  const char* name;
  std::string content;
  const char* reason;  // part of the message
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class UnreadableFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(UnreadableFiles, FailWithTheFileAndTheCause) {
  // The name carries the same metafile_ prefix WriteTemp uses, and the message must contain this
  // path.
  const std::string path = std::string("metafile_") + GetParam().name;
  std::ofstream(path, std::ios::binary) << GetParam().content;
  HBITMAP bitmap = nullptr;
  uint32_t* pixels = nullptr;
  int32_t width = 0, height = 0, resolution = 0;
  std::string error;
  EXPECT_FALSE(ImportMetafile(path, bitmap, pixels, width, height, resolution, error));
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFiles,
    ::testing::Values(BadFile{"text.wmf", "This is a text file, not a picture.\n", "not a metafile"},
                      BadFile{"empty.wmf", "", "empty"},
                      BadFile{"short_emf.emf", std::string("\x01\0\0\0", 4) + std::string(36, '\0') + " EMF" +
                                                   std::string(60, '\0'),
                              "impossible size"},
                      BadFile{"header_only.wmf", std::string("\x01\0\x09\0\0\x03\x02\0\0\0", 10), "not a metafile"}),
    [](const auto& info) {
      std::string name = info.param.name;
      // GoogleTest accepts only letters, digits and underscores in parameter names, so dots become
      // underscores.
      for (char& c : name)
        if (c == '.') c = '_';
      return name;
    });

TEST(MetafileImport, MissingFileNamesTheCause) {
  MetafileImporter importer;
  std::string error;
  EXPECT_FALSE(importer.LoadMetafile("metafile_no_such_file.emf", error));
  // The message joins the path and the system's reason for the failed open.
  EXPECT_NE(error.find("metafile_no_such_file.emf: No such file"), std::string::npos) << error;
  int32_t resolution = 0;
  EXPECT_EQ(importer.RenderMetafile(resolution), nullptr);
}

TEST(MetafileImport, LoadingAgainReplacesThePicture) {
  MetafileImporter importer;
  std::string error;
  ASSERT_TRUE(importer.LoadMetafile(WriteTemp("first.emf", FramedPicture(10000, 20000)), error));
  EXPECT_FALSE(importer.LoadMetafile("metafile_no_such_file.emf", error));
  int32_t resolution = 0;
  // A failed load discards the picture that loaded earlier.
  EXPECT_EQ(importer.RenderMetafile(resolution), nullptr) << "a failed load leaves nothing loaded";
  int32_t width = -1, height = -1;
  importer.FrameSize(width, height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

}  // namespace
