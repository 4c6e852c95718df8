// The processing pipeline: stages, colour analysis, reduction, vectorisation, display palettes.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/last_settings.h"
#include "tests/app/engine_fixture.h"

namespace {

// Nine colours far apart in every channel mix.
const uint32_t NineColours[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF,
                                0xFFFF00, 0x00FFFF, 0xFF00FF, 0x808080};

// The nine colours scattered in blocks of `block` x `block` pixels.
TestImage nineColourBlocks(int32_t width, int32_t height, int32_t block) {
  TestImage image(width, height);
  uint32_t seed = 7;
  for (int32_t top = 0; top < height; top += block)
    for (int32_t left = 0; left < width; left += block) {
      seed = seed * 1103515245u + 12345u;
      image.fillRect(left, top, std::min(left + block, width) - 1,
                     std::min(top + block, height) - 1, NineColours[(seed >> 16) % 9]);
    }
  return image;
}

TEST_F(EngineTest, AutoProcessOnAPhotoEndsWithCurves) {
  open(photoLike(160, 120));
  EXPECT_EQ(engine->stage(), StageLoaded);
  ASSERT_TRUE(engine->AutoProcess());
  EXPECT_EQ(engine->stage(), StageCurves);
  EXPECT_EQ(engine->imageKind(), KindCurves);
  ASSERT_NE(engine->outlineTree(), nullptr);
  int drawable = 0;
  walkTree(engine->outlineTree(), [&](PwCtree* record, int) {
    EXPECT_GE(record->pointCount, 0);
    if (record->isGroup == 0) ++drawable;
  });
  EXPECT_GT(drawable, 1);
  EXPECT_EQ(engine->pixels(), nullptr);
  EXPECT_NE(engine->indexedBitmap(), nullptr);
}

TEST_F(EngineTest, VectorisingDoesNothingWithoutCleanupOnAPhoto) {
  open(photoLike(80, 60));
  engine->settings().autoCleanup = 0;
  ASSERT_TRUE(engine->AutoProcess());
  EXPECT_EQ(engine->stage(), StageReduced);
  EXPECT_EQ(engine->outlineTree(), nullptr);
}

TEST_F(EngineTest, ColourAnalysisOnOpening) {
  struct Case { int colours; int32_t stage; bool vectorisable; };
  const Case cases[] = {{12, StageCleaned, true}, {100, StageCleaned, true},
                        {101, StageLoaded, false}};
  for (const Case& c : cases) {
    open(flatBands(1010, 40, c.colours));
    EXPECT_EQ(engine->stage(), c.stage) << c.colours;
    EXPECT_EQ(engine->isEnabled(Command::Vectorise), c.vectorisable) << c.colours;
    EXPECT_EQ(engine->colourCount(), c.vectorisable ? c.colours : 0) << c.colours;
  }
}

TEST_F(EngineTest, FewColoursInShortRunsAreNotAFlatDrawing) {
  open(nineColourBlocks(200, 100, 1));  // 9 colours, but mean run length under 2
  EXPECT_EQ(engine->stage(), StageLoaded);
  EXPECT_FALSE(engine->indexedOnLoad());
}

TEST_F(EngineTest, FlatDrawingIsVectorisedAtOnce) {
  open(flatBands(64, 48, 12));
  engine->BuildCurves();
  EXPECT_EQ(engine->stage(), StageCurves);
  EXPECT_EQ(engine->imageKind(), KindCurves);
  EXPECT_FALSE(engine->isEnabled(Command::Vectorise));
  EXPECT_TRUE(engine->isEnabled(Command::SaveVector));
}

TEST_F(EngineTest, OptimizedReductionKeepsTheCountFoundAndLastSettingsHoldIt) {
  open(flatBands(180, 90, 9));
  engine->settings().maxColours = 40;
  ASSERT_TRUE(engine->ReduceColours());
  EXPECT_EQ(engine->stage(), StageReduced);
  EXPECT_EQ(engine->colourCount(), 9);
  EXPECT_EQ(engine->settings().maxColours, 9);
  engine.reset();  // the end of the engine saves "last.stg"
  CProcessSettings last;
  loadLastSettings(last);
  EXPECT_EQ(last.maxColours, 9);
}

TEST_F(EngineTest, WithoutOptimizeTheMaximumNeverExceedsTheColoursFound) {
  open(flatBands(180, 90, 9));
  engine->settings().optimize = 0;
  engine->settings().maxColours = 200;
  ASSERT_TRUE(engine->ReduceColours());
  EXPECT_EQ(engine->colourCount(), 9);
  engine->settings().maxColours = 4;
  open(flatBands(180, 90, 9));
  ASSERT_TRUE(engine->ReduceColours());
  EXPECT_EQ(engine->colourCount(), 4);
}

TEST_F(EngineTest, DimmedPaletteLightensAndNormalRestores) {
  TestImage image(40, 30, 0xFFFFFF);
  image.fillRect(10, 10, 25, 20, 0x000000);
  open(image);
  engine->BuildCurves();
  ASSERT_NE(engine->outlineTree(), nullptr);
  ASSERT_TRUE(engine->ApplyDimmedPalette());
  const RgbQuad white = engine->displayPalette()[0];
  const RgbQuad black = engine->displayPalette()[1];
  EXPECT_EQ(white.red, 255);
  EXPECT_EQ(white.blue, 255);
  EXPECT_EQ(black.red, 170);
  EXPECT_EQ(black.green, 170);
  EXPECT_EQ(black.blue, 170);
  ASSERT_TRUE(engine->ApplyNormalPalette());
  EXPECT_EQ(engine->displayPalette()[1].red, 0);
}

TEST_F(EngineTest, CurvesAreFlippedIntoTheLattice) {
  TestImage image(40, 30, 0xFFFFFF);
  image.fillRect(5, 3, 14, 8, 0x0000FF);  // near the top of the picture
  open(image);
  engine->BuildCurves();
  ASSERT_NE(engine->outlineTree(), nullptr);
  bool sawSquare = false;
  walkTree(engine->outlineTree(), [&](PwCtree* record, int) {
    if (record->isGroup != 0 || record->colour.blue != 255 || record->colour.red != 0) return;
    sawSquare = true;
    for (int32_t i = 0; i < record->pointCount; ++i) {
      // After the flip y grows downwards: the square's top row sits near y = 3 + 1.
      EXPECT_GE(record->points[i].y, 3.0);
      EXPECT_LE(record->points[i].y, 10.0);
    }
  });
  EXPECT_TRUE(sawSquare);
}

TEST_F(EngineTest, StepsNeedAnImage) {
  EXPECT_FALSE(engine->Shape());
  EXPECT_FALSE(engine->ReduceColours());
  EXPECT_FALSE(engine->Cleanup());
  engine->BuildCurves();
  EXPECT_EQ(engine->stage(), StageEmpty);
  EXPECT_FALSE(engine->isEnabled(Command::Shape));
}

}  // namespace
