// The C surface of libhalden: the exported names, refusal of bad arguments without touching any
// buffer, and the bitmap-handle forms agreeing with the buffer forms.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "halden/halden.h"
#include "tests/halden/images.h"

namespace {

using halden_test::Image;
using halden_test::photoLike;
using halden_test::rgb;
using halden_test::sectionOf;

// Buffers are filled with this value so that any write by a refused call shows up as a changed
// element.
constexpr uint32_t Sentinel = 0xDEADBEEF;

// dladdr on fxrt finds the shared object that supplied it. RTLD_NOLOAD reopens that already-loaded
// library rather than loading another copy, and dlsym returns null for any name not exported from
// it.
TEST(HaldenExports, SharedLibraryExportsTheCInterface) {
  Dl_info loaded{};  // the library this test was linked against
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&fxrt), &loaded), 0);
  const std::string path = loaded.dli_fname;
  ASSERT_NE(path.find("libhalden.so"), std::string::npos) << path;
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* name : {"fxrt", "fxrth", "pk", "pkh", "cr", "crh", "halden_setProgressSink"}) {
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  }
  dlclose(library);
}

// One refused case per row; what names the case and becomes the test's name.
struct BadImageArguments {
  const char* what;
  bool nullPixels;
  bool nullPalette;
  int32_t width;
  int32_t height;
};

class HaldenBadImage : public testing::TestWithParam<BadImageArguments> {};

TEST_P(HaldenBadImage, RefusedWithNothingWritten) {
  const BadImageArguments& args = GetParam();
  std::vector<uint32_t> pixels(64, Sentinel), palette(256, Sentinel);
  uint32_t* pixelData = args.nullPixels ? nullptr : pixels.data();
  uint32_t* paletteData = args.nullPalette ? nullptr : palette.data();
  // Cases with a null palette would pass the same arguments to fxrt as a case already run, so fxrt
  // is skipped for them.
  if (!args.nullPalette) {  // fxrt takes no palette
    EXPECT_FALSE(fxrt(pixelData, args.width, args.height, 0, 600, 0));
  }
  // pk reports refusal as a count of 0. Both buffers are then compared against their sentinel
  // fill, so a partial write before refusing would fail the test.
  EXPECT_EQ(pk(paletteData, 30, pixelData, args.width, args.height, 0), 0);
  EXPECT_EQ(pixels, std::vector<uint32_t>(64, Sentinel));
  EXPECT_EQ(palette, std::vector<uint32_t>(256, Sentinel));
}

