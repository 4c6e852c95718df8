// From pixels to an SVG file: a picture of flat shapes is traced, its outline tree checked for
// regions, colours and nesting, and the SVG rendered by rsvg-convert compared with the raster.
#include <cstdlib>
#include <map>

#include "ferrow/ferrow.h"
#include "imageio/bmp/bmp_file.h"
#include "tests/app/engine_fixture.h"

namespace {

constexpr uint32_t White = 0xFFFFFF, Blue = 0x2040C0, Yellow = 0xF0C020, Red = 0xD02020,
                   Green = 0x20A050;

TestImage shapes() {
  TestImage image(120, 90, White);
  image.fillRect(10, 10, 49, 49, Blue);
  image.fillRect(20, 20, 39, 39, Yellow);  // inside the blue square
  image.fillDisc(85, 35, 22, Red);
  image.fillDisc(85, 35, 9, White);        // a hole in the red disc
  image.fillRect(15, 62, 104, 79, Green);
  return image;
}

uint32_t colourOf(const PwCtree& record) {
  return uint32_t{record.colour.red} << 16 | uint32_t{record.colour.green} << 8 |
         record.colour.blue;
}

// Colour of every drawable record and the colour of the drawable record it lies under.
std::multimap<uint32_t, uint32_t> nesting(PwCtree* root) {
  std::multimap<uint32_t, uint32_t> parentOf;
  std::vector<const PwCtree*> drawableAt(64, nullptr);
  walkTree(root, [&](PwCtree* record, int depth) {
    if (depth >= 64) return;
    drawableAt[depth] = record->isGroup == 0 ? record : nullptr;
    if (record->isGroup != 0) return;
    const PwCtree* above = nullptr;
    for (int d = depth - 1; d >= 0 && !above; --d) above = drawableAt[d];
    parentOf.emplace(colourOf(*record), above ? colourOf(*above) : 0xFFFFFFFFu);
  });
  return parentOf;
}

int maxChannelDifference(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 24; shift += 8)
    worst = std::max(worst, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
  return worst;
}

TEST_F(EngineTest, FlatShapesTraceIntoNestedRegionsAndRenderBack) {
  open(shapes());
  ASSERT_EQ(engine->stage(), StageCleaned);
  const std::string raster = folder.file("cleaned.bmp");
  ASSERT_TRUE(engine->SaveImageAs(raster)) << engine->lastError();
  engine->BuildCurves();
  ASSERT_EQ(engine->stage(), StageCurves);

  const auto parentOf = nesting(engine->outlineTree());
  EXPECT_EQ(parentOf.count(Blue), 1u);
  EXPECT_EQ(parentOf.count(Yellow), 1u);
  EXPECT_EQ(parentOf.count(Red), 1u);
  EXPECT_EQ(parentOf.count(Green), 1u);
  EXPECT_EQ(parentOf.count(White), 2u);  // the background and the disc's hole
  EXPECT_EQ(parentOf.find(Yellow)->second, Blue);
  EXPECT_EQ(parentOf.find(Blue)->second, White);
  EXPECT_EQ(parentOf.find(Green)->second, White);
  EXPECT_EQ(parentOf.find(Red)->second, White);
  bool holeUnderRed = false;
  for (auto [it, end] = parentOf.equal_range(White); it != end; ++it)
    holeUnderRed = holeUnderRed || it->second == Red;
  EXPECT_TRUE(holeUnderRed);

  const std::string svg = folder.file("shapes.svg");
  ASSERT_TRUE(engine->SaveImageAs(svg)) << engine->lastError();
  const std::string png = folder.file("rendered.png");
  const std::string command = "rsvg-convert -b white -o '" + png + "' '" + svg + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  HBITMAP rendered = nullptr, cleaned = nullptr;
  int32_t w = 0, h = 0, count = 0, cw = 0, ch = 0, colours = 0, resolution = 0;
  void* renderedPixels = nullptr;
  uint32_t* cleanedPixels = nullptr;
  RgbQuad palette[256];
  std::string error;
  ASSERT_TRUE(png_loadPngFile(&rendered, &w, &h, &renderedPixels, png.c_str(), &count));
  ASSERT_TRUE(LoadBmpFile(raster, cleaned, cleanedPixels, cw, ch, palette, colours, resolution,
                          error));
  ASSERT_EQ(w, cw);
  ASSERT_EQ(h, ch);
  int differing = 0;
  for (int64_t i = 0; i < int64_t{w} * h; ++i)
    if (maxChannelDifference(static_cast<uint32_t*>(renderedPixels)[i], cleanedPixels[i]) > 64)
      ++differing;
  EXPECT_LT(differing, w * h / 100) << differing << " of " << w * h << " pixels differ";
  DeleteBitmap(rendered);
  DeleteBitmap(cleaned);
}

}  // namespace
