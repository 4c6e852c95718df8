// Reading any PNG (every colour type and bit depth, interlaced or not) into a new 32-bit working
// image through libpng's simplified reading interface. Transparent pixels are composited onto
// white, so that a transparent logo keeps a white background instead of turning black.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <png.h>

#include "ferrow/ferrow.h"
#include "ferrow/last_error.h"
#include "imageio/bmp/image_limits.h"
#include "imageio/dib/dib_toolkit.h"

namespace {

constexpr int32_t DefaultResolution = 2834;

// Blends the blue, green, red, alpha pixels onto white in place and clears the fourth byte.
void CompositeOntoWhite(uint32_t* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = pixels[i];
    const uint32_t alpha = p >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t c = (p >> shift) & 0xFF;
      out |= ((c * alpha + 255 * (255 - alpha) + 127) / 255) << shift;
    }
    pixels[i] = out;
  }
}

// Closes the file and frees libpng's state however the load ends.
struct PngReading {
  png_image image{};
  FILE* file = nullptr;
  ~PngReading() {
    png_image_free(&image);
    if (file) std::fclose(file);
  }
};

}  // namespace

bool png_loadPngFile(HBITMAP* bitmap, int32_t* width, int32_t* height, void** pixels,
                     const char* path, int32_t* pixelCount) {
  ClearLastError();
  if (!bitmap || !width || !height || !pixels || !path || !pixelCount) {
    return Fail("png_loadPngFile: missing argument");
  }
  const std::string name = path;
  PngReading reading;
  reading.file = std::fopen(path, "rb");
  if (!reading.file) return Fail(name + ": cannot open: " + std::strerror(errno));
  reading.image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_stdio(&reading.image, reading.file)) {
    return Fail(name + ": " + reading.image.message);
  }
  if (*pixelCount == -1) {
    // The size probe reports even pictures too large to load, so the caller can say so.
    const uint64_t count = uint64_t{reading.image.width} * reading.image.height;
    *width = static_cast<int32_t>(std::min<uint64_t>(reading.image.width, INT32_MAX));
    *height = static_cast<int32_t>(std::min<uint64_t>(reading.image.height, INT32_MAX));
    *pixelCount = static_cast<int32_t>(std::min<uint64_t>(count, INT32_MAX));
    return true;
  }
  std::string reason;
  if (!CheckImageSize(reading.image.width, reading.image.height, reason)) {
    return Fail(name + ": " + reason);
  }
  const auto w = static_cast<int32_t>(reading.image.width);
  const auto h = static_cast<int32_t>(reading.image.height);
  uint32_t* bits = nullptr;
  HBITMAP image = CreateWorkingBitmap(w, h, DefaultResolution, &bits);
  if (!image) return Fail(name + ": not enough memory for the image");
  reading.image.format = PNG_FORMAT_BGRA;
  // A negative stride makes libpng store the bottom row first, as the working image wants.
  const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(reading.image));
  if (!png_image_finish_read(&reading.image, nullptr, bits, stride, nullptr)) {
    DeleteBitmap(image);
    return Fail(name + ": " + reading.image.message);
  }
  CompositeOntoWhite(bits, size_t(w) * size_t(h));
  *bitmap = image;
  *pixels = bits;
  *width = w;
  *height = h;
  *pixelCount = w * h;
  return true;
}
