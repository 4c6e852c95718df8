// libpng's simplified interface, flattening any alpha on white as the importer's paper is.
#include "png_pixels.h"

#include <png.h>

#include <cstring>

// Asks libpng for 8-bit RGB; passing white as the background composites any alpha onto white.
bool ReadPng(const std::string& path, RgbImage& image) {
  png_image png;
  // The simplified API needs the struct zeroed before the version is set.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_RGB;
  // The buffer is sized after the format is set, so it holds three bytes a pixel.
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  png_color white{255, 255, 255};
  // A row stride of 0 means tightly packed rows.
  if (!png_image_finish_read(&png, &white, rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return false;
  }
  image.width = static_cast<int32_t>(png.width);
  image.height = static_cast<int32_t>(png.height);
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  return true;
}

bool WritePng(const std::string& path, const RgbImage& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb;
  for (uint32_t p : image.pixels) {
    rgb.push_back(static_cast<uint8_t>(p >> 16));
    rgb.push_back(static_cast<uint8_t>(p >> 8));
    rgb.push_back(static_cast<uint8_t>(p));
  }
  return png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

RgbImage FromWorkingPixels(const uint32_t* pixels, int32_t width, int32_t height) {
  RgbImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y) {
    // Output row y comes from stored row height - 1 - y, turning the bottom-up buffer top-down.
    const uint32_t* row = pixels + static_cast<size_t>(height - 1 - y) * width;
    for (int32_t x = 0; x < width; ++x) {
      // Reads each pixel's bytes in memory order as blue, green, red.
      const auto* bytes = reinterpret_cast<const uint8_t*>(row + x);
      image.pixels[static_cast<size_t>(y) * width + x] =
          uint32_t{bytes[2]} << 16 | uint32_t{bytes[1]} << 8 | bytes[0];
    }
  }
  return image;
}
