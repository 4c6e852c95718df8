// Moving between the working image (bottom row first, blue, green, red, 0) and the RGB buffer of
// the JPEG reader and writer (top row first, red, green, blue).
#include <new>

#include "imageio/dib/dib_toolkit.h"
#include "imageio/jpeg/jpeg_file.h"

namespace {

// Below this many pixels per metre (7 dots per inch) a density is taken to be meaningless.
constexpr int32_t MinResolution = 283;
constexpr int32_t DefaultResolution = 2834;

}  // namespace

bool LoadJpegImage(const std::string& path, HBITMAP& working, uint32_t*& pixels, int32_t& width,
                   int32_t& height, int32_t& resolution, int32_t& colourCount, std::string& error) {
  int32_t w = 0, h = 0, ppm = 0;
  std::vector<uint8_t> rgb;
  if (!ReadJpegFile(path, w, h, ppm, false, rgb, error)) return false;
  if (ppm < MinResolution) ppm = DefaultResolution;
  uint32_t* bits = nullptr;
  HBITMAP image = CreateWorkingBitmap(w, h, ppm, &bits);
  if (!image) {
    error = path + ": not enough memory for the image";
    return false;
  }
  // Row y of the file (from the top) is row h - 1 - y of the working image.
  for (int64_t y = 0; y < h; ++y) {
    const uint8_t* in = rgb.data() + y * w * 3;
    uint32_t* out = bits + (h - 1 - y) * w;
    for (int32_t x = 0; x < w; ++x, in += 3) {
      out[x] = uint32_t{in[2]} | uint32_t{in[1]} << 8 | uint32_t{in[0]} << 16;
    }
  }
  if (working) DeleteBitmap(working);
  working = image;
  pixels = bits;
  width = w;
  height = h;
  resolution = ppm;
  colourCount = -1;
  return true;
}

bool SaveJpegImage(const std::string& path, HBITMAP working, int32_t resolution,
                   std::string& error) {
  BitmapObject object;
  if (!GetBitmapObject(working, object) || object.bitsPixel != 32 || !object.bits ||
      object.height <= 0) {
    error = path + ": no working image to save";
    return false;
  }
  const int64_t w = object.width, h = object.height;
  std::vector<uint8_t> rgb;
  try {
    rgb.resize(size_t(w * h * 3));
  } catch (const std::bad_alloc&) {
    error = path + ": not enough memory to convert the image";
    return false;
  }
  const auto* bits = static_cast<const uint32_t*>(object.bits);
  for (int64_t y = 0; y < h; ++y) {
    const uint32_t* in = bits + (h - 1 - y) * w;
    uint8_t* out = rgb.data() + y * w * 3;
    for (int64_t x = 0; x < w; ++x, out += 3) {
      out[0] = static_cast<uint8_t>(in[x] >> 16);
      out[1] = static_cast<uint8_t>(in[x] >> 8);
      out[2] = static_cast<uint8_t>(in[x]);
    }
  }
  return WriteJpegFile(path, rgb.data(), int32_t(w), int32_t(h), true, 100, resolution, error);
}