// 65536 x 65536 is 2^32 pixels and 0x7FFFFFFF x 2 exceeds 32 bits, so both sizes overflow a 32-bit
// pixel count.
INSTANTIATE_TEST_SUITE_P(
    Cases, HaldenBadImage,
    testing::Values(BadImageArguments{"null pixels", true, false, 8, 8},
                    BadImageArguments{"null palette (pk)", false, true, 8, 8},
                    BadImageArguments{"zero width", false, false, 0, 8},
                    BadImageArguments{"negative height", false, false, 8, -8},
                    BadImageArguments{"overflowing size", false, false, 65536, 65536},
                    BadImageArguments{"size beyond 32 bits", false, false, 0x7FFFFFFF, 2}),
    [](const auto& info) {
      std::string name = info.param.what;
      // Test names allow only letters, digits and underscores, so every other character becomes
      // '_'. For example, "null palette (pk)" becomes "null_palette__pk_".
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// The accepted count-0 case with a null palette is still followed by the sentinel check, which
// shows that count 0 writes nothing.
TEST(HaldenExports, MappingRefusesBadCountsAndBuffers) {
  std::vector<uint32_t> pixels(16, Sentinel);
  const uint32_t palette[2] = {rgb(1, 2, 3), rgb(4, 5, 6)};
  struct Case {
    const char* what;
    uint32_t* pixels;
    int32_t pixelCount;
    const uint32_t* palette;
    int32_t count;
    bool expected;
  };
  const Case cases[] = {
      {"negative count", pixels.data(), 16, palette, -1, false},
      {"count above 256", pixels.data(), 16, palette, 257, false},
      {"null pixels", nullptr, 16, palette, 2, false},
      {"no pixels", pixels.data(), 0, palette, 2, false},
      {"negative pixel count", pixels.data(), -16, palette, 2, false},
      {"null palette", pixels.data(), 16, nullptr, 2, false},
      {"count 0 needs no palette", pixels.data(), 16, nullptr, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cr(c.pixels, c.pixelCount, c.palette, c.count), c.expected) << c.what;
    EXPECT_EQ(pixels, std::vector<uint32_t>(16, Sentinel)) << c.what;
  }
}

// Reads as many pixels as the image holds from the section's bits. This is only meaningful for a
// 32-bit section of the image's size.
std::vector<uint32_t> sectionPixels(HBITMAP section, const Image& image) {
  BitmapObject object;
  GetBitmapObject(section, object);
  const auto* bits = static_cast<const uint32_t*>(object.bits);
  return {bits, bits + image.pixels.size()};
}

// Every handle must be refused by all three handle forms, with pkh leaving out untouched. Each
// section is deleted after its case; the null handle is skipped.
TEST(HaldenExports, HandlesThatAreNotBottomUp32BitSectionsAreRefused) {
  const Image image = photoLike(16, 16);
  const uint32_t palette[1] = {rgb(9, 9, 9)};
  struct Case {
    const char* what;
    HBITMAP section;
  };
  const Case cases[] = {{"null handle", nullptr},
                        {"8-bit section", sectionOf(image, 8)},
                        {"24-bit section", sectionOf(image, 24)},
                        {"top-down 32-bit section", sectionOf(image, 32, true)}};
  for (const Case& c : cases) {
    std::vector<uint32_t> out(256, Sentinel);
    EXPECT_FALSE(fxrth(c.section, 600, 0)) << c.what;
    EXPECT_EQ(pkh(out.data(), 30, c.section, 1), 0) << c.what;
    EXPECT_FALSE(crh(c.section, palette, 1)) << c.what;
    EXPECT_EQ(out, std::vector<uint32_t>(256, Sentinel)) << c.what;
    if (c.section) DeleteBitmap(c.section);
  }
}

// The same pixels go through the buffer form and the handle form of each step, and the results
// must match element by element. Each step feeds the next: the palette is built from the shaped
// pixels, which the section also holds after fxrth, and then both forms map with that palette.
TEST(HaldenExports, HandleFormsMatchTheBufferForms) {
  const Image original = photoLike(40, 30, 7);
  HBITMAP section = sectionOf(original);
  ASSERT_NE(section, nullptr);

  Image shaped = original;
  ASSERT_TRUE(fxrt(shaped.pixels.data(), shaped.width, shaped.height, 0, 600, 0));
  ASSERT_TRUE(fxrth(section, 600, 0));
  EXPECT_EQ(sectionPixels(section, original), shaped.pixels);

  uint32_t fromBuffer[256] = {}, fromHandle[256] = {};
  const uint8_t count = pk(fromBuffer, 40, shaped.pixels.data(), shaped.width, shaped.height, 0);
  ASSERT_GT(count, 0);
  ASSERT_EQ(pkh(fromHandle, 40, section, 1), count);
  // Only the first count entries are compared; the rest of each array is unspecified.
  EXPECT_TRUE(std::equal(fromBuffer, fromBuffer + count, fromHandle));

  ASSERT_TRUE(
      cr(shaped.pixels.data(), static_cast<int32_t>(shaped.pixels.size()), fromBuffer, count));
  ASSERT_TRUE(crh(section, fromBuffer, count));
  EXPECT_EQ(sectionPixels(section, original), shaped.pixels);
  DeleteBitmap(section);
}

}  // namespace
