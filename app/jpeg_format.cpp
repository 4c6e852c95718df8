// The JPEG adapter: loading into a new working image, probing, and saving at quality 100.
#include <vector>

#include "app/raster_formats.h"
#include "imageio/jpeg/jpeg_file.h"

// No palette is passed; the loader sets the colour count itself.
bool loadJpegRaster(const std::string& path, LoadedRaster& out, std::string& error) {
  return LoadJpegImage(path, out.bitmap, out.pixels, out.width, out.height, out.resolution,
                       out.colourCount, error);
}

// The reader is given an empty buffer and only width and height are kept; 0 means the file could
// not be read.
int64_t probeJpegPixels(const std::string& path) {
  int32_t width = 0, height = 0, resolution = 0;
  std::vector<uint8_t> none;
  std::string error;
  if (!ReadJpegFile(path, width, height, resolution, true, none, error)) return 0;
  // Computed in 64 bits: 4000 by 3000 gives 12000000.
  return int64_t{width} * height;
}

bool saveJpegFile(const std::string& path, HBITMAP bitmap, int32_t resolution,
                  std::string& error) {
  return SaveJpegImage(path, bitmap, resolution, error);
}
