// Step snapshots, undo with its question, edit records and the switch to the original image.
#include <filesystem>

#include "tests/app/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint32_t> pixelsOf(const CImageProcessor& engine) {
  const uint32_t* p = engine.pixels();
  return p ? std::vector<uint32_t>(p, p + size_t(engine.width()) * engine.height())
           : std::vector<uint32_t>{};
}

void pencil(CImageProcessor& engine, int32_t index, uint32_t value) {
  ASSERT_TRUE(engine.addEditRecord(
      std::make_unique<PixelEditRecord>(engine, index, engine.pixels()[index])));
  engine.pixels()[index] = value;
}

TEST_F(EngineTest, UndoAfterColourReductionReturnsToStageThree) {
  open(photoLike(64, 48));
  const auto before = pixelsOf(*engine);
  EXPECT_FALSE(engine->CanUndo());
  ASSERT_TRUE(engine->ReduceColours());
  EXPECT_NE(pixelsOf(*engine), before);
  EXPECT_TRUE(engine->CanUndo());
  EXPECT_EQ(engine->RestorePreviousStep(), -1);
  EXPECT_EQ(engine->stage(), StagePaletteFound);
  EXPECT_EQ(pixelsOf(*engine), before);
  EXPECT_FALSE(engine->CanUndo());
  EXPECT_TRUE(ui.questions.empty());
}

TEST_F(EngineTest, UndoingVectorisationBringsTheRasterBack) {
  open(flatBands(64, 48, 5));
  const auto before = pixelsOf(*engine);
  engine->BuildCurves();
  ASSERT_EQ(engine->stage(), StageCurves);
  engine->RestorePreviousStep();
  EXPECT_EQ(engine->stage(), StageCleaned);
  EXPECT_EQ(engine->imageKind(), KindRaster);
  EXPECT_EQ(engine->outlineTree(), nullptr);
  EXPECT_EQ(pixelsOf(*engine), before);
  engine->BuildCurves();  // the kept extraction state still works
  EXPECT_EQ(engine->stage(), StageCurves);
}

TEST_F(EngineTest, EditsAreUndoneOneByOneThenTheQuestionIsAsked) {
  open(photoLike(32, 24));
  ASSERT_TRUE(engine->ReduceColours());
  const auto reduced = pixelsOf(*engine);
  pencil(*engine, 5, 0x123456);
  pencil(*engine, 9, 0x654321);
  EXPECT_EQ(engine->RestorePreviousStep(), 9);
  EXPECT_EQ(engine->RestorePreviousStep(), 5);
  EXPECT_EQ(pixelsOf(*engine), reduced);
  EXPECT_TRUE(ui.questions.empty());

  ui.answers = {false};  // Cancel keeps the step
  EXPECT_EQ(engine->RestorePreviousStep(), -1);
  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(ui.questions[0], "返回到上一步的图像状态?");
  EXPECT_EQ(engine->stage(), StageReduced);

  EXPECT_EQ(engine->RestorePreviousStep(), -1);  // OK this time
  EXPECT_EQ(ui.questions.size(), 2u);
  EXPECT_EQ(engine->stage(), StagePaletteFound);
}

TEST_F(EngineTest, EditRecordList) {
  open(photoLike(40, 30));
  // A repeated edit of the same pixel with the same previous value keeps one record.
  const uint32_t old = engine->pixels()[3];
  ASSERT_TRUE(engine->addEditRecord(std::make_unique<PixelEditRecord>(*engine, 3, old)));
  ASSERT_TRUE(engine->addEditRecord(std::make_unique<PixelEditRecord>(*engine, 3, old)));
  EXPECT_EQ(engine->editRecords().size(), 1u);
  EXPECT_TRUE(engine->editsMade());

  // The 1001st record pushes out the oldest.
  engine->clearEditRecords();
  for (int32_t i = 0; i < 1001; ++i)
    ASSERT_TRUE(engine->addEditRecord(std::make_unique<PixelEditRecord>(*engine, i, 0u)));
  ASSERT_EQ(engine->editRecords().size(), 1000u);
  EXPECT_EQ(static_cast<const PixelEditRecord&>(engine->editRecords().at(0)).pixelIndex(), 1);

  // Records that cannot apply are dropped; a null record is ignored.
  EXPECT_FALSE(engine->addEditRecord(std::make_unique<PixelEditRecord>(*engine, 1200, 0u)));
  EXPECT_FALSE(engine->addEditRecord(nullptr));
  EXPECT_EQ(engine->editRecords().size(), 1000u);
}

