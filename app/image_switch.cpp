// Switching between the processed image and the original image file, and replaying the edits
// made on the original as undoable pixel records of the processed image.
#include "app/image_processor.h"
#include "imageio/dib/dib_toolkit.h"

void CImageProcessor::SwitchImage() {
  if (showingProcessed_) {
    if (indexedBitmap_) {
      releaseWorking();
      workingBitmap_ = ExpandToWorking(indexedBitmap_, palette_, &pixels_, nullptr, nullptr);
      deleteIndexed();
    }
    switchSnapshot_.reset();
    const int32_t stage = stage_;
    std::unique_ptr<CStepSnapshot> kept = std::move(stepSnapshot_);
    const bool saved = folder_ && SaveStepState(stage, "switchTmp", true);
    switchSnapshot_ = std::move(stepSnapshot_);
    stepSnapshot_ = std::move(kept);
    if (!saved) return;
    const int32_t colourCount = colourCount_;
    if (!loadByExtension(sourcePath_)) {
      // The original file cannot be read: the processed image stays shown as it was.
      switchSnapshot_.reset();
      if (stage == StageCurves && makeIndexed()) releaseWorking();
      return;
    }
    colourCount_ = colourCount;
    stage_ = stage;
    showingProcessed_ = false;
    return;
  }
  if (!stepSnapshot_ || !workingBitmap_ || !switchSnapshot_) return;
  if (!readSnapshot(*switchSnapshot_)) return;
  showingProcessed_ = true;
  if (stage_ == StageCurves) {
    makeIndexed();
    releaseWorking();
    if (displayMode_ == DisplayDimmed) ApplyDimmedPalette();
  }
  ApplyPendingEdits();
}

void CImageProcessor::ApplyPendingEdits() {
  if (pendingEdits_.empty()) return;
  releaseHandle();
  const int64_t count = int64_t{width_} * height_;
  for (const auto& [value, index] : pendingEdits_) {
    if (!pixels_ || index < 0 || index >= count) continue;
    addEditRecord(std::make_unique<PixelEditRecord>(*this, index, pixels_[index]));
    pixels_[index] = value;
  }
  pendingEdits_.clear();
}
