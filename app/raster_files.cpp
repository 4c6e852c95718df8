// The raster format dispatch: loading by extension into a new image, probing the pixel count.
#include "app/raster_files.h"

#include <cctype>
#include <filesystem>

#include "app/raster_formats.h"

// Frees a bitmap that release() never handed on, so a load that fails part way does not leak it.
LoadedRaster::~LoadedRaster() { DeleteBitmap(bitmap); }

// Clears the field so the destructor leaves the returned bitmap to its new owner.
HBITMAP LoadedRaster::release() {
  HBITMAP handed = bitmap;
  bitmap = nullptr;
  return handed;
}

// For example, "Photo.JPG" gives ".jpg", and a name without a dot gives "".
std::string lowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

bool loadRasterFile(const std::string& path, LoadedRaster& out, std::string& error) {
  const std::string extension = lowerExtension(path);
  bool loaded = false;
  if (extension == ".bmp") {
    loaded = loadBmpRaster(path, out, error);
  } else if (extension == ".jpg" || extension == ".jpeg") {
    loaded = loadJpegRaster(path, out, error);
  } else if (extension == ".png") {
    loaded = loadPngRaster(path, out, error);
  } else if (extension == ".emf" || extension == ".wmf") {
    loaded = loadMetafileRaster(path, out, error);
  } else {
    // An empty extension adds nothing. "scan" gives "scan: unsupported format", and "scan.tif"
    // gives "scan.tif: unsupported format .tif".
    error = path + ": unsupported format" + (extension.empty() ? "" : " " + extension);
    return false;
  }
  // A loader that reports success but leaves no bitmap, no pixels or a non-positive size is turned
  // into a failure here.
  if (loaded && (!out.bitmap || !out.pixels || out.width <= 0 || out.height <= 0)) {
    error = path + ": the file holds no image";
    loaded = false;
  }
  // A resolution of zero is replaced with the default.
  if (loaded && out.resolution == 0) out.resolution = 2834;
  return loaded;
}

int64_t probePixelCount(const std::string& path) {
  const std::string extension = lowerExtension(path);
  // Only BMP, JPEG and PNG are probed. Metafiles and other types give 0, so the large-image
  // question is skipped for them.
  if (extension == ".bmp") return probeBmpPixels(path);
  if (extension == ".jpg" || extension == ".jpeg") return probeJpegPixels(path);
  if (extension == ".png") return probePngPixels(path);
  return 0;
}