TEST_F(EngineTest, RegionRecords) {
  open(photoLike(40, 30));
  const auto original = pixelsOf(*engine);

  auto outside = std::make_unique<RegionEditRecord>(*engine);
  EXPECT_FALSE(outside->setRectangle(0, 0, 40, 5));

  // A small rectangle keeps its pixels in memory.
  auto small = std::make_unique<RegionEditRecord>(*engine);
  ASSERT_TRUE(small->setRectangle(2, 3, 10, 7));
  ASSERT_TRUE(engine->addEditRecord(std::move(small)));
  for (int32_t y = 3; y <= 7; ++y)
    for (int32_t x = 2; x <= 10; ++x) engine->pixels()[size_t(29 - y) * 40 + x] = 0;
  EXPECT_EQ(engine->RestorePreviousStep(), -1);
  EXPECT_EQ(pixelsOf(*engine), original);

  // Without a rectangle the whole image goes to "state.tmp", removed with the record; a new
  // region record releases the old one and everything older, keeping later records.
  const std::string stateTmp = engine->stateFolder() + "/state.tmp";
  ASSERT_TRUE(engine->addEditRecord(std::make_unique<RegionEditRecord>(*engine)));
  EXPECT_TRUE(fs::exists(stateTmp));
  std::fill(engine->pixels(), engine->pixels() + 40 * 30, 0u);
  pencil(*engine, 0, 7);
  ASSERT_TRUE(engine->addEditRecord(std::make_unique<RegionEditRecord>(*engine)));
  ASSERT_EQ(engine->editRecords().size(), 2u);
  EXPECT_EQ(engine->editRecords().at(0).kind(), EditPixel);
  EXPECT_EQ(engine->editRecords().at(1).kind(), EditRegion);
  engine->clearEditRecords();
  EXPECT_FALSE(fs::exists(stateTmp));
}

TEST_F(EngineTest, PaletteRecordSetsAndClearsThePaletteEdit) {
  open(photoLike(32, 24));
  ASSERT_TRUE(engine->ReduceColours());
  const RgbQuad first = engine->palette()[0];
  const int32_t count = engine->colourCount();
  ASSERT_TRUE(engine->addEditRecord(std::make_unique<PaletteEditRecord>(*engine)));
  EXPECT_TRUE(engine->paletteEditActive());
  EXPECT_FALSE(engine->isEnabled(Command::Shape));
  engine->palette()[0] = RgbQuad{1, 2, 3, 0};
  engine->setColourCount(count + 1);
  engine->RestorePreviousStep();
  EXPECT_FALSE(engine->paletteEditActive());
  EXPECT_EQ(engine->palette()[0].blue, first.blue);
  EXPECT_EQ(engine->colourCount(), count);
}

