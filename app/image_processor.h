// The document's engine: the working raster, its palette, the settings, the outline tree and the
// undo state, and the processing steps that take an image from pixels to Bezier outlines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/edit_records.h"
#include "app/engine_ui.h"
#include "app/process_settings.h"
#include "app/step_snapshot.h"
#include "app/user_folders.h"
#include "outline/pwctree.h"
#include "platform/dib_section.h"
#include "skarn/skarn.h"

enum Stage : int32_t {
  StageEmpty = 0,
  StageLoaded = 1,
  StageShaped = 2,
  StagePaletteFound = 3,
  StageReduced = 4,
  StageCleaned = 5,
  StageCurves = 6,
};
enum ImageKind : int32_t { KindNone = 0, KindRaster = 1, KindCurves = 2 };
enum DisplayMode : int32_t { DisplayNormal = 1, DisplayDimmed = 2, DisplayHidden = 3 };

// Commands whose enabling the engine decides.
enum class Command {
  Shape, ReduceColours, AutoProcess, Cleanup, Vectorise, Undo, ImageDimmed, Switch, Reload,
  SaveVector, SavePng, SaveJpg, SaveBmp, Save, ImageSize, OpenFromEditor,
};

// How an engine keeps its state on disk.
struct EngineOptions {
  // Without snapshots no snapshot file is ever written and nothing can be undone.
  bool writeSnapshots = true;
  // Load "last.stg" at creation and save it at the end; otherwise start from the defaults.
  bool useLastSettings = true;
};

class CImageProcessor {
 public:
  // `ui` must outlive the processor. The command-line tracer runs without snapshots and
  // without "last.stg".
  explicit CImageProcessor(EngineUi& ui, EngineOptions options = {});
  // Releases everything and deletes every snapshot file.
  ~CImageProcessor();
  CImageProcessor(const CImageProcessor&) = delete;
  CImageProcessor& operator=(const CImageProcessor&) = delete;

  // Processing steps.
  bool Shape();
  bool ReduceColours();
  int32_t FindPalette(RgbQuad* palette);
  bool MapColours(const RgbQuad* palette, int32_t count);
  bool Cleanup();
  void BuildCurves();
  bool AutoProcess();
  bool AnalyseColours(bool strict);
  bool ApplyDimmedPalette();
  bool ApplyNormalPalette();

  // Step snapshots, undo, edit records and switching.
  bool SaveStepState(int32_t stage, const char* baseName, bool write);
  int32_t RestorePreviousStep();
  bool CanUndo() const;
  void SwitchImage();
  void ApplyPendingEdits();
  int32_t imageKind() const;
  void setImageKind(int32_t kind);
  bool addEditRecord(std::unique_ptr<CEditRecord> record);
  void clearEditRecords();
  void addPendingEdit(uint32_t value, int32_t pixelIndex);
  size_t pendingEditCount() const { return pendingEdits_.size(); }
  int32_t removeNewestPendingEdit();

  // Files. On failure lastError() says why, naming the file.
  bool OpenImageFile(const std::string& path);
  bool OpenWithSizeCheck(const std::string& path);
  bool SaveImageAs(const std::string& path);
  bool SaveOverOpened();
  bool SavePng(const std::string& path);
  bool ResizeImage(int32_t newWidth, int32_t newHeight, int32_t pixelsPerInch);
  const std::string& lastError() const { return lastError_; }

  bool isEnabled(Command command) const;

