// The PNG adapter over Ferrow: loading into a new working image, probing, paletted saving.
#include <cstring>
#include <fstream>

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

// Reads only the size from the header chunk, which a valid PNG places right after the signature,
// so the large-image question does not cost a full decode before the real one.
int64_t probePngPixels(const std::string& path) {
  static constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  unsigned char header[24] = {};
  std::ifstream file(path, std::ios::binary);
  if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
  if (std::memcmp(header, Signature, sizeof Signature) != 0 ||
      std::memcmp(header + 12, "IHDR", 4) != 0)
    return 0;
  const auto bigEndian = [&](size_t at) {
    return uint32_t{header[at]} << 24 | uint32_t{header[at + 1]} << 16 |
           uint32_t{header[at + 2]} << 8 | uint32_t{header[at + 3]};
  };
  return int64_t{bigEndian(16)} * bigEndian(20);
}

bool savePngFile(const std::string& path, HBITMAP bitmap, const RgbQuad* palette,
                 int32_t colourCount, std::string& error) {
  if (png_savePngFilePaletted(path.c_str(), bitmap, palette, colourCount)) return true;
  const char* why = ferrow_lastError();
  error = path + ": " + (why && *why ? why : "cannot write the PNG file");
  return false;
}
