// The PNG adapter over Ferrow: loading into a new working image, probing, paletted saving.
#include "app/raster_formats.h"
#include "ferrow/ferrow.h"

namespace {

constexpr int32_t PngResolution = 2834;

std::string ferrowError(const std::string& path) {
  const char* why = ferrow_lastError();
  return path + ": " + (why && *why ? why : "cannot read the PNG file");
}

}  // namespace

bool loadPngRaster(const std::string& path, LoadedRaster& out, std::string& error) {
  int32_t count = 0;
  void* pixels = nullptr;
  if (!png_loadPngFile(&out.bitmap, &out.width, &out.height, &pixels, path.c_str(), &count)) {
    error = ferrowError(path);
    return false;
  }
  out.pixels = static_cast<uint32_t*>(pixels);
  out.resolution = PngResolution;
  out.colourCount = -1;
  return true;
}

// Ferrow's size probe (count -1 on entry) reads the header only and makes no bitmap.
int64_t probePngPixels(const std::string& path) {
  HBITMAP bitmap = nullptr;
  int32_t width = 0, height = 0, count = -1;
  void* pixels = nullptr;
  if (!png_loadPngFile(&bitmap, &width, &height, &pixels, path.c_str(), &count)) return 0;
  return int64_t{width} * height;
}

bool savePngFile(const std::string& path, HBITMAP bitmap, const RgbQuad* palette,
                 int32_t colourCount, std::string& error) {
  if (png_savePngFilePaletted(path.c_str(), bitmap, palette, colourCount)) return true;
  const char* why = ferrow_lastError();
  error = path + ": " + (why && *why ? why : "cannot write the PNG file");
  return false;
}
