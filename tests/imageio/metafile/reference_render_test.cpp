// Our renders of metafiles written by Inkscape and LibreOffice against Inkscape's render at the
// same size: at most 2 % of the pixels may differ by more than 64 in a channel.
//
// LibreOffice's enhanced metafiles give their reference device in whole millimetres (49 for
// 49.7) next to the exact micrometres. We place the picture by the micrometres; Inkscape uses the
// millimetres and so draws those files up to 2 % too large, cut off at the right and bottom.
// Their reference is therefore Inkscape's render of LibreOffice's WMF of the same drawing, which
// has the same frame and which Inkscape places exactly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "imageio/metafile/metafile_importer.h"
#include "png_pixels.h"

namespace {

// Share of pixels whose red, green or blue differs by more than `tolerance`.
double DifferingShare(const RgbImage& a, const RgbImage& b, int tolerance) {
  size_t differing = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      const int delta = static_cast<int>((a.pixels[i] >> shift) & 0xFF) - static_cast<int>((b.pixels[i] >> shift) & 0xFF);
      if (std::abs(delta) > tolerance) {
        ++differing;
        break;
      }
    }
  }
  return static_cast<double>(differing) / static_cast<double>(a.pixels.size());
}

struct Fixture {
  const char* file;
  const char* reference;  // the file Inkscape renders for comparison
};

void PrintTo(const Fixture& c, std::ostream* os) { *os << c.file; }

class ReferenceRender : public ::testing::TestWithParam<Fixture> {};

TEST_P(ReferenceRender, MatchesInkscapeAtTheSameSize) {
  // Tests run in the build tree's tests folder, where the fixtures were made.
  const std::string fixture = std::string("metafile_fixtures/") + GetParam().file;
  const std::string source = std::string("metafile_fixtures/") + GetParam().reference;
  HBITMAP bitmap = nullptr;
  uint32_t* pixels = nullptr;
  int32_t width = 0, height = 0, resolution = 0;
  std::string error;
  ASSERT_TRUE(ImportMetafile(fixture, bitmap, pixels, width, height, resolution, error)) << error;
  const RgbImage ours = FromWorkingPixels(pixels, width, height);
  DeleteBitmap(bitmap);

  const std::string reference = fixture + ".reference.png";
  const std::string command = "inkscape '" + source + "' --export-type=png --export-filename='" + reference +
                              "' --export-width=" + std::to_string(width) + " --export-height=" +
                              std::to_string(height) +
                              " --export-background=white --export-background-opacity=1 > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  RgbImage theirs;
  ASSERT_TRUE(ReadPng(reference, theirs)) << reference;
  ASSERT_EQ(theirs.width, width);
  ASSERT_EQ(theirs.height, height);

  const double share = DifferingShare(ours, theirs, 64);
  if (share > 0.02) WritePng(fixture + ".ours.png", ours);
  EXPECT_LE(share, 0.02) << "our render: " << fixture << ".ours.png, Inkscape's: " << reference;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ReferenceRender,
    ::testing::Values(Fixture{"landscape_shapes.ink.emf", "landscape_shapes.ink.emf"},
                      Fixture{"landscape_shapes.ink.wmf", "landscape_shapes.ink.wmf"},
                      Fixture{"landscape_shapes.ink.plain.wmf", "landscape_shapes.ink.wmf"},
                      Fixture{"landscape_shapes.lo.emf", "landscape_shapes.lo.wmf"},
                      Fixture{"landscape_shapes.lo.wmf", "landscape_shapes.lo.wmf"},
                      Fixture{"portrait_mixed.ink.emf", "portrait_mixed.ink.emf"},
                      Fixture{"portrait_mixed.ink.wmf", "portrait_mixed.ink.wmf"},
                      Fixture{"portrait_mixed.ink.plain.wmf", "portrait_mixed.ink.wmf"},
                      Fixture{"portrait_mixed.lo.emf", "portrait_mixed.lo.wmf"},
                      Fixture{"portrait_mixed.lo.wmf", "portrait_mixed.lo.wmf"},
                      Fixture{"square_rings.ink.emf", "square_rings.ink.emf"},
                      Fixture{"square_rings.ink.wmf", "square_rings.ink.wmf"},
                      Fixture{"square_rings.ink.plain.wmf", "square_rings.ink.wmf"},
                      Fixture{"square_rings.lo.emf", "square_rings.lo.wmf"},
                      Fixture{"square_rings.lo.wmf", "square_rings.lo.wmf"}),
    [](const ::testing::TestParamInfo<Fixture>& info) {
      std::string name = info.param.file;
      for (char& c : name)
        if (c == '.') c = '_';
      return name;
    });

}  // namespace
