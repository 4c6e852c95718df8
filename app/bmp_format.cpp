// The BMP adapter: loading into a new working image, probing, and the three writers.
#include "app/raster_formats.h"
#include "imageio/bmp/bmp_file.h"

// Passes every field of `out` that the BMP loader fills, palette and colour count included,
// straight to LoadBmpFile; the result and the error text come back unchanged.
bool loadBmpRaster(const std::string& path, LoadedRaster& out, std::string& error) {
  return LoadBmpFile(path, out.bitmap, out.pixels, out.width, out.height, out.palette,
                     out.colourCount, out.resolution, error);
}

// The pixel count comes from ProbeBmpSize as it stands.
int64_t probeBmpPixels(const std::string& path) { return ProbeBmpSize(path); }

bool saveBmpAsIs(const std::string& path, HBITMAP bitmap, int32_t resolution,
                 std::string& error) {
  return SaveBmpAsIs(path, bitmap, resolution, error);
}

bool saveBmpFile(const std::string& path, HBITMAP bitmap, RgbQuad* palette,
                 int32_t& colourCount, int32_t resolution, std::string& error) {
  // A positive colour count chooses the 8-bit writer with the palette; a count of zero or below
  // writes a 24-bit file instead.
  if (colourCount > 0) return SaveBmp8(path, bitmap, colourCount, palette, resolution, error);
  return SaveBmp24(path, bitmap, resolution, error);
}
