// The SVG writer: the document text, its background choice, and a render by rsvg-convert.
#include <gtest/gtest.h>

#include "export/svg_writer.h"
#include "test_support.h"

namespace {

// A failed write is recorded as a test failure, and whatever file is at the path is still read and
// returned.
std::string SvgText(const ExportSource& source) {
  std::string error;
  EXPECT_TRUE(SvgWriter(source).Write(error)) << error;
  return ReadFile(source.targetPath);
}

}  // namespace

// The expected text shows each x reduced by 1 with y unchanged, numbers rounded to three decimals
// with trailing zeros dropped (2.3336 becomes 1.334), -0.0002 written as 0, and 255, 16, 0 as
// lowercase #ff1000; the closing point repeats the start before Z.
TEST(SvgWriter, DocumentText) {
  TestTree tree(4, 3);
  tree.Add(tree.Root(), Rgb(255, 16, 0),
           {{1, 0}, {1.25, 0.0001}, {2.3336, -0.0002}, {3, 3}, {2, 3}, {1.5, 1.5}, {1, 0}});
  ScratchFolder folder;
  EXPECT_EQ(SvgText(tree.Source(folder.Path("t.svg"))),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"4\" height=\"3\" "
            "viewBox=\"0 0 4 3\">\n"
            "<path fill=\"#ff1000\" d=\"M0 0 C0.25 0 1.334 0 2 3 C1 3 0.5 1.5 0 0 Z\"/>\n"
            "</svg>\n");
}

// Two white regions: by default both are written; with svgKeepBackground off one path fewer is
// written.
TEST(SvgWriter, BackgroundIsKeptUnlessAskedOtherwise) {
  TestTree tree(4, 4);
  tree.AddRectangle(tree.Root(), Rgb(255, 255, 255), 0, 0, 4, 4);
  tree.AddRectangle(tree.Root(), Rgb(255, 255, 255), 1, 1, 2, 2);
  tree.Flip();
  ScratchFolder folder;
  ExportSource source = tree.Source(folder.Path("b.svg"));
  EXPECT_EQ(CountOf(SvgText(source), "<path"), 2);
  source.options.svgKeepBackground = false;
  EXPECT_EQ(CountOf(SvgText(source), "<path"), 1);
}

TEST(SvgWriter, GapFreeTreeCoversEveryPixelWhenRendered) {
  // Four quadrants of different colours, a hole region in one of them, nothing underneath.
  TestTree tree(13, 9);
  PwCtree* topLeft = tree.AddRectangle(tree.Root(), Rgb(200, 0, 0), 0, 0, 6, 4);
  tree.AddRectangle(topLeft, Rgb(0, 0, 0), 2, 1, 4, 3);
  tree.AddRectangle(tree.Root(), Rgb(0, 200, 0), 6, 0, 13, 4);
  tree.AddRectangle(tree.Root(), Rgb(0, 0, 200), 0, 4, 6, 9);
  tree.AddRectangle(tree.Root(), Rgb(200, 200, 0), 6, 4, 13, 9);
  tree.Flip();
  ScratchFolder folder;
  ExportSource source = tree.Source(folder.Path("cover.svg"));
  std::string error;
  ASSERT_TRUE(SvgWriter(source).Write(error)) << error;
  std::string log;
  // rsvg-convert renders at the document's width and height, so the PNG must be 13 × 9, one pixel
  // per picture pixel.
  int status = RunCommand("rsvg-convert -f png -o " + folder.Path("cover.png") + " " +
                              source.targetPath + " 2>&1",
                          &log);
  ASSERT_EQ(status, 0) << "rsvg-convert failed: " << log;
  Raster raster;
  ASSERT_TRUE(ReadPng(folder.Path("cover.png"), raster));
  ASSERT_EQ(raster.width, 13);
  ASSERT_EQ(raster.height, 9);
  // The black hole covers x 2 to 3 and y 1 to 2 inside the red quadrant; the quadrants split at x
  // = 6 and y = 4.
  auto expected = [](int x, int y) {
    if (y < 4) {
      if (x >= 2 && x < 4 && y >= 1 && y < 3) return Rgb(0, 0, 0);
      return x < 6 ? Rgb(200, 0, 0) : Rgb(0, 200, 0);
    }
    return x < 6 ? Rgb(0, 0, 200) : Rgb(200, 200, 0);
  };
  for (int y = 0; y < raster.height; ++y) {
    for (int x = 0; x < raster.width; ++x) {
      const uint8_t* pixel = raster.At(x, y);
      PwColour want = expected(x, y);
      // An alpha below 255 means no path fully covered the pixel, a gap between regions.
      ASSERT_EQ(pixel[3], 255) << "uncovered pixel " << x << "," << y;
      ASSERT_EQ(pixel[0], want.red) << x << "," << y;
      ASSERT_EQ(pixel[1], want.green) << x << "," << y;
      ASSERT_EQ(pixel[2], want.blue) << x << "," << y;
    }
  }
}
