// The engine object's life: creation with the last settings, release of every resource, and the
// small helpers the steps share.
#include "app/image_processor.h"

#include <cstring>

#include "app/last_settings.h"
#include "imageio/dib/dib_toolkit.h"

CImageProcessor::CImageProcessor(EngineUi& ui, EngineOptions options)
    : ui_(ui), options_(options) {
  // Without snapshots there is no private folder, so stateFolder() gives an empty string and
  // region records cannot fall back to a whole-image file.
  if (options_.writeSnapshots) folder_ = std::make_unique<PrivateFolder>();
  if (options_.useLastSettings) loadLastSettings(settings_);
}

CImageProcessor::~CImageProcessor() {
  // Settings are saved first; then the extraction handle, outlines, indexed bitmap and working
  // bitmap are released before the snapshots and edit records go.
  if (options_.useLastSettings) saveLastSettings(settings_);
  releaseHandle();
  freeOutlines();
  deleteIndexed();
  releaseWorking();
  stepSnapshot_.reset();
  switchSnapshot_.reset();
  editUndoList_.clear();
}

const std::string& CImageProcessor::stateFolder() const {
  // A function-level static gives the returned reference a string that outlives the call.
  static const std::string none;
  return folder_ ? folder_->path() : none;
}

void CImageProcessor::releaseHandle() {
  // Each release helper clears its member afterwards, so later code sees the resource as gone.
  dtDM(extractionHandle_);
  extractionHandle_ = nullptr;
}

void CImageProcessor::deleteIndexed() {
  DeleteBitmap(indexedBitmap_);
  indexedBitmap_ = nullptr;
}

void CImageProcessor::freeOutlines() {
  freeTree(outlineTree_);
  outlineTree_ = nullptr;
}

void CImageProcessor::releaseWorking() {
  DeleteBitmap(workingBitmap_);
  workingBitmap_ = nullptr;
  // pixels_ is cleared together with the bitmap it came with.
  pixels_ = nullptr;
}

bool CImageProcessor::makeIndexed() {
  // Any old indexed bitmap is deleted first; the new one is built from the working bitmap with the
  // current palette and colour count.
  deleteIndexed();
  indexedBitmap_ = ReduceToIndexed(workingBitmap_, palette_, colourCount_, resolution_, nullptr,
                                   nullptr);
  return indexedBitmap_ != nullptr;
}

SnapshotImage CImageProcessor::imageForSnapshot() {
  SnapshotImage image;
  image.bitmap = workingBitmap_;
  image.pixels = pixels_;
  image.width = width_;
  image.height = height_;
  image.resolution = resolution_;
  image.palette = palette_;
  image.colourCount = colourCount_;
  return image;
}

void CImageProcessor::takeImage(const SnapshotImage& image) {
  workingBitmap_ = image.bitmap;
  pixels_ = image.pixels;
  width_ = image.width;
  height_ = image.height;
  // A zero resolution falls back to 2834, the value resolution_ starts with.
  resolution_ = image.resolution == 0 ? 2834 : image.resolution;
  colourCount_ = image.colourCount;
}

bool CImageProcessor::readSnapshot(CStepSnapshot& snapshot) {
  SnapshotImage image = imageForSnapshot();
  // The image is taken over even when the read fails, so the members match whatever the snapshot
  // left; display mode and stage always come from the snapshot.
  const bool ok = snapshot.read(image);
  takeImage(image);
  displayMode_ = snapshot.displayMode;
  stage_ = snapshot.stage;
  return ok;
}