  // State.
  int32_t stage() const { return stage_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int32_t resolution() const { return resolution_; }
  uint32_t* pixels() { return pixels_; }
  const uint32_t* pixels() const { return pixels_; }
  HBITMAP workingBitmap() const { return workingBitmap_; }
  HBITMAP indexedBitmap() const { return indexedBitmap_; }
  RgbQuad* palette() { return palette_; }
  const RgbQuad* palette() const { return palette_; }
  const RgbQuad* displayPalette() const { return displayPalette_; }
  int32_t colourCount() const { return colourCount_; }
  void setColourCount(int32_t count) { colourCount_ = count; }
  PwCtree* outlineTree() const { return outlineTree_; }
  RgbQuad backgroundColour() const { return backgroundColour_; }
  CProcessSettings& settings() { return settings_; }
  const CProcessSettings& settings() const { return settings_; }
  const std::string& sourcePath() const { return sourcePath_; }
  bool indexedOnLoad() const { return indexedOnLoad_; }
  bool cleaned() const { return cleaned_; }
  bool showingProcessed() const { return showingProcessed_; }
  bool paletteEditActive() const { return paletteEditActive_; }
  void setPaletteEditActive(bool active) { paletteEditActive_ = active; }
  bool editsMade() const { return editsMade_; }
  int32_t displayMode() const { return displayMode_; }
  void setDisplayMode(int32_t mode) { displayMode_ = mode; }
  int32_t illustratorVariant() const { return illustratorVariant_; }
  void setIllustratorVariant(int32_t variant) { illustratorVariant_ = variant; }
  const EditUndoList& editRecords() const { return editUndoList_; }
  std::pair<int32_t, int32_t> originalSize() const { return originalSize_; }
  std::pair<int32_t, int32_t> currentSize() const { return currentSize_; }
  // The private folder of this engine's snapshot and switch files ("" when there is none).
  const std::string& stateFolder() const;
  EngineUi& ui() { return ui_; }

 private:
  friend class ProcessorFiles;

  SnapshotImage imageForSnapshot();
  void takeImage(const SnapshotImage& image);
  bool readSnapshot(CStepSnapshot& snapshot);
  void releaseHandle();
  void deleteIndexed();
  void freeOutlines();
  void releaseWorking();
  bool makeIndexed();
  bool buildOutlines();
  void resetAfterOpen();
  bool loadByExtension(const std::string& path);
  bool obtainHandle();
  // After a cleanup call: stage 5 and ready to vectorise, or back to the snapshot on failure.
  bool finishCleaning(bool extracted);
  bool saveInFormat(const std::string& path, const std::string& extension);

  EngineUi& ui_;
  EngineOptions options_;
  std::unique_ptr<PrivateFolder> folder_;

  bool indexedOnLoad_ = false;
  std::string sourcePath_;
  int32_t displayMode_ = DisplayNormal;
  bool showOutlines_ = true;
  int32_t width_ = 0;
  int32_t height_ = 0;
  uint32_t* pixels_ = nullptr;
  int32_t resolution_ = 2834;
  bool restoreAsked_ = false;
  bool editsMade_ = false;
  bool cleaned_ = false;
  HBITMAP workingBitmap_ = nullptr;
  HBITMAP indexedBitmap_ = nullptr;
  RgbQuad displayPalette_[256] = {};
  RgbQuad palette_[256] = {};
  RgbQuad dimmedPalette_[256] = {};
  int32_t colourCount_ = 0;
  bool paletteEditActive_ = false;
  PwCtree* outlineTree_ = nullptr;
  CProcessSettings settings_;
  SkarnHandle extractionHandle_ = nullptr;
  std::unique_ptr<CStepSnapshot> stepSnapshot_;
  std::unique_ptr<CStepSnapshot> switchSnapshot_;
  bool showingProcessed_ = true;
  int32_t stage_ = StageEmpty;
  EditUndoList editUndoList_;
  std::vector<std::pair<uint32_t, int32_t>> pendingEdits_;  // (pixel value, pixel index)
  bool snapshotWritten_ = false;
  int32_t paletteToolMode_ = 0;
  std::pair<int32_t, int32_t> originalSize_{-1, -1};
  std::pair<int32_t, int32_t> currentSize_{-1, -1};
  int32_t illustratorVariant_ = 0;
  bool fitGroups_ = true;
  RgbQuad backgroundColour_{255, 255, 255, 0};
  std::string lastError_;
};
