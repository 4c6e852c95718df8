// Raster formats whose library is not part of this build report themselves as unsupported.
#include "app/raster_formats.h"

namespace {

// Always fails and puts the path into the error, so a library left out of the build is reported
// the same way as a file that cannot be read.
bool unsupported(const std::string& path, std::string& error) {
  error = path + ": unsupported format";
  return false;
}

}  // namespace

#ifndef DORN_HAVE_JPEG
// Built only without the JPEG library. The raster is left empty, and loadRasterFile skips its
// image checks because the load already failed.
bool loadJpegRaster(const std::string& path, LoadedRaster&, std::string& error) {
  return unsupported(path, error);
}
// 0 means the size is unknown, so the large-image question is not asked for these files.
int64_t probeJpegPixels(const std::string&) { return 0; }
bool saveJpegFile(const std::string& path, HBITMAP, int32_t, std::string& error) {
  return unsupported(path, error);
}
#endif

#ifndef DORN_HAVE_PNG
// The same stubs, used for PNG when the PNG library is not part of the build.
bool loadPngRaster(const std::string& path, LoadedRaster&, std::string& error) {
  return unsupported(path, error);
}
int64_t probePngPixels(const std::string&) { return 0; }
bool savePngFile(const std::string& path, HBITMAP, const RgbQuad*, int32_t, std::string& error) {
  return unsupported(path, error);
}
#endif
