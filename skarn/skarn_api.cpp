// The exported C functions of libskarn and the extraction handle they pass around.
// Nothing is thrown across this boundary: running out of memory is reported as false or null.
#include <memory>
#include <optional>

#include "skarn/cleanup.h"
#include "skarn/region_fill.h"
#include "skarn/skarn.h"
#include "skarn/trace_outlines.h"

// The picture to extract outlines from. It is a copy: the caller may delete the working bitmap
// before extracting. The labelling is kept when cleanup already made it.
struct SkarnState {
  PixelGrid grid;
  std::optional<Regions> regions;
};

namespace {

uint32_t packColour(RgbQuad colour) {
  return uint32_t{colour.blue} | uint32_t{colour.green} << 8 | uint32_t{colour.red} << 16;
}

// Cleans a copy of the bitmap's picture into a new state; writes it back when changeImage.
std::unique_ptr<SkarnState> cleanIntoState(WorkingPixels& pixels, int32_t speckleSize,
                                           int32_t colourDistance, bool changeImage) {
  auto state = std::make_unique<SkarnState>();
  state->grid = readPixels(pixels);
  if (speckleSize > 0 || colourDistance > 0)
    state->regions = cleanPicture(state->grid, speckleSize, colourDistance);
  if (changeImage) writePixels(state->grid, pixels);
  return state;
}

}  // namespace

// The cleaning always applies to the state; only with changeImage does it reach the bitmap.
// On false the handle and the pixels are left as they were.
bool dtclup(SkarnHandle* handle, HBITMAP bitmap, int32_t speckleSize, int32_t colourDistance,
            bool changeImage) {
  WorkingPixels pixels;
  if (!handle || !openWorkingBitmap(bitmap, pixels)) return false;
  try {
    std::unique_ptr<SkarnState> state =
        cleanIntoState(pixels, speckleSize, colourDistance, changeImage);
    dtDM(*handle);
    *handle = state.release();
    return true;
  } catch (...) {
    return false;
  }
}

// Null when there is no handle, when no outlines are asked for, or when memory runs out.
PwCtree* skarn_createOutlines(SkarnHandle handle, bool outlines, void* /*device*/) {
  if (!handle || !outlines) return nullptr;
  try {
    if (handle->regions) return traceOutlines(handle->grid, *handle->regions);
    Regions regions;
    labelRegions(handle->grid, regions);
    return traceOutlines(handle->grid, regions);
  } catch (...) {
    return nullptr;
  }
}

void dtDM(SkarnHandle handle) { delete handle; }

// False (and nothing changed) for a missing bitmap or rectangle, a bitmap that is not a 32-bit
// working image, an index outside the image, or when memory runs out.
bool dtfR(HBITMAP bitmap, int32_t pixelIndex, RgbQuad colour, SkarnRect* changed) {
  WorkingPixels pixels;
  if (!changed || !openWorkingBitmap(bitmap, pixels)) return false;
  if (pixelIndex < 0 || static_cast<size_t>(pixelIndex) >= pixels.count()) return false;
  try {
    fillRegion(pixels, pixelIndex, packColour(colour), *changed);
    return true;
  } catch (...) {
    return false;
  }
}
