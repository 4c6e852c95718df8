// The largest raster any reader accepts, checked before a single pixel is allocated.
#pragma once

#include <cstdint>
#include <string>

// 2^28 pixels: a 16384 x 16384 picture, whose working image takes 1 GiB.
constexpr int64_t MaxImagePixels = int64_t{1} << 28;

// True when width x height is positive and within MaxImagePixels; otherwise says why in `error`.
inline bool CheckImageSize(int64_t width, int64_t height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "invalid image size " + std::to_string(width) + " x " + std::to_string(height);
    return false;
  }
  if (width > MaxImagePixels || height > MaxImagePixels || width * height > MaxImagePixels) {
    error = "image of " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels is larger than the limit of " + std::to_string(MaxImagePixels) + " pixels";
    return false;
  }
  return true;
}
