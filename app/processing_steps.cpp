// The four processing steps (shaping, colour reduction, cleanup, vectorisation) and the auto
// process that chains them. Each step saves the image first and returns to it on failure.
#include <algorithm>
#include <cstring>

#include "app/image_processor.h"
#include "halden/halden.h"
#include "imageio/dib/dib_toolkit.h"
#include "morvik/morvik.h"
#include "quenby/quenby.h"

bool CImageProcessor::Shape() {
  if (!pixels_) return false;
  // The snapshot is saved before fxrt changes the pixels in place. On failure it is read back, so
  // the image returns to its earlier state.
  SaveStepState(stage_, nullptr, true);
  if (!fxrt(pixels_, width_, height_, settings_.shapingParameter, settings_.edgeThreshold, true)) {
    RestorePreviousStep();
    return false;
  }
  stage_ = StageShaped;
  // Shaped pixels make the extraction handle, the colour count and both cleaned flags out of date,
  // so the image has to be reduced and cleaned again.
  releaseHandle();
  colourCount_ = 0;
  if (stepSnapshot_) stepSnapshot_->cleaned = false;
  indexedOnLoad_ = false;
  cleaned_ = false;
  return true;
}

int32_t CImageProcessor::FindPalette(RgbQuad* palette) {
  // Works only on the processed view. A result of 0 means no palette, and ReduceColours treats
  // that as failure.
  if (!pixels_ || !showingProcessed_) return 0;
  clearEditRecords();
  SaveStepState(stage_, nullptr, true);
  // pk fills the caller's 256-entry palette and returns how many colours it found. A result of 0
  // reads the snapshot back.
  const uint8_t found = pk(reinterpret_cast<uint32_t*>(palette), settings_.paletteTolerance,
                           pixels_, width_, height_, true);
  if (found == 0) {
    RestorePreviousStep();
    return 0;
  }
  stage_ = StagePaletteFound;
  return found;
}

bool CImageProcessor::ReduceColours() {
  RgbQuad local[256] = {};
  int32_t count = FindPalette(local);
  if (count == 0) return false;
  // Records the count that was found. MapColours then overwrites it with the count actually used.
  colourCount_ = count;
  // Without optimize the user's maximum applies, but never more colours than were found:
  // entries beyond the found count hold no colour of the image.
  if (!settings_.optimize) count = std::clamp(settings_.maxColours, 1, count);
  // Example: with 12 colours found, maxColours 16 maps to 12 and maxColours 5 maps to 5. With
  // optimize on, all 12 are used.
  return MapColours(local, count);
}

bool CImageProcessor::MapColours(const RgbQuad* palette, int32_t count) {
  // Counts outside 1..256 are rejected. The caller's array must hold 256 entries, because all of
  // palette_ is copied whatever the count.
  if (!pixels_ || count < 1 || count > 256) return false;
  clearEditRecords();
  SaveStepState(stage_, nullptr, true);
  releaseHandle();
  // The settings are updated so they show the count that was actually applied.
  settings_.maxColours = count;
  colourCount_ = count;
  std::memcpy(palette_, palette, sizeof palette_);
  // The stage and background colour are set whatever cr returns, and the first palette entry
  // becomes the background colour.
  const bool mapped = cr(pixels_, width_ * height_, reinterpret_cast<const uint32_t*>(palette_),
                         count);
  if (stepSnapshot_) stepSnapshot_->cleaned = false;
  stage_ = StageReduced;
  backgroundColour_ = palette_[0];
  return mapped;
}

bool CImageProcessor::Cleanup() {
  if (!pixels_) return false;
  SaveStepState(stage_, nullptr, true);
  // dtclup runs with the derived speckle size and cleanup distance and leaves its state in
  // extractionHandle_, where buildOutlines later reads it.
  return finishCleaning(dtclup(&extractionHandle_, workingBitmap_, settings_.speckleSize,
                               settings_.cleanupDistance, true));
}

// The shared end of cleaning. A failed extraction returns to the snapshot that was saved just
// before it.
bool CImageProcessor::finishCleaning(bool extracted) {
  if (!extracted) {
    RestorePreviousStep();
    return false;
  }
  stage_ = StageCleaned;
  if (stepSnapshot_) stepSnapshot_->cleaned = true;
  editsMade_ = false;
  cleaned_ = true;
  return true;
}

bool CImageProcessor::obtainHandle() {
  // The same call with zero size, zero distance and false only obtains an extraction handle, for
  // when none is kept.
  return dtclup(&extractionHandle_, workingBitmap_, 0, 0, false);
}

void CImageProcessor::BuildCurves() {
  // Curves need a cleaned image or one that was indexed on load. Otherwise the call does nothing.
  if (!pixels_ || !(cleaned_ || indexedOnLoad_)) return;
  clearEditRecords();
  // If there is no handle and none can be made, the current snapshot is read back before any new
  // one is saved.
  if (!extractionHandle_ && !obtainHandle()) {
    RestorePreviousStep();
    return;
  }
  SaveStepState(stage_, nullptr, true);
  if (!buildOutlines()) {
    RestorePreviousStep();
    return;
  }
  stage_ = StageCurves;
}

bool CImageProcessor::buildOutlines() {
  // The indexed copy is made and given the palette first, because releaseWorking frees the working
  // image right after.
  if (!makeIndexed()) return false;
  SetIndexedColours(indexedBitmap_, palette_, colourCount_);
  std::memcpy(displayPalette_, palette_, sizeof palette_);
  releaseWorking();

  freeOutlines();
  // The outline tree is built from the extraction handle. The handle is then released whether or
  // not building succeeded.
  outlineTree_ = skarn_createOutlines(extractionHandle_, true, nullptr);
  releaseHandle();
  if (!outlineTree_) return false;
  if (!crtr(outlineTree_, width_, height_)) return false;
  if (!bmbEx(outlineTree_, settings_.bezierTolerance, width_, height_, fitGroups_)) return false;
  // The flip uses a lattice one larger than the image in each direction, for example 641 x 481 for
  // a 640 x 480 image.
  flipVertical(outlineTree_, width_ + 1, height_ + 1);
  // Negative point counts are set to 0 in every record of the tree.
  walkTree(outlineTree_, [](PwCtree* record, int) {
    if (record->pointCount < 0) record->pointCount = 0;
  });
  setImageKind(KindCurves);
  return true;
}

bool CImageProcessor::AutoProcess() {
  // Each enabled step runs in order, and the first failure ends the chain. BuildCurves returns
  // nothing, so vectorising never makes the result false.
  if (settings_.autoShape && !Shape()) return false;
  if (settings_.autoReduce && !ReduceColours()) return false;
  if (settings_.autoCleanup && !Cleanup()) return false;
  if (settings_.autoVectorise) BuildCurves();
  return true;
}
