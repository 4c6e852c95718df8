// The picture as Skarn works on it: one packed blue-green-red value per pixel, rows bottom-up
// as in the working bitmap, and the reading and writing of 32-bit working bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dib_section.h"

// Pixel colours packed as blue | green << 8 | red << 16; the fourth byte of a working-image
// pixel takes no part in colour comparisons and is dropped here.
struct PixelGrid {
  // Returned for positions outside the image; equal to no packed colour.
  static constexpr uint32_t Outside = 0xFFFFFFFFu;
  static constexpr uint32_t ColourMask = 0x00FFFFFFu;

  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> colours;  // width * height, storage order (row 0 is the bottom row)

  size_t pixelCount() const { return colours.size(); }
  size_t index(int32_t x, int32_t y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
  }
  bool inside(int32_t x, int32_t y) const {
    return static_cast<uint32_t>(x) < static_cast<uint32_t>(width) &&
           static_cast<uint32_t>(y) < static_cast<uint32_t>(height);
  }
  uint32_t at(int32_t x, int32_t y) const { return inside(x, y) ? colours[index(x, y)] : Outside; }
};

// The pixel memory of a 32-bit bottom-up working bitmap.
struct WorkingPixels {
  uint32_t* data = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  size_t count() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
};

// False unless `bitmap` is a 32-bit section with positive width and height (bottom-up rows),
// a stride of 4 x width and pixel memory.
bool openWorkingBitmap(HBITMAP bitmap, WorkingPixels& out);

// Copies the colours of a working bitmap into a grid (may throw std::bad_alloc).
PixelGrid readPixels(const WorkingPixels& pixels);

// Writes the grid's colours back, keeping each pixel's fourth byte.
void writePixels(const PixelGrid& grid, WorkingPixels& pixels);
