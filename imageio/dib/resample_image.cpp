// Nearest-neighbour resizing of the document's working image, replacing it on success.
#include "imageio/dib/dib_toolkit.h"

#include <algorithm>

#include "imageio/dib/working_view.h"

namespace {

// The source position that target position i copies: trunc(i / scale + 0.5), limited to the
// last source position.
int32_t SourcePosition(int32_t i, double scale, int32_t oldSize) {
  const double source = static_cast<double>(i) / scale + 0.5;
  return static_cast<int32_t>(std::min(source, static_cast<double>(oldSize - 1)));
}

}  // namespace

bool ResampleImage(HBITMAP& bitmap, uint32_t*& pixels, int32_t& width, int32_t& height,
                   int32_t& resolution, int32_t newWidth, int32_t newHeight) {
  if (newWidth <= 0 || newHeight <= 0 || width <= 0 || height <= 0 || !bitmap) return false;
  // The caller's description must match the bitmap it names, or the copy would read outside it.
  WorkingView source;
  if (!ViewWorking(bitmap, source)) return false;
  if (source.width != width || source.height != height || source.pixels != pixels) return false;

  uint32_t* target = nullptr;
  HBITMAP resampled = CreateWorkingBitmap(newWidth, newHeight, resolution, &target);
  if (!resampled) return false;

  const double scaleX = static_cast<double>(newWidth) / static_cast<double>(width);
  const double scaleY = static_cast<double>(newHeight) / static_cast<double>(height);
  for (int32_t y = 0; y < newHeight; ++y) {
    const uint32_t* from = source.pixels + int64_t{SourcePosition(y, scaleY, height)} * width;
    uint32_t* to = target + int64_t{y} * newWidth;
    for (int32_t x = 0; x < newWidth; ++x) to[x] = from[SourcePosition(x, scaleX, width)];
  }

  DeleteBitmap(bitmap);
  bitmap = resampled;
  pixels = target;
  width = newWidth;
  height = newHeight;
  return true;
}
