// Which commands are available in the document's present state.
#include "app/image_processor.h"

bool CImageProcessor::isEnabled(Command command) const {
  // Most commands need the processed image on show and no palette edit in progress.
  const bool pipelineFree = showingProcessed_ && !paletteEditActive_;
  const bool raster = imageKind() == KindRaster;
  switch (command) {
    case Command::Shape:
    case Command::ReduceColours:
    case Command::AutoProcess:
      return raster && pipelineFree;
    case Command::Cleanup:
      return colourCount_ > 0 && raster && pipelineFree;
    case Command::Vectorise:
      // Vectorising needs an image that was cleaned or was already indexed when opened, and no
      // outline tree yet; unlike its neighbours it does not check the raster kind.
      return (cleaned_ || indexedOnLoad_) && !outlineTree_ && pipelineFree;
    case Command::Undo:
      return CanUndo();
    case Command::ImageDimmed:
    case Command::SaveVector:
      return imageKind() == KindCurves;
    case Command::Switch:
      // Switching is offered only past the loaded stage, and only when there is a switch snapshot
      // to return to or the processed image is shown to switch away from.
      return stage_ != StageEmpty && stage_ != StageLoaded &&
             (switchSnapshot_ != nullptr || showingProcessed_);
    case Command::Reload:
      return !sourcePath_.empty() && showingProcessed_;
    case Command::SavePng:
      // PNG saving needs an indexed palette, so a colour count of zero disables it.
      return raster && colourCount_ > 0 && showingProcessed_;
    case Command::SaveJpg:
      return raster && showingProcessed_;
    case Command::SaveBmp:
      return raster;
    case Command::Save:
      return true;
    case Command::ImageSize:
      return workingBitmap_ != nullptr && raster;
    case Command::OpenFromEditor:
      return !paletteEditActive_ && !outlineTree_;
  }
  // Reached only for a value outside the listed commands.
  return false;
}
