// The raster file formats as the engine uses them: loading any supported file into a new
// working image without touching the current one, probing its size, and the raster savers.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dib_section.h"

// A freshly loaded working image; owns its bitmap until release() hands it on.
struct LoadedRaster {
  LoadedRaster() = default;
  ~LoadedRaster();
  LoadedRaster(const LoadedRaster&) = delete;
  LoadedRaster& operator=(const LoadedRaster&) = delete;
  // Gives up ownership of the bitmap.
  HBITMAP release();

  HBITMAP bitmap = nullptr;
  uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t resolution = 0;
  RgbQuad palette[256] = {};
  int32_t colourCount = -1;  // -1: the file has no palette
};

// Loads by lowered extension (.bmp .jpg .jpeg .png, and .emf .wmf rendered). On failure
// `error` says why.
bool loadRasterFile(const std::string& path, LoadedRaster& out, std::string& error);
// A BMP file as it is (snapshot files).
bool loadBmpRaster(const std::string& path, LoadedRaster& out, std::string& error);
// width x height of the file without loading its pixels; 0 when unknown or unreadable.
int64_t probePixelCount(const std::string& path);

// The savers; on failure `error` names the file and the cause.
// The 32-bit working image as a 32-bit BMP file.
bool saveBmpAsIs(const std::string& path, HBITMAP bitmap, int32_t resolution,
                 std::string& error);
// An 8-bit BMP with the palette (colours missing from it are appended while room remains),
// or a 24-bit BMP when colourCount <= 0.
bool saveBmpFile(const std::string& path, HBITMAP bitmap, RgbQuad* palette,
                 int32_t& colourCount, int32_t resolution, std::string& error);
// A JPEG of quality 100 at the given resolution.
bool saveJpegFile(const std::string& path, HBITMAP bitmap, int32_t resolution,
                  std::string& error);
// An 8-bit paletted PNG with the first colourCount palette entries.
bool savePngFile(const std::string& path, HBITMAP bitmap, const RgbQuad* palette,
                 int32_t colourCount, std::string& error);

// Lowered extension of `path` with its dot ("" when there is none).
std::string lowerExtension(const std::string& path);
