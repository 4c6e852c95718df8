// What the BMP tests share: a loaded image that frees itself, and working images from pictures.
#pragma once

#include <string>

#include "imageio/bmp/bmp_file.h"
#include "imageio/dib/dib_toolkit.h"
#include "tests/imageio/bmp/raster_fixtures.h"

struct LoadedBmp {
  LoadedBmp() = default;
  LoadedBmp(const LoadedBmp&) = delete;
  LoadedBmp& operator=(const LoadedBmp&) = delete;
  ~LoadedBmp() { DeleteBitmap(bitmap); }
  // 0xRRGGBB of the pixel at column x, row y counted from the top.
  uint32_t rgb(int32_t x, int32_t y) const { return word(x, y) & 0xFFFFFF; }
  uint32_t word(int32_t x, int32_t y) const { return pixels[size_t(height - 1 - y) * width + x]; }

  bool ok = false;
  HBITMAP bitmap = nullptr;
  uint32_t* pixels = nullptr;
  int32_t width = -7;
  int32_t height = -7;
  RgbQuad palette[256] = {};
  int32_t colourCount = -7;
  int32_t resolution = -7;
  std::string error;
};

inline void Load(const std::string& path, LoadedBmp& out) {
  out.ok = LoadBmpFile(path, out.bitmap, out.pixels, out.width, out.height, out.palette,
                       out.colourCount, out.resolution, out.error);
}

inline uint32_t Rgb(const RgbQuad& c) { return uint32_t{c.red} << 16 | c.green << 8 | c.blue; }
