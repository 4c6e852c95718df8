// Opening and saving: failed loads keep the open image, the large-image question, save results,
// the atomic overwrite of the opened file, PNG width and resizing.
#include <bit>
#include <filesystem>
#include <cstring>
#include <fstream>

#include "imageio/dib/dib_toolkit.h"

#include "ferrow/ferrow.h"
#include "tests/app/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(EngineTest, FailedLoadKeepsTheOpenImageAndSaysWhy) {
  const std::string good = open(flatBands(40, 30, 3));
  const std::vector<uint32_t> before(engine->pixels(), engine->pixels() + 40 * 30);
  const std::string bad = folder.file("broken.bmp");
  std::ofstream(bad, std::ios::binary) << "BM not really a bitmap";
  const std::string cases[] = {bad, folder.file("missing.png"), folder.file("picture.gif")};
  for (const std::string& path : cases) {
    if (path.ends_with(".gif")) std::ofstream(path) << "GIF89a";
    EXPECT_FALSE(engine->OpenImageFile(path)) << path;
    EXPECT_NE(engine->lastError().find(path), std::string::npos) << engine->lastError();
    EXPECT_EQ(engine->sourcePath(), good);
    EXPECT_EQ(engine->stage(), StageCleaned);
    ASSERT_NE(engine->pixels(), nullptr);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), engine->pixels()));
  }
}

TEST_F(EngineTest, LargeImagesAskFirst) {
  struct Case { int32_t width, height; bool asks; };
  const Case cases[] = {{2000, 2000, true}, {1999, 2000, false}};
  for (const Case& c : cases) {
    ui.questions.clear();
    const std::string path = folder.file("large.bmp");
    ASSERT_TRUE(writeBmp(path, TestImage(c.width, c.height, 0x102030)));
    ui.answers = {false};
    const bool opened = engine->OpenWithSizeCheck(path);
    EXPECT_EQ(opened, !c.asks);
    ASSERT_EQ(ui.questions.size(), c.asks ? 1u : 0u);
    if (c.asks) {
      EXPECT_NE(ui.questions[0].find(" 4.0 M"), std::string::npos) << ui.questions[0];
      EXPECT_EQ(engine->stage(), StageEmpty);  // No leaves the document as it was
    }
  }
  // A PNG is sized through Ferrow's header-only probe.
  const std::string png = folder.file("large.png");
  uint32_t* bits = nullptr;
  HBITMAP large = CreateWorkingBitmap(2000, 2000, 2834, &bits);
  ASSERT_NE(large, nullptr);
  const RgbQuad black{};
  ASSERT_TRUE(png_savePngFilePaletted(png.c_str(), large, &black, 1));
  DeleteBitmap(large);
  ui.questions.clear();
  ui.answers = {false};
  EXPECT_FALSE(engine->OpenWithSizeCheck(png));
  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_NE(ui.questions[0].find(" 4.0 M"), std::string::npos) << ui.questions[0];
}

TEST_F(EngineTest, SaveAsReportsTheWritersResult) {
  open(flatBands(40, 30, 3));
  EXPECT_TRUE(engine->SaveImageAs(folder.file("copy.bmp"))) << engine->lastError();
  const std::string unwritable = folder.file("no/such/folder/copy.bmp");
  EXPECT_FALSE(engine->SaveImageAs(unwritable));
  EXPECT_NE(engine->lastError().find(unwritable), std::string::npos) << engine->lastError();

  EXPECT_FALSE(engine->SaveImageAs(folder.file("copy.xyz")));
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.back(), " unexpected file type");

  EXPECT_FALSE(engine->SaveImageAs(folder.file("curves.svg")));  // not vectorised yet
  EXPECT_FALSE(fs::exists(folder.file("curves.svg")));
}

TEST_F(EngineTest, SaveOverTheOpenedFileIsAtomic) {
  const std::string path = folder.file("photo.png");
  {
    // A paletted PNG of 200 colours: too many for the colour analysis at opening.
    const TestImage bands = flatBands(200, 10, 200);
    uint32_t* pixels = nullptr;
    HBITMAP bitmap = CreateWorkingBitmap(200, 10, 2834, &pixels);
    std::copy(bands.pixels.begin(), bands.pixels.end(), pixels);
    RgbQuad palette[256] = {};
    for (int i = 0; i < 200; ++i) palette[i] = std::bit_cast<RgbQuad>(bands.pixels[size_t(i)]);
    ASSERT_TRUE(png_savePngFilePaletted(path.c_str(), bitmap, palette, 200));
    DeleteBitmap(bitmap);
  }
  ASSERT_TRUE(engine->OpenImageFile(path));
  ASSERT_LE(engine->colourCount(), 0);
  const std::string original = slurp(path);

  // A PNG needs a palette: the reopened image has too many colours to get one at opening, so
  // the save fails and the file stays exactly as it was, with no temporary file beside it.
  EXPECT_FALSE(engine->SaveOverOpened());
  EXPECT_FALSE(engine->lastError().empty());
  EXPECT_EQ(slurp(path), original);
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);

  ASSERT_TRUE(engine->ReduceColours());
  EXPECT_TRUE(engine->SaveOverOpened()) << engine->lastError();
  EXPECT_NE(slurp(path), original);

  engine->Cleanup();
  engine->BuildCurves();
  EXPECT_FALSE(engine->SaveOverOpened());
  EXPECT_EQ(ui.messages.back(), "Use \"Save as\" command");
}

TEST_F(EngineTest, PngKeepsAnUnalignedWidth) {
  TestImage image(13, 5, 0xFFFFFF);
  for (int32_t y = 0; y < 5; ++y) image.at(12, y) = 0xFF0000;
  open(image);
  const std::string path = folder.file("wide.png");
  ASSERT_TRUE(engine->SavePng(path)) << engine->lastError();
  HBITMAP bitmap = nullptr;
  int32_t w = 0, h = 0, count = 0;
  void* pixels = nullptr;
  ASSERT_TRUE(png_loadPngFile(&bitmap, &w, &h, &pixels, path.c_str(), &count));
  EXPECT_EQ(w, 13);
  EXPECT_EQ(h, 5);
  const auto* p = static_cast<const uint32_t*>(pixels);
  EXPECT_EQ(p[11] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(p[12] & 0xFFFFFF, 0xFF0000u);
  DeleteBitmap(bitmap);

  open(photoLike(120, 5));  // over 100 colours, so no palette: nothing written
  ASSERT_LE(engine->colourCount(), 0);
  EXPECT_FALSE(engine->SavePng(folder.file("none.png")));
  EXPECT_FALSE(fs::exists(folder.file("none.png")));
}

TEST_F(EngineTest, ResizeResamplesAndSetsTheResolution) {
  open(flatBands(30, 10, 3));
  ASSERT_TRUE(engine->isEnabled(Command::ImageSize));
  ASSERT_TRUE(engine->ResizeImage(60, 20, 300));
  EXPECT_EQ(engine->width(), 60);
  EXPECT_EQ(engine->height(), 20);
  EXPECT_EQ(engine->resolution(), 11808);
  EXPECT_EQ(engine->currentSize(), std::make_pair(60, 20));
  EXPECT_EQ(engine->originalSize(), std::make_pair(30, 10));
  engine->BuildCurves();  // the extraction state of the old size is not reused
  EXPECT_EQ(engine->stage(), StageCurves);
  EXPECT_FALSE(engine->ResizeImage(0, 20, 72));
}

}  // namespace
