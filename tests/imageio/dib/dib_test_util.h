// Small helpers for the DIB toolkit tests: colours as words and owned bitmap handles.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "imageio/dib/dib_toolkit.h"

inline uint32_t Bgr(uint8_t blue, uint8_t green, uint8_t red, uint8_t fourth = 0) {
  return uint32_t{blue} | uint32_t{green} << 8 | uint32_t{red} << 16 | uint32_t{fourth} << 24;
}

inline RgbQuad Quad(uint32_t word) { return std::bit_cast<RgbQuad>(word); }

inline uint32_t Word(RgbQuad quad) { return std::bit_cast<uint32_t>(quad); }

struct BitmapDeleter {
  void operator()(DibSection* bitmap) const { DeleteBitmap(bitmap); }
};
using OwnedBitmap = std::unique_ptr<DibSection, BitmapDeleter>;

// A working image filled from `rows`, given bottom row first, width x height words.
inline OwnedBitmap MakeWorking(int32_t width, int32_t height, const uint32_t* rows,
                               uint32_t** pixels = nullptr) {
  uint32_t* bits = nullptr;
  OwnedBitmap bitmap(CreateWorkingBitmap(width, height, 2834, &bits));
  if (bitmap) std::memcpy(bits, rows, sizeof(uint32_t) * size_t(width) * size_t(height));
  if (pixels) *pixels = bits;
  return bitmap;
}