TEST_F(EngineTest, SwitchShowsTheOriginalAndReplaysItsEdits) {
  const std::string path = open(photoLike(40, 30));
  const auto original = pixelsOf(*engine);
  ASSERT_TRUE(engine->ReduceColours());
  const auto reduced = pixelsOf(*engine);
  ASSERT_TRUE(engine->isEnabled(Command::Switch));

  engine->SwitchImage();
  EXPECT_FALSE(engine->showingProcessed());
  EXPECT_EQ(pixelsOf(*engine), original);
  EXPECT_EQ(engine->stage(), StageReduced);
  EXPECT_TRUE(fs::exists(engine->stateFolder() + "/switchTmp.tmp"));

  // Edits on the original are pending; undo takes the newest back.
  engine->addPendingEdit(0x111111, 4);
  engine->addPendingEdit(0x222222, 6);
  engine->addPendingEdit(0x333333, 8);
  EXPECT_TRUE(engine->CanUndo());
  EXPECT_EQ(engine->RestorePreviousStep(), 8);
  EXPECT_EQ(engine->pendingEditCount(), 2u);

  engine->SwitchImage();
  EXPECT_TRUE(engine->showingProcessed());
  EXPECT_EQ(engine->stage(), StageReduced);
  auto expected = reduced;
  expected[4] = 0x111111;
  expected[6] = 0x222222;
  EXPECT_EQ(pixelsOf(*engine), expected);
  EXPECT_EQ(engine->pendingEditCount(), 0u);
  ASSERT_EQ(engine->editRecords().size(), 2u);
  EXPECT_EQ(engine->RestorePreviousStep(), 6);
  EXPECT_EQ(engine->RestorePreviousStep(), 4);
  EXPECT_EQ(pixelsOf(*engine), reduced);
}

TEST_F(EngineTest, SwitchAfterVectorisingComesBackToTheCurves) {
  open(flatBands(48, 32, 4));
  engine->BuildCurves();
  ASSERT_EQ(engine->stage(), StageCurves);
  engine->SwitchImage();
  EXPECT_FALSE(engine->showingProcessed());
  EXPECT_NE(engine->pixels(), nullptr);
  EXPECT_TRUE(engine->CanUndo());
  engine->RestorePreviousStep();  // switches back first
  EXPECT_TRUE(engine->showingProcessed());
}

TEST_F(EngineTest, SwitchWithTheOriginalGoneKeepsTheProcessedImage) {
  const std::string path = open(photoLike(40, 30));
  ASSERT_TRUE(engine->ReduceColours());
  const auto reduced = pixelsOf(*engine);
  fs::remove(path);
  engine->SwitchImage();
  EXPECT_TRUE(engine->showingProcessed());
  EXPECT_EQ(pixelsOf(*engine), reduced);
  EXPECT_NE(engine->lastError().find(path), std::string::npos);
}

TEST_F(EngineTest, SnapshotFilesArePrivateAndRemovedAtTheEnd) {
  open(photoLike(32, 24));
  ASSERT_TRUE(engine->Shape());
  const std::string stateFolder = engine->stateFolder();
  ASSERT_FALSE(stateFolder.empty());
  for (const char* name : {"bmp.sto", "bmp.pal", "state.sto"})
    EXPECT_TRUE(fs::exists(stateFolder + "/" + name)) << name;
  EXPECT_EQ(fs::file_size(stateFolder + "/bmp.pal"), 1028u);
  EXPECT_EQ(fs::file_size(stateFolder + "/state.sto"), 172u);

  ScriptedUi otherUi;
  CImageProcessor other(otherUi);
  EXPECT_NE(other.stateFolder(), stateFolder);

  engine.reset();
  EXPECT_FALSE(fs::exists(stateFolder));
}

TEST_F(EngineTest, WithoutSnapshotsNothingIsWritten) {
  CImageProcessor quiet(ui, EngineOptions{.writeSnapshots = false, .useLastSettings = false});
  const std::string path = folder.file("p.bmp");
  ASSERT_TRUE(writeBmp(path, photoLike(32, 24)));
  ASSERT_TRUE(quiet.OpenImageFile(path));
  ASSERT_TRUE(quiet.AutoProcess());
  EXPECT_EQ(quiet.stage(), StageCurves);
  EXPECT_TRUE(quiet.stateFolder().empty());
  EXPECT_FALSE(quiet.CanUndo());
}

}  // namespace
