// Reading and writing the pixels of 32-bit working bitmaps.
#include "skarn/pixel_grid.h"

bool openWorkingBitmap(HBITMAP bitmap, WorkingPixels& out) {
  BitmapObject object;
  if (!bitmap || !GetBitmapObject(bitmap, object)) return false;
  if (object.bitsPixel != 32 || object.width <= 0 || object.height <= 0 || !object.bits)
    return false;
  if (int64_t{object.widthBytes} != int64_t{object.width} * 4) return false;
  out.data = static_cast<uint32_t*>(object.bits);
  out.width = object.width;
  out.height = object.height;
  return true;
}

PixelGrid readPixels(const WorkingPixels& pixels) {
  PixelGrid grid;
  grid.width = pixels.width;
  grid.height = pixels.height;
  grid.colours.reserve(pixels.count());
  for (size_t i = 0; i < pixels.count(); ++i)
    grid.colours.push_back(pixels.data[i] & PixelGrid::ColourMask);
  return grid;
}

void writePixels(const PixelGrid& grid, WorkingPixels& pixels) {
  for (size_t i = 0; i < grid.colours.size(); ++i) {
    const uint32_t old = pixels.data[i];
    if ((old & PixelGrid::ColourMask) != grid.colours[i])
      pixels.data[i] = (old & ~PixelGrid::ColourMask) | grid.colours[i];
  }
}
