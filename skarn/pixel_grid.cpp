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
  grid.colours.assign(pixels.data, pixels.data + pixels.count());
  for (uint32_t& colour : grid.colours) colour &= PixelGrid::ColourMask;
  return grid;
}

// Every pixel is rewritten (a branch-free loop the compiler vectorises); an unchanged pixel gets
// its own bytes back.
void writePixels(const PixelGrid& grid, WorkingPixels& pixels) {
  for (size_t i = 0; i < grid.colours.size(); ++i)
    pixels.data[i] = (pixels.data[i] & ~PixelGrid::ColourMask) | grid.colours[i];
}
