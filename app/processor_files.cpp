// Opening, reloading, saving and resizing the document's image. A load goes into a new image
// first, so a file that cannot be read leaves the open image as it was.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/image_processor.h"
#include "app/raster_files.h"
#include "app/vector_output.h"
#include "imageio/dib/dib_toolkit.h"

namespace {

constexpr int64_t LargeImagePixels = 4000000;
constexpr int32_t DefaultResolution = 2834;

// The question asked before opening a very large image, with the size in millions of pixels.
std::string largeImageQuestion(int64_t pixelCount) {
  char size[32];
  std::snprintf(size, sizeof size, "%.1f", static_cast<double>(pixelCount) / 1000000.0);
  return std::string("请求的图像为  ") + size + " M，确实要执行吗？";
}

}  // namespace

bool CImageProcessor::loadByExtension(const std::string& path) {
  LoadedRaster loaded;
  std::string error;
  if (!loadRasterFile(path, loaded, error)) {
    lastError_ = error;
    return false;
  }
  sourcePath_ = path;
  pendingEdits_.clear();
  releaseWorking();
  width_ = loaded.width;
  height_ = loaded.height;
  pixels_ = loaded.pixels;
  resolution_ = loaded.resolution == 0 ? DefaultResolution : loaded.resolution;
  std::memcpy(palette_, loaded.palette, sizeof palette_);
  colourCount_ = loaded.colourCount;
  workingBitmap_ = loaded.release();
  return true;
}

void CImageProcessor::resetAfterOpen() {
  stage_ = StageLoaded;
  showingProcessed_ = true;
  clearEditRecords();
  freeOutlines();
  deleteIndexed();
  releaseHandle();
  // The previous image's snapshots must not be restored into this one.
  stepSnapshot_.reset();
  switchSnapshot_.reset();
  restoreAsked_ = false;
  snapshotWritten_ = false;
  cleaned_ = false;
  editsMade_ = false;
  AnalyseColours(true);
  SaveStepState(stage_, nullptr, false);
  setImageKind(KindRaster);
  if (stepSnapshot_) stepSnapshot_->cleaned = false;
}

bool CImageProcessor::OpenImageFile(const std::string& path) {
  lastError_.clear();
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    lastError_ = path + ": no such file";
    return false;
  }
  if (!loadByExtension(path)) return false;
  showingProcessed_ = true;
  resetAfterOpen();
  originalSize_ = currentSize_ = {width_, height_};
  paletteToolMode_ = 0;
  return true;
}

bool CImageProcessor::OpenWithSizeCheck(const std::string& path) {
  const int64_t pixelCount = probePixelCount(path);
  if (pixelCount >= LargeImagePixels && !ui_.askYesNo(largeImageQuestion(pixelCount))) {
    lastError_ = path + ": not opened";
    return false;
  }
  return OpenImageFile(path);
}

bool CImageProcessor::saveInFormat(const std::string& path, const std::string& extension) {
  if (extension == ".jpg" || extension == ".jpeg") {
    if (!pixels_) return true;
    return saveJpegFile(path, workingBitmap_, resolution_, lastError_);
  }
  if (extension == ".bmp")
    return saveBmpFile(path, workingBitmap_, palette_, colourCount_, resolution_, lastError_);
  if (extension == ".png") return SavePng(path);
  return saveVectorFile(*this, path, extension, lastError_);
}

bool CImageProcessor::SaveImageAs(const std::string& path) {
  lastError_.clear();
  if (path.empty()) return false;
  WaitCursor wait(ui_);
  const std::string extension = lowerExtension(path);
  if (!isRasterExtension(extension) && !isVectorExtension(extension)) {
    ui_.showMessage(" unexpected file type");
    lastError_ = path + ": unexpected file type";
    return false;
  }
  const bool saved = saveInFormat(path, extension);
  if (!saved && lastError_.empty()) lastError_ = path + ": cannot write the file";
  return saved;
}

bool CImageProcessor::SaveOverOpened() {
  lastError_.clear();
  if (outlineTree_) {
    ui_.showMessage("Use \"Save as\" command");
    return false;
  }
  const std::string extension = lowerExtension(sourcePath_);
  if (!isRasterExtension(extension)) {
    lastError_ = sourcePath_ + ": cannot be overwritten in this format";
    return false;
  }
  WaitCursor wait(ui_);
  // Every raster saver writes a temporary file and renames it over the target only when it is
  // complete, so a failed overwrite leaves the opened file as it was.
  const bool saved = saveInFormat(sourcePath_, extension);
  if (!saved && lastError_.empty()) lastError_ = sourcePath_ + ": cannot write the file";
  return saved;
}

bool CImageProcessor::SavePng(const std::string& path) {
  if (colourCount_ <= 0 || !workingBitmap_) {
    lastError_ = path + ": a PNG is written with the palette of a reduced image, and this image "
                        "has none";
    return false;
  }
  WaitCursor wait(ui_);
  // The PNG keeps the image's true width, whatever it is.
  return savePngFile(path, workingBitmap_, palette_, colourCount_, lastError_);
}

bool CImageProcessor::ResizeImage(int32_t newWidth, int32_t newHeight, int32_t pixelsPerInch) {
  if (!workingBitmap_ || imageKind() != KindRaster) return false;
  WaitCursor wait(ui_);
  SaveStepState(stage_, nullptr, true);
  resolution_ = static_cast<int32_t>(std::trunc(pixelsPerInch * 2834 / 72.0 + 0.5));
  if (newWidth == width_ && newHeight == height_) return true;
  if (!ResampleImage(workingBitmap_, pixels_, width_, height_, resolution_, newWidth, newHeight)) {
    lastError_ = "cannot resample the image to " + std::to_string(newWidth) + "x" +
                 std::to_string(newHeight);
    return false;
  }
  // The pixels changed: an extraction state made from the old ones is of no use any more.
  releaseHandle();
  currentSize_ = {width_, height_};
  return true;
}
